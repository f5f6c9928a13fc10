#pragma once
// What the adaptive training knows of a language: its alphabet, each letter
// ordered by how often the language types it, which letter follows two
// others (a letter-trigram model, for pronounceable pseudo-words), its real
// words from the most frequent down, and the words never to write.
//
// The model of each language is built when the program is built, the same
// way on every machine, from data kept in the source tree: the language's
// frequency-ranked word list (data/words/<code>.txt), the built-in course and
// the interface texts in that language, and its offensive-word list
// (data/words/offensive/<code>.txt). It is written compressed into the data
// folder as "adaptive/<code>.model". When that file is missing the program
// builds a smaller model from the course texts alone.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace clavora {

class LanguageModel {
public:
    // The boundary mark of the trigrams: before the first letter and after the last.
    static constexpr char32_t EDGE = U'^';
    // The share of the running texts in the letter frequencies beside a ranked list.
    static constexpr double TEXT_SHARE = 0.25;
    // Words kept: lower-case letters of the alphabet only, of these lengths.
    static constexpr int MIN_WORD = 1;
    static constexpr int MAX_WORD = 12;

    struct Letter {
        char32_t ch = 0;
        double share = 0;  // of all letters typed, 0 to 1
    };
    struct Next {
        char32_t ch = 0;  // EDGE ends the word
        std::uint32_t count = 0;
    };
    // What a model is built from.
    struct Sources {
        QStringList ranked;     // words, most frequent first
        QStringList texts;      // running texts: their words follow the ranked ones
        QStringList offensive;  // words and phrases never written, lower case
        // Names in the texts (the program's, the layouts'): never taken for
        // words where a language writes its nouns with a capital.
        QStringList names;
    };

    LanguageModel() = default;

    // The letters `code` writes, lower case (a-z and its own letters); empty for an unknown code.
    static std::u32string alphabet(const QString& code);
    // A model of the letters of `alphabet(code)`: words with other characters are left out.
    static LanguageModel build(const QString& code, const Sources& sources);
    // The running texts of the built-in course of `code` (empty for another code).
    static QStringList course_texts(const QString& code);
    // The data folder holding the models: beside the executable, in the
    // installed program's data folder, or the build tree's; empty when none has them.
    static QString data_dir();
    // The model of `code` from the file in `data_dir` ("<data_dir>/adaptive/<code>.model"),
    // or built from the course texts when the file is missing or unreadable.
    static LanguageModel load_or_build(const QString& data_dir, const QString& code);

    // The file's bytes, and back (nullopt for bytes that are not a model).
    QByteArray serialize() const;
    static std::optional<LanguageModel> parse(const QByteArray& bytes);

    // The alphabet, most frequent letter first (every letter, however rare).
    const std::vector<Letter>& letters() const { return letters_; }
    // The letters that may follow `a` then `b` (EDGE for the start of a word), with their counts.
    const std::vector<Next>* next(char32_t a, char32_t b) const;
    // The real words, lower case, no word twice, the most frequent first.
    const std::vector<std::u32string>& words() const { return words_; }
    // How many of the words come from the ranked list (they come first).
    std::size_t ranked_count() const { return ranked_count_; }
    // Whether `word` alone, or `previous` then `word`, is an offensive word or phrase.
    bool offensive(const std::u32string& word, const std::u32string& previous = {}) const;
    // Letters of the alphabet that no word holds (a model fit to use has none).
    std::u32string letters_without_words() const;
    bool from_file() const { return from_file_; }

private:
    static std::uint64_t key_(char32_t a, char32_t b) { return (std::uint64_t(a) << 32) | b; }
    void add_word_(const std::u32string& w, std::uint32_t times);

    std::vector<Letter> letters_;
    std::unordered_map<std::uint64_t, std::vector<Next>> trigrams_;
    std::vector<std::u32string> words_;
    std::size_t ranked_count_ = 0;
    std::unordered_set<std::u32string> offensive_;
    bool from_file_ = false;
};

// The file name of the model of `code` inside a data folder ("adaptive/fr.model").
QString language_model_file(const QString& code);

}  // namespace clavora
