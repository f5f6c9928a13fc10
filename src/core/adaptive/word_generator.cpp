#include "core/adaptive/word_generator.h"

#include "core/adaptive/language_model.h"

#include <QChar>

#include <algorithm>

namespace clavora {

namespace {

constexpr int PSEUDO_MIN = 3;
constexpr int PSEUDO_MAX = 8;
constexpr int PSEUDO_TRIES = 12;

bool has(const std::u32string& s, char32_t c)
{
    return s.find(c) != std::u32string::npos;
}

double uniform(std::mt19937& rng)
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

std::size_t index_below(std::size_t n, std::mt19937& rng)
{
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

// Short words are the common ones and the ones a learner types first: a word
// drawn is kept at once up to five letters, less often the longer it is.
bool keep_length(const std::u32string& w, std::mt19937& rng)
{
    static constexpr double KEEP[] = {1.0, 0.7, 0.5, 0.3};  // 5 letters or fewer, 6, 7, 8 and more
    const std::size_t step = w.size() <= 5 ? 0 : std::min<std::size_t>(w.size() - 5, 3);
    return step == 0 || uniform(rng) < KEEP[step];
}

constexpr int LENGTH_TRIES = 6;

}  // namespace

WordGenerator::WordGenerator(const LanguageModel& model) : model_(model) {}

void WordGenerator::set_letters(const std::u32string& letters)
{
    if (letters == letters_ && !candidates_.empty())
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
    for (const std::u32string& w : model_.words())
        if (std::all_of(w.begin(), w.end(), allowed))
            candidates_.push_back(&w);
    split_done_ = false;
}

void WordGenerator::split_by_focus_(char32_t focus)
{
    if (split_done_ && split_focus_ == focus)
        return;
    with_focus_.clear();
    without_focus_.clear();
    for (const std::u32string* w : candidates_)
        (has(*w, focus) ? with_focus_ : without_focus_).push_back(w);
    split_focus_ = focus;
    split_done_ = true;
}

std::u32string WordGenerator::pseudo_word(char32_t focus, bool with_focus, std::mt19937& rng) const
{
    std::u32string pool;
    for (const char32_t c : letters_)
        if (with_focus || c != focus)
            pool += c;
    if (pool.empty())
        return std::u32string(1, focus);
    const int wanted = std::uniform_int_distribution<int>(PSEUDO_MIN, PSEUDO_MAX - 2)(rng);
    std::u32string w;
    for (int attempt = 0; attempt < PSEUDO_TRIES; ++attempt) {
        w.clear();
        char32_t a = LanguageModel::EDGE;
        char32_t b = LanguageModel::EDGE;
        while (int(w.size()) < PSEUDO_MAX) {
            // The letters that may follow, as the language writes them; any
            // letter of the pool when the language has no word going on from here.
            std::vector<LanguageModel::Next> options;
            double total = 0;
            if (const std::vector<LanguageModel::Next>* row = model_.next(a, b))
                for (const LanguageModel::Next& n : *row) {
                    const bool end = n.ch == LanguageModel::EDGE;
                    if ((end && int(w.size()) >= std::min(wanted, PSEUDO_MIN)) || (!end && has(pool, n.ch))) {
                        // Words longer than wanted lean towards their end.
                        const double weight = end && int(w.size()) >= wanted ? n.count * 4.0 : n.count;
                        options.push_back({n.ch, std::uint32_t(std::max(1.0, weight))});
                        total += options.back().count;
                    }
                }
            char32_t c = 0;
            if (options.empty()) {
                if (int(w.size()) >= wanted)
                    break;
                c = pool[index_below(pool.size(), rng)];
            } else {
                double r = uniform(rng) * total;
                c = options.back().ch;
                for (const LanguageModel::Next& n : options) {
                    r -= n.count;
                    if (r < 0) {
                        c = n.ch;
                        break;
                    }
                }
            }
            if (c == LanguageModel::EDGE)
                break;
            w += c;
            a = b;
            b = c;
        }
        if (!with_focus || has(w, focus))
            return w;
    }
    // The focus key could not be reached through the trigrams: put it in.
    w.insert(w.begin() + std::ptrdiff_t(index_below(w.size() + 1, rng)), focus);
    return w;
}

std::u32string WordGenerator::pick_(bool with_focus, char32_t focus, std::mt19937& rng)
{
    if (!split_done_ || split_focus_ != focus) {
        // Many real words: one that fits is soon drawn. Only when none comes
        // (a rare focus key) are they sorted by the focus key after all.
        if (candidates_.size() > SPLIT_LIMIT) {
            int fitting = 0;
            for (int i = 0; i < DRAWS; ++i) {
                const std::u32string* w = candidates_[index_below(candidates_.size(), rng)];
                if (has(*w, focus) == with_focus && (++fitting >= LENGTH_TRIES || keep_length(*w, rng)))
                    return *w;
            }
        }
        split_by_focus_(focus);
    }
    const std::vector<const std::u32string*>& real = with_focus ? with_focus_ : without_focus_;
    // Real words as often as there are enough of them, pseudo-words for the rest.
    const double real_share = std::min(1.0, double(real.size()) / double(ENOUGH_REAL));
    if (!real.empty() && uniform(rng) < real_share) {
        const std::u32string* w = real[index_below(real.size(), rng)];
        for (int i = 1; i < LENGTH_TRIES && !keep_length(*w, rng); ++i)
            w = real[index_below(real.size(), rng)];
        return *w;
    }
    return pseudo_word(focus, with_focus, rng);
}

QString WordGenerator::generate(char32_t focus, int length, std::mt19937& rng, const WordOptions& options)
{
    if (letters_.empty() || length <= 0)
        return {};
    if (!has(letters_, focus))
        focus = 0;
    if (candidates_.size() <= SPLIT_LIMIT)
        split_by_focus_(focus);
    std::u32string text;
    std::u32string previous;
    bool sentence_start = true;
    static constexpr char32_t PUNCTUATION[] = {U',', U'.', U',', U'.', U';', U':', U'!', U'?'};
    while (int(text.size()) < length) {
        if (!text.empty())
            text += U' ';
        if (options.digits && uniform(rng) < NUMBER_SHARE) {
            const int digits = std::uniform_int_distribution<int>(1, 4)(rng);
            for (int i = 0; i < digits; ++i)
                text += char32_t(U'0' + std::uniform_int_distribution<int>(i == 0 && digits > 1 ? 1 : 0, 9)(rng));
            continue;
        }
        const bool with_focus = focus != 0 && uniform(rng) < FOCUS_SHARE;
        std::u32string w = pick_(with_focus, focus, rng);
        // Never one word twice in a row when another is at hand.
        for (int again = 0; again < 3 && w == previous; ++again)
            w = pick_(with_focus, focus, rng);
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
