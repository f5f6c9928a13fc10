/*
 * Turns the class figures into display text and CSV. class_cell gives each cell its text together
 * with a raw value that can be compared in place of the text, as "10" and "9" would otherwise
 * compare by their characters. The CSV takes the text of those same cells, so its columns follow
 * ClassColumn, with one more column for each task in the overview's order.
 */
#include "core/school/class_table.h"

#include "core/durations.h"
#include "core/i18n.h"
#include "core/key_stats_store.h"
#include "core/number_format.h"
#include "core/transfer_files.h"

#include <QLocale>
#include <QSaveFile>
#include <QStringList>

namespace clavora::school {

namespace {

// Below every figure a learner can have.
constexpr double NONE = -1;

QString date_text(const QDateTime& t)
{
    return QLocale(interface_language()).toString(t.date(), QLocale::ShortFormat);
}

// Either part can be missing, and the separator appears only between two; with neither the text is
// empty and class_cell puts a dash.
QString reached_text(const ClassLearner& l)
{
    QStringList parts;
    if (!l.lesson.isEmpty())
        parts.append(l.lesson);
    if (!l.adaptive_letter.isEmpty())
        parts.append(_("lettre {letter}").replace(QStringLiteral("{letter}"), l.adaptive_letter));
    return parts.join(QStringLiteral(" · "));
}

QString keys_text(const ClassLearner& l)
{
    QStringList keys;
    for (char32_t ch : l.weak_keys)
        keys.append(char_text(ch));
    return keys.join(u' ');
}

}  // namespace

QString class_column_title(ClassColumn column)
{
    switch (column) {
    case ClassColumn::Name: return _("Élève");
    case ClassColumn::Week: return _("Cette semaine");
    case ClassColumn::Total: return _("En tout");
    case ClassColumn::LastSession: return _("Dernière séance");
    case ClassColumn::Cpm: return _("CPM");
    case ClassColumn::Wpm: return _("MPM");
    case ClassColumn::Accuracy: return _("Précision");
    case ClassColumn::Trend: return _("Tendance");
    case ClassColumn::Reached: return _("Atteint");
    case ClassColumn::WeakKeys: return _("Touches faibles");
    case ClassColumn::Tasks: return _("Travail");
    }
    return {};
}

QString trend_arrow(int trend)
{
    return trend > 0 ? QStringLiteral("↗") : trend < 0 ? QStringLiteral("↘") : QStringLiteral("→");
}

// task_count is the number of tasks in the overview, not of those met. For speed and accuracy a
// learner without sessions gets a dash and NONE, which keeps them apart from a learner whose real
// average is 0.
ClassCell class_cell(const ClassLearner& l, ClassColumn column, std::size_t task_count)
{
    const bool practised = l.sessions > 0;
    const QString none = QStringLiteral("—");
    switch (column) {
    case ClassColumn::Name: return {l.name, l.name};
    case ClassColumn::Week: return {fmt_dur(l.week_seconds), l.week_seconds};
    case ClassColumn::Total: return {fmt_dur(l.total_seconds), l.total_seconds};
    case ClassColumn::LastSession:
        if (!l.last_session)
            return {_("Jamais"), NONE};
        return {date_text(*l.last_session), double(l.last_session->toSecsSinceEpoch())};
    case ClassColumn::Cpm:
        return practised ? ClassCell{format_no_decimal(l.cpm), l.cpm} : ClassCell{none, NONE};
    case ClassColumn::Wpm:
        return practised ? ClassCell{format_no_decimal(l.wpm), l.wpm} : ClassCell{none, NONE};
    case ClassColumn::Accuracy:
        return practised ? ClassCell{format_percent(l.accuracy), l.accuracy} : ClassCell{none, NONE};
    // A slower trend already has the value -1, the same as NONE, so the empty cell takes -2 to
    // stay below it.
    case ClassColumn::Trend:
        // Without as many sessions before the last ones, no arrow: nothing to compare.
        if (l.sessions <= ClassLearner::RECENT)
            return {QString(), NONE - 1};
        return {trend_arrow(l.trend), double(l.trend)};
    // The dash is only for display: the value stays empty, so a missing entry does not compare as
    // a dash character.
    case ClassColumn::Reached: {
        const QString text = reached_text(l);
        return {text.isEmpty() ? none : text, text};
    }
    case ClassColumn::WeakKeys: {
        const QString text = keys_text(l);
        return {text.isEmpty() ? none : text, text};
    }
    // Two tasks met out of three give "2/3" with the value 2; without tasks there is a dash
    // instead of "0/0".
    case ClassColumn::Tasks: {
        if (task_count == 0)
            return {none, NONE};
        const auto met = std::count(l.tasks_met.begin(), l.tasks_met.end(), true);
        return {QStringLiteral("%1/%2").arg(met).arg(task_count), double(met)};
    }
    }
    return {};
}

QString task_text(const ClassTask& task)
{
    return _("{lesson} — {cpm} CPM, {accuracy} %")
        .replace(QStringLiteral("{lesson}"), task.lesson_name)
        .replace(QStringLiteral("{cpm}"), QString::number(task.target_cpm))
        .replace(QStringLiteral("{accuracy}"), format_no_decimal(task.target_accuracy));
}

QByteArray class_csv(const ClassOverview& o, CsvSeparator separator)
{
    const QChar sep = separator_char(separator);
    auto line = [&](const QStringList& cells) -> QString { return cells.join(sep) + QStringLiteral("\r\n"); };
    QStringList header;
    // The cast needs ClassColumn to run from 0 without gaps up to CLASS_COLUMNS.
    for (int c = 0; c < CLASS_COLUMNS; ++c)
        header.append(csv_cell(class_column_title(ClassColumn(c)), true, sep));
    for (const ClassTask& t : o.tasks)
        header.append(csv_cell(task_text(t), true, sep));
    QString out = line(header);
    for (const ClassLearner& l : o.learners) {
        QStringList cells;
        for (int c = 0; c < CLASS_COLUMNS; ++c)
            cells.append(csv_cell(class_cell(l, ClassColumn(c), o.tasks.size()).text, true, sep));
        // A learner whose tasks_met is shorter than the task list gets the missing ones as not
        // met, which keeps every row as wide as the header.
        for (std::size_t t = 0; t < o.tasks.size(); ++t)
            cells.append(csv_cell(t < l.tasks_met.size() && l.tasks_met[t] ? _("atteint") : _("non atteint"), true,
                                  sep));
        out += line(cells);
    }
    // A byte-order mark lets spreadsheets read the accents as UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

// The temporary file replaces the target only at commit, so after a failed open or a short write
// an existing file keeps its content. The checks run in order and stop at the first failure.
void write_class_csv(const QString& path, const ClassOverview& overview, CsvSeparator separator)
{
    const QByteArray bytes = class_csv(overview, separator);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        write_failed(path, file.errorString());
}

}  // namespace clavora::school
