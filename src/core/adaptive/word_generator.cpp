/*
 * Builds practice text word by word, drawing each choice from the caller's random engine. Setting
 * the letters narrows the model's words to candidates; each pick then splits these into two
 * weighted pools, with and without the focus letter, and draws a real word or walks the trigrams
 * for an invented one. The split is kept until the letters or the focus change. Since every draw
 * advances the engine, adding or reordering draws changes the text a given seed produces.
 */
#include "core/adaptive/word_generator.h"

#include "core/adaptive/language_model.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace clavora {

namespace {

constexpr int PSEUDO_MIN = 3;
constexpr int PSEUDO_MAX = 8;
constexpr int PSEUDO_TRIES = 40;
// Draws of a word before one that differs from the previous word, or that is
// not offensive beside it, is given up.
constexpr int REDRAWS = 4;

bool has(const std::u32string& s, char32_t c)
{
    return s.find(c) != std::u32string::npos;
}

double uniform(std::mt19937& rng)
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

// `n` must be at least 1: with 0, `n - 1` would wrap to the largest size.
std::size_t index_below(std::size_t n, std::mt19937& rng)
{
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

}  // namespace

// `cumulative` stays parallel to `words` and keeps rising, which the binary search in draw_ needs.
// Rank 0 weighs 1/sqrt(10), about 0.316, and rank 90 weighs 1/sqrt(100) = 0.1, so the first is
// drawn about three times as often.
void WordGenerator::Pool::add(std::uint32_t index)
{
    const double weight = 1.0 / std::sqrt(double(index) + RANK_OFFSET);
    words.push_back(index);
    cumulative.push_back((cumulative.empty() ? 0.0 : cumulative.back()) + weight);
}

WordGenerator::WordGenerator(const LanguageModel& model) : model_(model) {}

void WordGenerator::set_letters(const std::u32string& letters)
{
    if (letters == letters_ && split_done_)
        return;
    letters_ = letters;
    candidates_.clear();
    // A table of the letters below U+0800 (all the course languages); others
    // through a search of the string.
    std::vector<bool> in(0x800, false);
    for (const char32_t c : letters_)
        if (c < in.size())
            in[c] = true;
    auto allowed = [&](char32_t c) { return c < in.size() ? bool(in[c]) : has(letters_, c); };
    const std::vector<std::u32string>& words = model_.words();
    // Walking the words in order keeps the candidates sorted by rank.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (std::all_of(words[i].begin(), words[i].end(), allowed))
            candidates_.push_back(std::uint32_t(i));
    // The pools still hold words of the old letters; this makes the next pick rebuild them.
    split_done_ = false;
}

void WordGenerator::split_by_focus_(char32_t focus)
{
    if (split_done_ && split_focus_ == focus)
        return;
    with_focus_ = {};
    without_focus_ = {};
    // With focus 0 every candidate goes to the side without focus.
    for (const std::uint32_t i : candidates_)
        (focus != 0 && has(model_.words()[i], focus) ? with_focus_ : without_focus_).add(i);
    split_focus_ = focus;
    split_done_ = true;
}

// The pool must not be empty. With running sums 0.316 and 0.618, a draw of 0.4 lands on the second
// word.
const std::u32string& WordGenerator::draw_(const Pool& pool, std::mt19937& rng) const
{
    const double r = uniform(rng) * pool.cumulative.back();
    auto it = std::upper_bound(pool.cumulative.begin(), pool.cumulative.end(), r);
    // Rounding could make `r` equal the last sum, where the search returns the end; the last word
    // is taken then.
    const std::size_t at = std::min<std::size_t>(std::size_t(it - pool.cumulative.begin()), pool.words.size() - 1);
    return model_.words()[pool.words[at]];
}

// Walks the trigrams from the word start, drawing each letter by its count, and starts over when
// the result does not fit. Without focus the letter is simply withheld from the walk; with focus
// it has to turn up by chance, which is why many tries may be needed.
std::u32string WordGenerator::pseudo_word(char32_t focus, bool with_focus, std::mt19937& rng) const
{
    std::u32string pool;
    for (const char32_t c : letters_)
        if (with_focus || c != focus)
            pool += c;
    if (pool.empty())
        return {};
    std::vector<LanguageModel::Next> options;
    for (int attempt = 0; attempt < PSEUDO_TRIES; ++attempt) {
        const int wanted = std::uniform_int_distribution<int>(PSEUDO_MIN, PSEUDO_MAX - 2)(rng);
        std::u32string w;
        char32_t a = LanguageModel::EDGE;
        char32_t b = LanguageModel::EDGE;
        bool ended = false;
        // A word is kept only if the end mark is drawn before it reaches PSEUDO_MAX letters;
        // otherwise `ended` stays false and it is dropped.
        while (int(w.size()) < PSEUDO_MAX) {
            // The letters that may follow, as the language writes them.
            options.clear();
            double total = 0;
            if (const std::vector<LanguageModel::Next>* row = model_.next(a, b))
                for (const LanguageModel::Next& n : *row) {
                    const bool end = n.ch == LanguageModel::EDGE;
                    if ((end && int(w.size()) >= PSEUDO_MIN) || (!end && has(pool, n.ch))) {
                        // Words longer than wanted lean towards their end.
                        const double weight = end && int(w.size()) >= wanted ? n.count * 4.0 : n.count;
                        options.push_back({n.ch, std::uint32_t(std::max(1.0, weight))});
                        total += options.back().count;
                    }
                }
            if (options.empty())
                break;  // a dead end: this word is dropped
            double r = uniform(rng) * total;
            // Falls back on the last option should rounding leave `r` at zero or above after all
            // counts are subtracted.
            char32_t c = options.back().ch;
            for (const LanguageModel::Next& n : options) {
                r -= n.count;
                if (r < 0) {
                    c = n.ch;
                    break;
                }
            }
            if (c == LanguageModel::EDGE) {
                ended = true;
                break;
            }
            w += c;
            a = b;
            b = c;
        }
        if (ended && has(w, focus) == with_focus && !model_.offensive(w))
            return w;
    }
    return {};
}

std::u32string WordGenerator::pick_(bool with_focus, char32_t focus, std::mt19937& rng)
{
    split_by_focus_(focus);
    const Pool& real = with_focus ? with_focus_ : without_focus_;
    // Real words as often as there are enough of them, pseudo-words for the rest.
    const double real_share = std::min(1.0, double(real.words.size()) / double(ENOUGH_REAL));
    if (!real.empty() && uniform(rng) < real_share)
        return draw_(real, rng);
    std::u32string w = pseudo_word(focus, with_focus, rng);
    if (!w.empty())
        return w;
    // The trigrams allow no such word: a real word of either side.
    if (!real.empty())
        return draw_(real, rng);
    const Pool& other = with_focus ? without_focus_ : with_focus_;
    if (!other.empty())
        return draw_(other, rng);
    w = pseudo_word(focus, !with_focus, rng);
    // Last resort, one letter. `letters_` must not be empty here, which generate checks first.
    return w.empty() ? std::u32string(1, focus != 0 ? focus : letters_[0]) : w;
}

QString WordGenerator::generate(char32_t focus, int length, std::mt19937& rng, const WordOptions& options)
{
    if (letters_.empty() || length <= 0)
        return {};
    // A focus outside the unlocked letters is treated as no focus.
    if (!has(letters_, focus))
        focus = 0;
    std::u32string text;
    std::u32string previous;
    bool sentence_start = true;
    int left_out = 0;
    // The comma and the full stop are listed twice, so each has 2 chances in 8 and the other signs
    // 1 in 8.
    static constexpr char32_t PUNCTUATION[] = {U',', U'.', U',', U'.', U';', U':', U'!', U'?'};
    // Length is checked between words only, so the last word may run past `length`.
    while (int(text.size()) < length) {
        if (!text.empty())
            text += U' ';
        if (options.digits && uniform(rng) < NUMBER_SHARE) {
            const int digits = std::uniform_int_distribution<int>(1, 4)(rng);
            // A number of several digits never starts with 0; a single digit may be 0.
            for (int i = 0; i < digits; ++i)
                text += char32_t(U'0' + std::uniform_int_distribution<int>(i == 0 && digits > 1 ? 1 : 0, 9)(rng));
            previous.clear();
            continue;
        }
        const bool with_focus = focus != 0 && uniform(rng) < FOCUS_SHARE;
        std::u32string w = pick_(with_focus, focus, rng);
        // Never one word twice in a row when another is at hand, never an
        // offensive phrase with the word before.
        for (int again = 0; again < REDRAWS && (w == previous || model_.offensive(w, previous)); ++again)
            w = pick_(with_focus, focus, rng);
        // The count runs over the whole text: three words may be left out, each with the space put
        // before it, and a fourth ends the text early. This keeps the loop from running forever
        // when nothing else can be drawn.
        if (model_.offensive(w, previous) && ++left_out < REDRAWS) {
            if (!text.empty())
                text.pop_back();
            continue;
        }
        if (model_.offensive(w, previous))
            break;
        // Saved before the capital is applied, because the comparisons work on lower-case words.
        previous = w;
        if (options.capitals && (sentence_start || uniform(rng) < CAPITAL_SHARE))
            w[0] = char32_t(QChar::toUpper(w[0]));
        sentence_start = false;
        text += w;
        if (options.punctuation && uniform(rng) < PUNCTUATION_SHARE) {
            const char32_t p = PUNCTUATION[index_below(std::size(PUNCTUATION), rng)];
            if (options.french_spacing && (p == U';' || p == U':' || p == U'!' || p == U'?'))
                text += U' ';
            text += p;
            sentence_start = p == U'.' || p == U'!' || p == U'?';
        }
    }
    return QString::fromStdU32String(text);
}

}  // namespace clavora
