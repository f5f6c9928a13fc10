#pragma once
// The practice text of the adaptive training: words made only of the letters
// the learner has unlocked, about a third of them holding the key to work on.
// Real words of the language where it has enough of them for those letters,
// pronounceable pseudo-words from its letter trigrams otherwise. Capitals,
// punctuation and digits join when asked for. The same random engine state
// gives the same text.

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
    static constexpr double FOCUS_SHARE = 1.0 / 3.0;
    // Real words wanted on each side (with and without the focus key) before
    // pseudo-words are left out of that side.
    static constexpr std::size_t ENOUGH_REAL = 15;
    static constexpr double CAPITAL_SHARE = 0.15;
    static constexpr double PUNCTUATION_SHARE = 0.12;
    static constexpr double NUMBER_SHARE = 0.08;
    // Real words up to which they are sorted by the focus key at once; above,
    // words are drawn at random until one fits (a new focus then costs nothing).
    static constexpr std::size_t SPLIT_LIMIT = 4096;
    static constexpr int DRAWS = 256;

    // `model` outlives the generator.
    explicit WordGenerator(const LanguageModel& model);

    // The letters to write with (lower case). The real words made of them are
    // looked up here, once per change.
    void set_letters(const std::u32string& letters);
    const std::u32string& letters() const { return letters_; }

    // Words joined by spaces until the text reaches `length` characters;
    // `focus` (one of the letters, or 0) in about a third of them.
    QString generate(char32_t focus, int length, std::mt19937& rng, const WordOptions& options = {});

    // The real words made only of the letters.
    std::size_t real_word_count() const { return candidates_.size(); }
    // A pseudo-word of the letters, holding `focus` when `with_focus`, without it otherwise.
    std::u32string pseudo_word(char32_t focus, bool with_focus, std::mt19937& rng) const;

private:
    void split_by_focus_(char32_t focus);
    std::u32string pick_(bool with_focus, char32_t focus, std::mt19937& rng);

    const LanguageModel& model_;
    std::u32string letters_;
    std::vector<const std::u32string*> candidates_;  // real words of the letters
    char32_t split_focus_ = 0;
    bool split_done_ = false;
    std::vector<const std::u32string*> with_focus_, without_focus_;
};

}  // namespace clavora
