#pragma once
// What the adaptive training knows of a language: how often each letter
// occurs, which letter follows two others (a letter-trigram model, for
// pronounceable pseudo-words) and a list of real words in lower case.
//
// The model of each interface language is built once, when the program is
// built, from the built-in course of that language and, where the system has
// one, from its word list; it is written compressed into the data folder as
// "adaptive/<code>.model". When that file is missing the program builds a
// smaller model from the course texts alone.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace clavora {

class LanguageModel {
public:
    // The boundary mark of the trigrams: before the first letter and after the last.
    static constexpr char32_t EDGE = U'^';
    // Letters rarer than this share of all letters are left out of the alphabet.
    static constexpr double MIN_LETTER_SHARE = 0.0005;
    // The part of a word list in the letter shares when there is running text too.
    static constexpr double LIST_SHARE = 0.25;
    // Words kept from a word list: lower-case letters only, of these lengths.
    static constexpr int MIN_WORD = 2;
    static constexpr int MAX_WORD = 10;

    struct Letter {
        char32_t ch = 0;
        double share = 0;  // of all letters, 0 to 1
    };
    struct Next {
        char32_t ch = 0;  // EDGE ends the word
        std::uint32_t count = 0;
    };

    LanguageModel() = default;

    // A model from running texts (the course: letter counts and trigrams, and
    // their words as real words) and a word list (more words; its letters
    // count as much as the texts' in the letter shares).
    static LanguageModel build(const QStringList& texts, const QStringList& word_list);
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

    // The letters of the language, most frequent first.
    const std::vector<Letter>& letters() const { return letters_; }
    // The letters that may follow `a` then `b` (EDGE for the start of a word), with their counts.
    const std::vector<Next>* next(char32_t a, char32_t b) const;
    // The real words, lower case, no word twice.
    const std::vector<std::u32string>& words() const { return words_; }
    bool from_file() const { return from_file_; }

private:
    static std::uint64_t key_(char32_t a, char32_t b) { return (std::uint64_t(a) << 32) | b; }
    void add_word_(const std::u32string& w, std::uint32_t times);

    std::vector<Letter> letters_;
    std::unordered_map<std::uint64_t, std::vector<Next>> trigrams_;
    std::vector<std::u32string> words_;
    bool from_file_ = false;
};

// The file name of the model of `code` inside a data folder ("adaptive/fr.model").
QString language_model_file(const QString& code);

}  // namespace clavora
