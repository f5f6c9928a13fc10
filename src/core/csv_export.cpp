// A profile's sessions as a CSV table, with its cells defused for spreadsheets.
#include "core/database.h"
#include "core/progress_transfer.h"
#include "core/transfer_files.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>

namespace clavora {

namespace {

bool starts_formula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

// Where a spreadsheet may end one cell and start the next: either separator,
// a tab, a line break or a quote.
bool splits_cell(QChar c)
{
    return c == u',' || c == u';' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'"';
}

// What a spreadsheet skips before it looks for a formula: a byte-order mark
// and white space.
bool skipped(QChar c)
{
    return c == QChar(0xFEFF) || c.isSpace();
}

// Where the text from `at` would start a formula, or -1.
qsizetype formula_at(const QString& v, qsizetype at)
{
    while (at < v.size() && skipped(v[at]))
        ++at;
    return at < v.size() && starts_formula(v[at]) ? at : -1;
}

// A stored text as it is, a leading byte-order mark included.
QString stored_text(const SQLite::Column& c)
{
    if (c.isNull())
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(c.getText()));
}

}  // namespace

QChar separator_char(CsvSeparator separator)
{
    return separator == CsvSeparator::Semicolon ? u';' : u',';
}

CsvSeparator default_csv_separator(const QLocale& locale)
{
    return locale.decimalPoint() == QStringLiteral(",") ? CsvSeparator::Semicolon : CsvSeparator::Comma;
}

CsvSeparator csv_separator_from(const QString& stored, const QLocale& locale)
{
    if (stored == QStringLiteral(","))
        return CsvSeparator::Comma;
    if (stored == QStringLiteral(";"))
        return CsvSeparator::Semicolon;
    return default_csv_separator(locale);
}

QString csv_cell(const QString& text, bool is_text, QChar separator)
{
    QString v = text;
    if (is_text && !v.isEmpty()) {
        // A spreadsheet reading the file with the other separator, or with
        // quotes and line breaks of its own, may start a cell after any of
        // them: each piece is defused on its own, from the last so that the
        // positions stay right.
        for (qsizetype i = v.size() - 1; i >= 0; --i)
            if (splits_cell(v[i]) && formula_at(v, i + 1) >= 0)
                v.insert(i + 1, u'\'');
        if (formula_at(v, 0) >= 0 || v.front() == u'\t' || v.front() == u'\r')
            v.prepend(u'\'');
    }
    if (v.contains(separator) || v.contains(u',') || v.contains(u';') || v.contains(u'"') || v.contains(u'\n')
        || v.contains(u'\r')) {
        v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        v = u'"' + v + u'"';
    }
    return v;
}

void export_sessions_csv(const Database& database, int user_id, const QString& path, CsvSeparator separator)
{
    const QChar sep = separator_char(separator);
    QString out = QStringLiteral(
                      "date,lesson_name,lesson_file,cpm,raw_cpm,wpm,accuracy,errors,duration_seconds,chars_typed,"
                      "keyboard_layout,consistency_cv,error_mode")
                      .replace(u',', sep)
                  + QStringLiteral("\r\n");
    try {
        SQLite::Database db = open_progress_db(database.path(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db,
                            "SELECT s.date, s.lesson_name, s.lesson_file, s.cpm, s.wpm, s.accuracy, s.errors, "
                            "s.duration_seconds, s.chars_typed, s.keyboard_layout, r.consistency_cv, s.error_mode "
                            "FROM sessions s LEFT JOIN session_rhythm r ON r.session_id = s.id "
                            "WHERE s.user_id = ? ORDER BY s.id");
        q.bind(1, user_id);
        auto text = [&](int c) { return csv_cell(stored_text(q.getColumn(c)), true, sep); };
        auto number = [](double d) { return QString::number(d, 'g', 10); };
        while (q.executeStep()) {
            const double duration = q.getColumn(7).getDouble();
            const std::int64_t chars = q.getColumn(8).getInt64();
            // Characters a minute over every key, whole; in floating point so
            // that no stored value can overflow it.
            double raw = duration > 0 ? std::floor(double(chars) / duration * 60.0) : 0.0;
            if (!std::isfinite(raw))
                raw = 0;
            const QStringList cells{text(0),
                                    text(1),
                                    text(2),
                                    QString::number(q.getColumn(3).getInt64()),
                                    QString::number(raw, 'f', 0),
                                    QString::number(q.getColumn(4).getInt64()),
                                    number(q.getColumn(5).getDouble()),
                                    QString::number(q.getColumn(6).getInt64()),
                                    number(duration),
                                    QString::number(chars),
                                    text(9),
                                    q.getColumn(10).isNull() ? QString() : number(q.getColumn(10).getDouble()),
                                    text(11)};
            out += cells.join(sep) + QStringLiteral("\r\n");
        }
    } catch (const SQLite::Exception& e) {
        engine_failed(database.path(), e);
    }
    // A byte-order mark lets spreadsheets read the accents as UTF-8.
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        write_failed(path, file.errorString());
}

}  // namespace clavora
