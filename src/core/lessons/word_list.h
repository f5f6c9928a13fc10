#pragma once
// The words a generated course may put in front of a learner: a language's
// words, most frequent first, with every word of the offensive-word lists
// left out. The words come from data/words/<code>.txt, followed by the words
// of the language's built-in course, most frequent first: a language without
// a list (Luxembourgish, Corsican) has those only.

#include <QString>

#include <string>
#include <unordered_set>
#include <vector>

namespace clavora {

class WordList {
public:
    // The words of `code` from `words_dir` (data/words), with the common
    // words the list lacks put back at their rank (data/words/extra/<code>.txt,
    // "<rank> <word>" a line), then its course's; a missing or unreadable list
    // leaves the course's words.
    static WordList load(const QString& words_dir, const QString& code);
    // The words of `words` in their order, without repeats, without the
    // offensive ones of `offensive` (lower case), without the words with no
    // vowel ("km") and the one-letter words not in `one_letters`.
    static WordList from_words(const std::vector<std::u32string>& words,
                               const std::unordered_set<std::u32string>& offensive,
                               const std::u32string& one_letters = {});

    // The offensive words of the language `code` in `words_dir`, with the
    // English ones (English words come up in every language's list), lower
    // case. Not every language's: "con" is Spanish and Italian for "with".
    static std::unordered_set<std::u32string> load_offensive(const QString& words_dir, const QString& code);
    // Whether `word`, in lower case, or one of the parts of a compound word is
    // in `offensive`.
    static bool is_offensive(const std::u32string& word, const std::unordered_set<std::u32string>& offensive);
    // The words of the built-in course of `code`, most frequent first.
    static std::vector<std::u32string> course_words(const QString& code);

    // Where the word data are: data/words beside the program, installed, or
    // in the build tree; empty when none is found.
    static QString data_dir();

    const std::vector<std::u32string>& words() const { return words_; }
    bool contains(const std::u32string& word) const { return known_.count(word) != 0; }
    // Whether `word` is one of the offensive words this list left out.
    bool is_offensive(const std::u32string& word) const { return is_offensive(word, offensive_); }

private:
    std::vector<std::u32string> words_;
    std::unordered_set<std::u32string> known_;
    std::unordered_set<std::u32string> offensive_;
};

}  // namespace clavora
