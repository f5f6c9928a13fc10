// Writes the word models of the adaptive training, one file per interface
// language, from data kept in the source tree. Run by the build
// (data/CMakeLists.txt):
//   make_adaptive_model <data folder to write> <source folder>
// For each language it reads the frequency-ranked word list
// data/words/<code>.txt (Luxembourgish and Corsican have none: their words
// come from the course and the interface texts alone), the hand-kept
// additions data/words/extra/<code>.txt when there is one ("<rank> <word>"
// lines: common words the ranked list lacks, put in at about their rank), the interface
// texts of locale/ and the offensive-word list data/words/offensive/<code>.txt.
// A missing file, or a letter of the language that no word holds, fails the
// build: no language is ever left with less than it should have.

#include "core/adaptive/language_model.h"
#include "core/i18n.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace clavora;

namespace {

// The languages without a frequency-ranked list of their own.
constexpr const char* WITHOUT_RANKED_LIST[] = {"lb", "co"};
// A ranked list shorter than this is taken for a broken file.
constexpr int MIN_RANKED = 5000;

bool read_lines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return true;
}

// The texts of a catalogue's `field` ("msgid" or "msgstr"), placeholders removed.
QStringList catalogue_texts(const QStringList& lines, const QString& field)
{
    QStringList out;
    bool in_field = false;
    const QString start = field + QStringLiteral(" \"");
    for (const QString& line : lines) {
        QString part;
        if (line.startsWith(start)) {
            in_field = true;
            out << QString();
            part = line.mid(start.size());
        } else if (in_field && line.startsWith(u'"')) {
            part = line.mid(1);
        } else {
            in_field = false;
            continue;
        }
        part.chop(1);  // the closing quote
        out.back() += part.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    }
    for (QString& text : out)
        text.remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
    return out;
}

// The words written with a first capital in the French texts of the
// interface, other than at a sentence's start: names of the program, the
// layouts and the keys, the same in every language.
QStringList names_of(const QStringList& texts)
{
    QStringList out;
    static const QRegularExpression inner(QStringLiteral("[^.!?:]\\s+(\\p{Lu}\\w*)"));
    for (const QString& text : texts)
        for (auto it = inner.globalMatch(text); it.hasNext();)
            out << it.next().captured(1);
    out.removeDuplicates();
    return out;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "make_adaptive_model: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_adaptive_model <data folder> <source folder>\n");
        return 2;
    }
    const QString out_dir = QString::fromLocal8Bit(argv[1]);
    const QDir source(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(QDir(out_dir).filePath(QStringLiteral("adaptive"))))
        return fail(QStringLiteral("cannot create %1/adaptive").arg(out_dir));
    QStringList pot;
    if (!read_lines(source.filePath(QStringLiteral("locale/clavora.pot")), pot))
        return fail(QStringLiteral("cannot read locale/clavora.pot"));

    const QStringList names = names_of(catalogue_texts(pot, QStringLiteral("msgid")));
    for (const LanguageInfo& language : LANGUAGES) {
        const QString code = QString::fromLatin1(language.code);
        LanguageModel::Sources sources;
        const bool ranked = std::none_of(std::begin(WITHOUT_RANKED_LIST), std::end(WITHOUT_RANKED_LIST),
                                         [&](const char* c) { return code == QLatin1String(c); });
        if (ranked) {
            const QString path = source.filePath(QStringLiteral("data/words/%1.txt").arg(code));
            if (!read_lines(path, sources.ranked) || sources.ranked.size() < MIN_RANKED)
                return fail(QStringLiteral("the word list %1 is missing or too short").arg(path));
        }
        QStringList extra;
        if (read_lines(source.filePath(QStringLiteral("data/words/extra/%1.txt").arg(code)), extra)) {
            std::multimap<int, QString> by_rank;
            for (const QString& line : extra) {
                const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
                bool ok = false;
                const int rank = parts.size() == 2 ? parts[0].toInt(&ok) : 0;
                if (!ok || rank < 1)
                    return fail(QStringLiteral("data/words/extra/%1.txt: \"%2\" is not \"<rank> <word>\"")
                                    .arg(code, line));
                by_rank.emplace(rank, parts[1]);
            }
            // In rising rank, so that each lands at its rank among those before it.
            for (const auto& [rank, word] : by_rank)
                sources.ranked.insert(std::min<qsizetype>(rank - 1, sources.ranked.size()), word);
        }
        const QString offensive = source.filePath(QStringLiteral("data/words/offensive/%1.txt").arg(code));
        if (!read_lines(offensive, sources.offensive) || sources.offensive.isEmpty())
            return fail(QStringLiteral("the offensive-word list %1 is missing or empty").arg(offensive));
        sources.names = names;
        sources.texts = LanguageModel::course_texts(code);
        if (code == u"fr") {
            sources.texts += catalogue_texts(pot, QStringLiteral("msgid"));
        } else {
            QStringList po;
            const QString path = source.filePath(QStringLiteral("locale/%1/LC_MESSAGES/clavora.po").arg(code));
            if (!read_lines(path, po))
                return fail(QStringLiteral("cannot read %1").arg(path));
            sources.texts += catalogue_texts(po, QStringLiteral("msgstr"));
        }

        const LanguageModel model = LanguageModel::build(code, sources);
        if (const std::u32string missing = model.letters_without_words(); !missing.empty())
            return fail(QStringLiteral("no word of %1 holds the letters \"%2\"")
                            .arg(code, QString::fromStdU32String(missing)));
        QSaveFile out(QDir(out_dir).filePath(language_model_file(code)));
        if (!out.open(QIODevice::WriteOnly) || out.write(model.serialize()) < 0 || !out.commit())
            return fail(QStringLiteral("cannot write %1").arg(out.fileName()));
        std::printf("adaptive model %s: %zu letters, %zu words (%zu ranked)\n", language.code, model.letters().size(),
                    model.words().size(), model.ranked_count());
    }
    return 0;
}
