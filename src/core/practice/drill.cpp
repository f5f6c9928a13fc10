/*
 * Builds practice text out of a learner's weak spots and measures what it changed. drill_targets
 * turns a key summary into weighted keys and pairs, and drill_words supplies the pool of words
 * that DrillBuilder draws from by those weights. drill_focus copies the figures of the same
 * targets as they stand before the drill, and compare_drill later sets them beside the figures of
 * the drill session.
 */
#include "core/practice/drill.h"

#include "core/key_stats_store.h"
#include "core/practice/key_stats.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace clavora {

namespace {

bool is_letter(char32_t c)
{
    return QChar::isLetter(c);
}

bool is_space(char32_t c)
{
    return QChar::isSpace(c);
}

// Punctuation that stands around a word rather than in it.
bool is_edge_punct(char32_t c)
{
    return !is_letter(c) && !QChar::isDigit(c) && c != U'\'' && c != U'-' && c != U'’';
}

// A vowel of the course languages, accented or not (the Dutch ĳ counts).
bool is_vowel(char32_t c)
{
    if (c < 0x80)
        return std::string_view("aeiouyAEIOUY").find(char(c)) != std::string_view::npos;
    // Canonical decomposition puts the base letter first, so é is tested as e. The letters æ, œ
    // and ĳ have no such decomposition and are therefore listed themselves.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    if (decomposed.isEmpty())
        return false;
    const char16_t base = decomposed.at(0).toLower().unicode();
    return std::u16string_view(u"aeiouyæœĳ").find(base) != std::u16string_view::npos;
}

// A word a learner would type in a sentence: letters, with apostrophes and
// hyphens inside, at least two characters, a vowel, not one letter repeated
// (the key drills of the first lessons: "ff", "jfj", "zxcv") and no code
// (digits, brackets, quotes).
bool is_word(const std::u32string& w)
{
    // The length test comes first, so w[0] exists when the comparison runs.
    if (w.size() < 2 || std::all_of(w.begin(), w.end(), [&](char32_t c) { return c == w[0]; }))
        return false;
    if (std::none_of(w.begin(), w.end(), is_vowel))
        return false;
    // is_edge_punct is false for digits as well, so "a1" passes the first test and needs the
    // second to be refused.
    return std::all_of(w.begin(), w.end(), [](char32_t c) { return is_letter(c) || !is_edge_punct(c); })
           && !std::any_of(w.begin(), w.end(), [](char32_t c) { return QChar::isDigit(c); });
}

}  // namespace

DrillTargets drill_targets(const KeySummary& summary, int max_keys, int max_pairs)
{
    DrillTargets t;
    for (const WeakKey& k : weakest_keys(summary, max_keys))
        t.keys.push_back({k.figures.ch, k.score});
    for (const PairFigures& p : slowest_pairs(summary, max_pairs)) {
        // With a mean of 200 ms, a pair at 260 ms gets weight 0.3. Pairs no slower than the mean
        // are dropped, as are all pairs when there is no mean to divide by.
        const double slower = summary.mean_ms > 0 ? p.mean_ms / summary.mean_ms - 1.0 : 0.0;
        if (slower > 0)
            t.pairs.push_back({p.first, p.second, slower});
    }
    return t;
}

std::vector<std::u32string> drill_words(const QStringList& texts)
{
    std::vector<std::u32string> out;
    std::unordered_set<std::u32string> seen;
    for (const QString& text : texts) {
        const std::u32string s = text.toStdU32String();
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && is_space(s[i]))
                ++i;
            std::size_t j = i;
            while (j < s.size() && !is_space(s[j]))
                ++j;
            // Only the ends are trimmed: "(hello)," becomes "hello", while a bracket inside stays
            // and makes is_word refuse the run. A run of pure punctuation shrinks to nothing and
            // is refused by its length.
            std::size_t a = i;
            std::size_t b = j;
            while (a < b && is_edge_punct(s[a]))
                ++a;
            while (b > a && is_edge_punct(s[b - 1]))
                --b;
            std::u32string w = s.substr(a, b - a);
            // The set takes its own copy, so w can still be moved into the result. Case counts:
            // "The" and "the" are two words.
            if (is_word(w) && seen.insert(w).second)
                out.push_back(std::move(w));
            i = j;
        }
    }
    return out;
}

DrillBuilder::DrillBuilder(std::vector<std::u32string> words) : words_(std::move(words)) {}

// Each occurrence counts, so with e at 0.5 and the pair "le" at 0.3, "elle" weighs 0.08 + 0.5 +
// 0.5 + 0.3 = 1.38.
double DrillBuilder::word_weight(const std::u32string& word, const DrillTargets& targets)
{
    double w = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        for (const DrillTargets::Key& k : targets.keys)
            if (word[i] == k.ch)
                w += k.weight;
        if (i > 0)
            for (const DrillTargets::Pair& p : targets.pairs)
                if (word[i - 1] == p.first && word[i] == p.second)
                    w += p.weight;
    }
    return BASE_WEIGHT + w;
}

QString DrillBuilder::build(const DrillTargets& targets, int length, std::mt19937& rng) const
{
    if (words_.empty() || length <= 0)
        return {};
    // Running totals turn one random number into a weighted choice: weights 0.08, 1.08 and 0.08
    // give 0.08, 1.16 and 1.24, and a draw of 0.5 lands on the second word. Without targets every
    // word has the same chance.
    std::vector<double> cumulative;
    cumulative.reserve(words_.size());
    double total = 0;
    for (const std::u32string& w : words_) {
        total += word_weight(w, targets);
        cumulative.push_back(total);
    }
    std::uniform_real_distribution<double> pick(0.0, total);
    std::u32string text;
    text.reserve(std::size_t(length) + 32);
    // This index matches no word, so the first draw is never taken for a repeat.
    std::size_t last = words_.size();
    // Whole words are added, so the text may run past the length: for 10, "hello" is too short and
    // "hello world" ends at 11.
    while (text.size() < std::size_t(length)) {
        std::size_t i = 0;
        // The cap keeps one very heavy word from stalling the loop; the eighth draw stands
        // whatever it is.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const double x = pick(rng);
            i = std::size_t(std::upper_bound(cumulative.begin(), cumulative.end(), x) - cumulative.begin());
            // Rounding can make the draw equal the total, for which upper_bound returns the end.
            i = std::min(i, words_.size() - 1);
            if (i != last || words_.size() == 1)
                break;
        }
        if (!text.empty())
            text.push_back(U' ');
        text += words_[i];
        last = i;
    }
    return QString::fromStdU32String(text);
}

DrillFocus drill_focus(const KeySummary& summary, const DrillTargets& targets)
{
    // Targets the summary has no figures for are left out, so the focus can be shorter than the
    // targets.
    DrillFocus f;
    for (const DrillTargets::Key& k : targets.keys)
        if (const KeyFigures* figures = summary.find(k.ch))
            f.keys.push_back(*figures);
    for (const DrillTargets::Pair& p : targets.pairs)
        for (const PairFigures& figures : summary.pairs)
            if (figures.first == p.first && figures.second == p.second)
                f.pairs.push_back(figures);
    return f;
}

std::vector<DrillComparison> compare_drill(const DrillFocus& before, const SessionKeyStats& after)
{
    std::vector<DrillComparison> out;
    for (const KeyFigures& k : before.keys) {
        DrillComparison c;
        c.label = char_text(k.ch);
        c.before_error_rate = k.error_rate();
        c.before_ms = k.mean_ms;
        // Without a matching record the after values keep their zeros, and the line is still
        // listed.
        for (const KeyRecord& r : after.keys) {
            if (r.ch == k.ch) {
                c.after_count = r.presses;
                c.after_error_rate = r.error_rate();
                c.after_ms = r.mean_ms();
            }
        }
        out.push_back(c);
    }
    for (const PairFigures& p : before.pairs) {
        DrillComparison c;
        c.label = char_text(p.first) + char_text(p.second);
        c.pair = true;
        c.before_ms = p.mean_ms;
        for (const BigramRecord& b : after.bigrams) {
            if (b.first == p.first && b.second == p.second) {
                c.after_count = b.count;
                c.after_ms = b.mean_ms();
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace clavora
