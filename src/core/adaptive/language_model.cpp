#include "core/adaptive/language_model.h"

#include "core/app_paths.h"
#include "core/lessons/builtin_courses.h"
#include "core/lessons/lesson.h"

#include <QChar>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_set>

namespace clavora {

namespace {

constexpr const char* MAGIC = "CLAVORA-ADAPTIVE 2";
// The lessons of a course written as words and sentences (the fifth to the
// ninth): the first four drill single keys, the last one is program code.
constexpr std::size_t FIRST_WORD_LESSON = 4;
constexpr std::size_t LAST_WORD_LESSON = 8;

// The letters each language writes: a-z (Corsican leaves out the k, w, x and
// y it never writes; the words at hand for Luxembourgish have no q) and its own.
// The letters that are words on their own (the word lists also hold single
// letters cut off by apostrophes and abbreviations, not words to type).
struct AlphabetEntry {
    const char* code;
    const char32_t* letters;
    const char32_t* one_letter_words;
};
constexpr AlphabetEntry ALPHABETS[] = {
    {"fr", U"abcdefghijklmnopqrstuvwxyzàâçéèêëîïôùûœ", U"aày"},
    {"en", U"abcdefghijklmnopqrstuvwxyz", U"a"},
    {"de", U"abcdefghijklmnopqrstuvwxyzäöüß", U""},
    {"es", U"abcdefghijklmnopqrstuvwxyzáéíñóúü", U"aeouy"},
    {"it", U"abcdefghijklmnopqrstuvwxyzàèéìòù", U"aeèio"},
    {"nl", U"abcdefghijklmnopqrstuvwxyzéëï", U"u"},
    {"lb", U"abcdefghijklmnoprstuvwxyzäéë", U""},
    {"oc", U"abcdefghijklmnopqrstuvwxyzàçèéíïòóúü", U"aeioàò"},
    {"co", U"abcdefghijlmnopqrstuvzàèìòù", U"aeè"},
};

const AlphabetEntry* alphabet_entry(const QString& code)
{
    for (const AlphabetEntry& a : ALPHABETS)
        if (code == QLatin1String(a.code))
            return &a;
    return nullptr;
}

// The languages that write their nouns with a capital.
constexpr const char* CAPITAL_NOUNS[] = {"de", "lb"};

// The words of a text in lower case, in order (a word is cut at anything but
// a letter, apostrophes included). Words holding a capital are left out
// (names, abbreviations, a sentence's first word), except, where nouns take a
// capital, a first capital that is not one of `names`.
std::vector<std::u32string> tokens_of(const QString& text, bool capital_nouns,
                                      const std::unordered_set<std::u32string>& names)
{
    std::vector<std::u32string> out;
    std::u32string word;
    auto flush = [&] {
        if (word.empty())
            return;
        const bool first_only = std::none_of(word.begin() + 1, word.end(), [](char32_t c) { return QChar::isUpper(c); });
        if (!QChar::isUpper(word[0]))
            out.push_back(word);
        else if (capital_nouns && first_only && names.count(word) == 0)
            out.push_back(char32_t(QChar::toLower(word[0])) + word.substr(1));
        word.clear();
    };
    for (const char32_t c : text.toStdU32String()) {
        if (QChar::isLetter(c))
            word += c;
        else
            flush();
    }
    flush();
    return out;
}

bool has(const std::u32string& s, char32_t c)
{
    return s.find(c) != std::u32string::npos;
}

// A word worth typing: letters of the alphabet only, not one letter
// repeated, a single letter only when it is a word.
bool real_word(const std::u32string& w, const std::u32string& alphabet, const std::u32string& one_letter_words)
{
    if (w.size() == 1)
        return has(one_letter_words, w[0]);
    return w.size() >= std::size_t(LanguageModel::MIN_WORD) && w.size() <= std::size_t(LanguageModel::MAX_WORD)
           && std::any_of(w.begin(), w.end(), [&](char32_t c) { return c != w[0]; })
           && std::all_of(w.begin(), w.end(), [&](char32_t c) { return has(alphabet, c); });
}

QString text_of(const std::u32string& s)
{
    return QString::fromStdU32String(s);
}

}  // namespace

QString language_model_file(const QString& code)
{
    return QStringLiteral("adaptive/") + code + QStringLiteral(".model");
}

std::u32string LanguageModel::alphabet(const QString& code)
{
    const AlphabetEntry* a = alphabet_entry(code);
    return a ? a->letters : std::u32string();
}

void LanguageModel::add_word_(const std::u32string& w, std::uint32_t times)
{
    char32_t a = EDGE;
    char32_t b = EDGE;
    for (std::size_t i = 0; i <= w.size(); ++i) {
        const char32_t c = i < w.size() ? w[i] : EDGE;
        std::vector<Next>& row = trigrams_[key_(a, b)];
        auto it = std::find_if(row.begin(), row.end(), [&](const Next& n) { return n.ch == c; });
        if (it == row.end())
            row.push_back({c, times});
        else
            it->count += times;
        a = b;
        b = c;
    }
}

bool LanguageModel::offensive(const std::u32string& word, const std::u32string& previous) const
{
    if (offensive_.empty() || word.empty())
        return false;
    if (offensive_.count(word) > 0)
        return true;
    // A plural of a listed word.
    if (word.size() > 2 && word.back() == U's' && offensive_.count(word.substr(0, word.size() - 1)) > 0)
        return true;
    return !previous.empty() && offensive_.count(previous + U' ' + word) > 0;
}

LanguageModel LanguageModel::build(const QString& code, const Sources& sources)
{
    LanguageModel m;
    const std::u32string alphabet = LanguageModel::alphabet(code);
    const AlphabetEntry* entry = alphabet_entry(code);
    const std::u32string one_letter_words = entry ? entry->one_letter_words : U"";
    const bool capital_nouns = std::any_of(std::begin(CAPITAL_NOUNS), std::end(CAPITAL_NOUNS),
                                           [&](const char* c) { return code == QLatin1String(c); });
    for (const QString& line : sources.offensive) {
        const QString entry = line.trimmed().toLower();
        if (!entry.isEmpty())
            m.offensive_.insert(entry.toStdU32String());
    }
    std::map<char32_t, double> list_letters;
    std::map<char32_t, double> text_letters;
    double list_total = 0;
    double text_total = 0;
    std::unordered_set<std::u32string> seen;
    auto keep = [&](const std::u32string& w) {
        if (!real_word(w, alphabet, one_letter_words) || m.offensive(w) || !seen.insert(w).second)
            return false;
        m.add_word_(w, 1);
        m.words_.push_back(w);
        return true;
    };

    // The ranked words: a word's letters count as often as the word is
    // typed, about in inverse proportion to its rank (Zipf's law). Entries
    // with a capital are names, except a noun's first capital where nouns take one.
    double rank = 0;
    for (const QString& line : sources.ranked) {
        const QString entry = line.trimmed();
        const std::u32string w = entry.toLower().toStdU32String();
        if (w.empty())
            continue;
        rank += 1;
        for (const char32_t c : w)
            if (has(alphabet, c)) {
                list_letters[c] += 1.0 / rank;
                list_total += 1.0 / rank;
            }
        const bool capital = entry != entry.toLower();
        const bool noun = capital_nouns && entry.mid(1) == entry.mid(1).toLower();
        if (!capital || noun)
            keep(w);
    }
    m.ranked_count_ = m.words_.size();

    // The texts' words, the most frequent there first, after the ranked ones.
    std::map<std::u32string, std::pair<int, int>> counts;  // word -> (count, first place)
    int place = 0;
    std::unordered_set<std::u32string> names;
    for (const QString& n : sources.names)
        names.insert(n.toStdU32String());
    for (const QString& text : sources.texts)
        for (const std::u32string& w : tokens_of(text, capital_nouns, names)) {
            for (const char32_t c : w)
                if (has(alphabet, c)) {
                    text_letters[c] += 1;
                    text_total += 1;
                }
            auto [it, added] = counts.try_emplace(w, 0, place++);
            it->second.first += 1;
        }
    std::vector<std::pair<std::u32string, std::pair<int, int>>> by_count(counts.begin(), counts.end());
    std::sort(by_count.begin(), by_count.end(), [](const auto& a, const auto& b) {
        return a.second.first != b.second.first ? a.second.first > b.second.first : a.second.second < b.second.second;
    });
    for (const auto& [w, count] : by_count)
        keep(w);

    // The letters: the ranked list says how often each is typed; the texts
    // add a smaller share (and order the letters the list lacks).
    const double list_weight = list_total > 0 ? (text_total > 0 ? 1.0 - TEXT_SHARE : 1.0) : 0.0;
    const double text_weight = text_total > 0 ? 1.0 - list_weight : 0.0;
    for (const char32_t c : alphabet) {
        double share = 0;
        if (list_total > 0)
            share += list_letters[c] / list_total * list_weight;
        if (text_total > 0)
            share += text_letters[c] / text_total * text_weight;
        m.letters_.push_back({c, share});
    }
    std::stable_sort(m.letters_.begin(), m.letters_.end(),
                     [](const Letter& a, const Letter& b) { return a.share > b.share; });
    return m;
}

std::u32string LanguageModel::letters_without_words() const
{
    std::u32string out;
    for (const Letter& l : letters_)
        if (std::none_of(words_.begin(), words_.end(), [&](const std::u32string& w) { return has(w, l.ch); }))
            out += l.ch;
    return out;
}

QStringList LanguageModel::course_texts(const QString& code)
{
    QStringList texts;
    const BuiltinCourse* course = find_builtin_course(code);
    if (!course)
        return texts;
    for (std::size_t i = FIRST_WORD_LESSON; i <= LAST_WORD_LESSON && i < course->lessons->size(); ++i) {
        const BuiltinLesson& b = (*course->lessons)[i];
        texts << Lesson::from_content(QString::fromUtf8(b.filename), QString::fromUtf8(b.content)).text;
    }
    return texts;
}

QString LanguageModel::data_dir()
{
    return find_data_dir(QStringLiteral("adaptive"));
}

LanguageModel LanguageModel::load_or_build(const QString& data_dir, const QString& code)
{
    if (!data_dir.isEmpty()) {
        QFile file(QDir(data_dir).filePath(language_model_file(code)));
        if (file.open(QIODevice::ReadOnly))
            if (std::optional<LanguageModel> m = parse(file.readAll()))
                return std::move(*m);
    }
    return build(code, {.ranked = {}, .texts = course_texts(code), .offensive = {}, .names = {}});
}

QByteArray LanguageModel::serialize() const
{
    QString out = QString::fromLatin1(MAGIC) + u'\n';
    for (const Letter& l : letters_)
        out += QStringLiteral("L\t") + text_of(std::u32string(1, l.ch)) + u'\t' + QString::number(l.share, 'g', 6)
               + u'\n';
    // Rows in a fixed order, so that the same data give the same file.
    std::vector<std::uint64_t> keys;
    keys.reserve(trigrams_.size());
    for (const auto& [k, row] : trigrams_)
        keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    for (const std::uint64_t k : keys) {
        std::vector<Next> row = trigrams_.at(k);
        std::sort(row.begin(), row.end(), [](const Next& a, const Next& b) { return a.ch < b.ch; });
        const std::u32string ab{char32_t(k >> 32), char32_t(k & 0xffffffffU)};
        for (const Next& n : row)
            out += QStringLiteral("T\t") + text_of(ab + n.ch) + u'\t' + QString::number(n.count) + u'\n';
    }
    // The offensive entries sorted, then the words in their order.
    std::vector<std::u32string> offensive(offensive_.begin(), offensive_.end());
    std::sort(offensive.begin(), offensive.end());
    out += QStringLiteral("O\n");
    for (const std::u32string& w : offensive)
        out += text_of(w) + u'\n';
    out += QStringLiteral("W\t") + QString::number(ranked_count_) + u'\n';
    for (const std::u32string& w : words_)
        out += text_of(w) + u'\n';
    return qCompress(out.toUtf8(), 9);
}

std::optional<LanguageModel> LanguageModel::parse(const QByteArray& bytes)
{
    const QByteArray raw = qUncompress(bytes);
    if (!raw.startsWith(QByteArray(MAGIC).append('\n')))
        return std::nullopt;
    // Decoded once as a whole: the words are most of the file.
    const std::u32string all = QString::fromUtf8(raw).toStdU32String();
    LanguageModel m;
    m.from_file_ = true;
    enum class Part { Figures, Offensive, Words } part = Part::Figures;
    std::size_t pos = all.find(U'\n') + 1;
    while (pos < all.size()) {
        std::size_t end = all.find(U'\n', pos);
        if (end == std::u32string::npos)
            end = all.size();
        const std::u32string_view line(all.data() + pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        if (part == Part::Words) {
            m.words_.emplace_back(line);
            continue;
        }
        if (line == U"O") {
            part = Part::Offensive;
            continue;
        }
        if (line.starts_with(U"W\t")) {
            bool ok = false;
            m.ranked_count_ = QString::fromStdU32String(std::u32string(line.substr(2))).toULongLong(&ok);
            if (!ok)
                return std::nullopt;
            part = Part::Words;
            continue;
        }
        if (part == Part::Offensive) {
            m.offensive_.emplace(line);
            continue;
        }
        // "L<tab><letter><tab><share>" or "T<tab><three letters><tab><count>"
        const std::size_t tab = line.find(U'\t', 2);
        if (line.size() < 4 || line[1] != U'\t' || tab == std::u32string_view::npos)
            return std::nullopt;
        const std::u32string_view chars = line.substr(2, tab - 2);
        const QString number = QString::fromStdU32String(std::u32string(line.substr(tab + 1)));
        bool ok = false;
        if (line[0] == U'L' && chars.size() == 1)
            m.letters_.push_back({chars[0], number.toDouble(&ok)});
        else if (line[0] == U'T' && chars.size() == 3)
            m.trigrams_[key_(chars[0], chars[1])].push_back({chars[2], number.toUInt(&ok)});
        if (!ok)
            return std::nullopt;
    }
    if (part != Part::Words || m.ranked_count_ > m.words_.size())
        return std::nullopt;
    m.words_.shrink_to_fit();
    return m;
}

const std::vector<LanguageModel::Next>* LanguageModel::next(char32_t a, char32_t b) const
{
    auto it = trigrams_.find(key_(a, b));
    return it == trigrams_.end() ? nullptr : &it->second;
}

}  // namespace clavora
