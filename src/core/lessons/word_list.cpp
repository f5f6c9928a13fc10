/*
 * Builds the vocabulary of one language from text lists and the lessons of its built-in course,
 * keeping the words fit for typing. load() joins the ranked list, the extra words and the course's
 * words, then from_words() filters them in one pass, so a word's first accepted occurrence sets
 * its place. load() brings words and offensive entries to the same composed Unicode form, because
 * they are compared as exact code-point strings. A missing list contributes nothing and raises no
 * error.
 */
#include "core/lessons/word_list.h"

#include "core/app_paths.h"
#include "core/lessons/builtin_courses.h"
#include "core/lessons/lesson.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace clavora {

namespace {

// Composes first, so that "e" followed by U+0301 becomes the single "é": set lookups would
// otherwise miss it, and is_plain_word() would refuse the accent, which is not a letter.
std::u32string code_points(const QString& s)
{
    const QList<uint> ucs4 = s.normalized(QString::NormalizationForm_C).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

// The lines of a UTF-8 file, trimmed, without the empty ones.
QStringList read_lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Trimming also drops the "\r" of Windows line ends, which would make is_plain_word()
        // refuse the word.
        const QString word = line.trimmed();
        if (!word.isEmpty())
            lines << word;
    }
    return lines;
}

// The one-letter words of each language; any other lone letter in a list is
// the rest of an elision or an abbreviation ("l", "d", "m").
std::u32string one_letter_words(const QString& code)
{
    static const std::map<QString, std::u32string> words{
        {QStringLiteral("fr"), U"ayà"},    {QStringLiteral("en"), U"aI"},     {QStringLiteral("es"), U"ayoeu"},
        {QStringLiteral("it"), U"eaèio"},  {QStringLiteral("nl"), U"u"},      {QStringLiteral("oc"), U"eaoià"},
        {QStringLiteral("co"), U"aèeoi"},  {QStringLiteral("lb"), U"a"},
    };
    const auto it = words.find(code);
    // With the empty result of an unlisted code, from_words() drops all one-letter words. Case
    // counts: English keeps "I" but not "i".
    return it == words.end() ? std::u32string() : it->second;
}

bool has_vowel(const std::u32string& word)
{
    for (const char32_t c : word) {
        // Decomposing puts the base letter first: "É" gives "E", then "e". "œ", "æ" and "ø" do not
        // decompose, so the vowels below name them.
        const QString base = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D).left(1).toLower();
        if (QStringLiteral("aeiouyœæøå").contains(base))
            return true;
    }
    return false;
}

// A word a lesson can use: letters, with an apostrophe or a hyphen inside.
bool is_plain_word(const std::u32string& word)
{
    if (word.empty())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char32_t c = word[i];
        // A joiner needs a character on both sides: "l'eau" passes, "l'" and "-a" do not.
        const bool joiner = (c == U'\'' || c == U'-') && i > 0 && i + 1 < word.size();
        if (!joiner && !QChar::isLetter(c))
            return false;
    }
    return true;
}

}  // namespace

bool WordList::is_offensive(const std::u32string& word, const std::unordered_set<std::u32string>& offensive)
{
    const std::u32string lower = code_points(QString::fromUcs4(word.data(), qsizetype(word.size())).toLower());
    if (offensive.count(lower))
        return true;
    // Each part of a compound ("fils-de-…", "l'…") on its own.
    std::size_t start = 0;
    // Goes one step past the end so that the last part is tested too. "l'eau" gives "l" (0 to 1)
    // and "eau" (2 to 5); i > start skips the empty part between two joiners.
    for (std::size_t i = 0; i <= lower.size(); ++i) {
        if (i == lower.size() || lower[i] == U'-' || lower[i] == U'\'') {
            if (i > start && offensive.count(lower.substr(start, i - start)))
                return true;
            start = i + 1;
        }
    }
    return false;
}

QString WordList::data_dir()
{
    const QString data = find_data_dir(QStringLiteral("words"));
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("words"));
}

std::unordered_set<std::u32string> WordList::load_offensive(const QString& words_dir, const QString& code)
{
    std::unordered_set<std::u32string> offensive;
    // For "en" the same file is read twice, which the set absorbs.
    for (const QString& list : {code, QStringLiteral("en")})
        for (const QString& line : read_lines(QDir(words_dir).filePath(QStringLiteral("offensive/%1.txt").arg(list))))
            offensive.insert(code_points(line.toLower()));
    return offensive;
}

std::vector<std::u32string> WordList::course_words(const QString& code)
{
    const BuiltinCourse* course = find_builtin_course(code);
    if (!course)
        return {};
    // Counted over every lesson's text; the most frequent first, then in the
    // order they first appear.
    std::map<std::u32string, std::pair<int, int>> seen;  // word -> (count, first place)
    // Apostrophe and hyphen are not separators, so "l'eau" counts as one word.
    static const QRegularExpression separators(QStringLiteral("[\\s.,;:!?«»\"()…]+"));
    int place = 0;
    for (const BuiltinLesson& builtin : *course->lessons) {
        const Lesson lesson = Lesson::from_content(QString::fromUtf8(builtin.filename), QString::fromUtf8(builtin.content));
        for (const QString& token : lesson.text.split(separators, Qt::SkipEmptyParts)) {
            const std::u32string word = code_points(token);
            if (!is_plain_word(word))
                continue;
            // For a word already seen, try_emplace() ignores the new place; the counter still
            // advances, which leaves gaps but keeps the order.
            auto [it, fresh] = seen.try_emplace(word, 0, place++);
            ++it->second.first;
        }
    }
    std::vector<std::pair<std::u32string, std::pair<int, int>>> ranked(seen.begin(), seen.end());
    // Places are unique, so equal counts never leave a tie and a plain sort gives a fixed order.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second.first != b.second.first ? a.second.first > b.second.first : a.second.second < b.second.second;
    });
    std::vector<std::u32string> words;
    words.reserve(ranked.size());
    for (auto& entry : ranked)
        words.push_back(std::move(entry.first));
    return words;
}

WordList WordList::from_words(const std::vector<std::u32string>& words,
                              const std::unordered_set<std::u32string>& offensive, const std::u32string& one_letters)
{
    WordList list;
    // Kept so that the one-argument is_offensive() can answer after the list is built.
    list.offensive_ = offensive;
    for (const std::u32string& word : words) {
        // words_ and known_ hold the same words; a repeat is dropped, so a course word already in
        // the list keeps its better rank.
        if (!is_plain_word(word) || list.known_.count(word) || !has_vowel(word))
            continue;
        if (word.size() == 1 && one_letters.find(word.front()) == std::u32string::npos)
            continue;
        if (is_offensive(word, offensive))
            continue;
        list.known_.insert(word);
        list.words_.push_back(word);
    }
    return list;
}

WordList WordList::load(const QString& words_dir, const QString& code)
{
    std::vector<std::u32string> words;
    for (const QString& line : read_lines(QDir(words_dir).filePath(code + QStringLiteral(".txt"))))
        words.push_back(code_points(line));
    // Common words the ranked list lacks ("8 à"), each put back at its rank.
    std::vector<std::pair<int, std::u32string>> extra;
    for (const QString& line : read_lines(QDir(words_dir).filePath(QStringLiteral("extra/%1.txt").arg(code)))) {
        bool ok = false;
        const int rank = line.section(u' ', 0, 0).toInt(&ok);
        const QString word = line.section(u' ', 1).trimmed();
        if (ok && rank > 0 && !word.isEmpty())
            extra.emplace_back(rank, code_points(word));
    }
    // Ascending order makes each rank final: with ranks 3 and 8, the word put at index 2 is
    // already counted when the other goes to index 7. A rank past the end appends. Ranks count the
    // unfiltered list, since from_words() runs last.
    std::stable_sort(extra.begin(), extra.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [rank, word] : extra)
        words.insert(words.begin() + std::min<std::ptrdiff_t>(rank - 1, std::ptrdiff_t(words.size())), std::move(word));
    // The course's words after the list's: they fill what a list lacks (the
    // French one has no word with "è", "à", "ê" or "ç").
    for (std::u32string& word : course_words(code))
        words.push_back(std::move(word));
    return from_words(words, load_offensive(words_dir, code), one_letter_words(code));
}

}  // namespace clavora
