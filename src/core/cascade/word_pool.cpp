/*
 * Turns a lesson text into the word list of a game. The text is cut into runs of letters, the runs
 * are cleaned and deduplicated, and a text too poor in words falls back first to its raw runs and
 * then to a fixed list. The result is split by length, shuffled within each group and interleaved,
 * so short and long words alternate.
 */
#include "core/cascade/word_pool.h"

#include "core/cascade/cascade_rng.h"

#include <QSet>

#include <algorithm>

namespace clavora {

namespace {

bool is_word_char(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'\'' || c == u'-')
        return true;
    // A letter beyond 0xFF ends the run: "cœur" gives "c" and "ur".
    return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7;
}

bool is_edge_mark(QChar c)
{
    return c == u'\'' || c == u'-';
}

QString strip_marks(const QString& run)
{
    qsizetype a = 0;
    qsizetype b = run.size();
    while (a < b && is_edge_mark(run.at(a)))
        ++a;
    // Stopping at a makes a run of marks alone come out empty instead of crossing over.
    while (b > a && is_edge_mark(run.at(b - 1)))
        --b;
    return run.mid(a, b - a);
}

}  // namespace

QStringList fallback_words()
{
    return {QStringLiteral("bonjour"), QStringLiteral("chat"),    QStringLiteral("soleil"), QStringLiteral("arbre"),
            QStringLiteral("maison"),  QStringLiteral("clavier"), QStringLiteral("rapide"), QString::fromUtf8("précis"),
            QStringLiteral("frappe"),  QStringLiteral("exercice")};
}

QStringList letter_runs(const QString& text)
{
    // A hand-written scan: a 1 MB lesson is read in a few milliseconds.
    QStringList runs;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype start = -1;
    // i goes one past the end, where in is false without reading p[n], so a run that touches the
    // end of the text is closed too.
    for (qsizetype i = 0; i <= n; ++i) {
        const bool in = i < n && is_word_char(p[i]);
        if (in && start < 0) {
            start = i;
        } else if (!in && start >= 0) {
            runs.append(text.mid(start, i - start));
            start = -1;
        }
    }
    return runs;
}

QStringList pool_words(const QString& text)
{
    const QStringList runs = letter_runs(text);
    QStringList kept;
    QSet<QString> seen;
    for (const QString& run : runs) {
        const QString w = strip_marks(run).toLower();
        // The length is tested after stripping: "a-" is left with one character and dropped.
        if (w.size() >= 2 && !seen.contains(w)) {
            seen.insert(w);
            kept.append(w);
        }
    }
    if (kept.size() >= 5)
        return kept;
    // For example "le le chat" has only two distinct words, so the pool becomes le, le, chat.
    QStringList all;
    for (const QString& run : runs)
        if (strip_marks(run).size() >= 2)
            all.append(run.toLower());
    if (all.isEmpty())
        return fallback_words();
    return all;
}

QStringList interleave_by_length(const QStringList& shorts, const QStringList& mediums, const QStringList& longs)
{
    QStringList out;
    out.reserve(shorts.size() + mediums.size() + longs.size());
    const qsizetype n = std::max({shorts.size(), mediums.size(), longs.size()});
    // A group that runs out is skipped: three shorts, one medium and no long give short, medium,
    // short, short.
    for (qsizetype i = 0; i < n; ++i) {
        if (i < shorts.size())
            out.append(shorts.at(i));
        if (i < mediums.size())
            out.append(mediums.at(i));
        if (i < longs.size())
            out.append(longs.at(i));
    }
    return out;
}

QStringList build_pool(const QString& text, CascadeRng& rng)
{
    QStringList shorts, mediums, longs;
    for (const QString& w : pool_words(text)) {
        if (w.size() <= 4)
            shorts.append(w);
        else if (w.size() <= 7)
            mediums.append(w);
        else
            longs.append(w);
    }
    // Shuffling inside each group, before interleaving, keeps the alternation of lengths.
    std::shuffle(shorts.begin(), shorts.end(), rng.engine());
    std::shuffle(mediums.begin(), mediums.end(), rng.engine());
    std::shuffle(longs.begin(), longs.end(), rng.engine());
    return interleave_by_length(shorts, mediums, longs);
}

}  // namespace clavora
