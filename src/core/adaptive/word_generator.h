#pragma once
// The practice text of the adaptive training: words made only of the letters
// the learner has unlocked, most of them holding the key to work on. Real
// words of the language, the frequent ones more often (drawn by rank), and
// pronounceable pseudo-words from the language's own letter trigrams only
// where too few real words fit; never a word of the offensive list, alone or
// with the word before it. Capitals, punctuation and digits join when asked
// for. The same random engine state gives the same text.

#include <QString>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace clavora {

class LanguageModel;

struct WordOptions {
    bool capitals = false;
    bool punctuation = false;
    bool digits = false;
    bool french_spacing = false;  // a space before ; : ! ? (French typography)

    friend bool operator==(const WordOptions&, const WordOptions&) = default;
};

class WordGenerator {
public:
    // Share of the words that hold the focus key.
    static constexpr double FOCUS_SHARE = 0.8;
    // Real words wanted on each side (with and without the focus key) before
    // pseudo-words make up the rest of that side.
    static constexpr std::size_t ENOUGH_REAL = 15;
    // A word of rank r (from 0) is drawn in proportion to 1 / sqrt(r + RANK_OFFSET).
    static constexpr double RANK_OFFSET = 10;
    static constexpr double CAPITAL_SHARE = 0.15;
    static constexpr double PUNCTUATION_SHARE = 0.12;
    static constexpr double NUMBER_SHARE = 0.08;

    // `model` outlives the generator.
    explicit WordGenerator(const LanguageModel& model);

    // The letters to write with (lower case). The real words made of them are
    // looked up here, once per change.
    void set_letters(const std::u32string& letters);
    const std::u32string& letters() const { return letters_; }

    // Words joined by spaces until the text reaches `length` characters;
    // `focus` (one of the letters, or 0) in about FOCUS_SHARE of them.
    QString generate(char32_t focus, int length, std::mt19937& rng, const WordOptions& options = {});

    // The real words made only of the letters.
    std::size_t real_word_count() const { return candidates_.size(); }
    // A pseudo-word of the letters, every letter following the two before it
    // as in some word of the language, holding `focus` when `with_focus` and
    // without it otherwise; empty when the trigrams allow none.
    std::u32string pseudo_word(char32_t focus, bool with_focus, std::mt19937& rng) const;

private:
    // Words (indices into the model's words, by rank) and their running sum of weights.
    struct Pool {
        std::vector<std::uint32_t> words;
        std::vector<double> cumulative;
        void add(std::uint32_t index);
        bool empty() const { return words.empty(); }
    };
    void split_by_focus_(char32_t focus);
    const std::u32string& draw_(const Pool& pool, std::mt19937& rng) const;
    std::u32string pick_(bool with_focus, char32_t focus, std::mt19937& rng);

    const LanguageModel& model_;
    std::u32string letters_;
    std::vector<std::uint32_t> candidates_;  // real words of the letters, by rank
    char32_t split_focus_ = 0;
    bool split_done_ = false;
    Pool with_focus_, without_focus_;
};

}  // namespace clavora
