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

constexpr const char* MAGIC = "CLAVORA-ADAPTIVE 1";
// The lessons of a course written as words and sentences (the fifth to the
// ninth): the first four drill single keys, the last one is program code.
constexpr std::size_t FIRST_WORD_LESSON = 4;
constexpr std::size_t LAST_WORD_LESSON = 8;

bool lower_letter(char32_t c)
{
    return QChar::isLetter(c) && QChar::isLower(c);
}

// The lower-case runs of letters of a text, in order (a word is cut at
// anything else, apostrophes included).
std::vector<std::u32string> tokens_of(const QString& text)
{
    std::vector<std::u32string> out;
    std::u32string word;
    for (const char32_t c : text.toLower().toStdU32String()) {
        if (QChar::isLetter(c)) {
            word += c;
        } else if (!word.empty()) {
            out.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        out.push_back(std::move(word));
    return out;
}

// A word worth typing: at least two letters and not one letter repeated.
bool real_word(const std::u32string& w)
{
    return w.size() >= std::size_t(LanguageModel::MIN_WORD) && w.size() <= std::size_t(LanguageModel::MAX_WORD)
           && std::any_of(w.begin(), w.end(), [&](char32_t c) { return c != w[0]; })
           && std::all_of(w.begin(), w.end(), lower_letter);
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

LanguageModel LanguageModel::build(const QStringList& texts, const QStringList& word_list)
{
    LanguageModel m;
    std::map<char32_t, double> text_letters;
    std::map<char32_t, double> list_letters;
    double text_total = 0;
    double list_total = 0;
    std::unordered_set<std::u32string> seen;

    for (const QString& text : texts) {
        for (const std::u32string& w : tokens_of(text)) {
            for (const char32_t c : w)
                if (lower_letter(c)) {
                    text_letters[c] += 1;
                    text_total += 1;
                }
            if (!real_word(w))
                continue;
            m.add_word_(w, 1);
            if (seen.insert(w).second)
                m.words_.push_back(w);
        }
    }
    for (const QString& line : word_list) {
        const std::u32string w = line.trimmed().toStdU32String();
        if (!real_word(w))
            continue;
        for (const char32_t c : w) {
            list_letters[c] += 1;
            list_total += 1;
        }
        m.add_word_(w, 1);
        if (seen.insert(w).second)
            m.words_.push_back(w);
    }

    // Running text says how often a letter is typed; a word list, where each
    // form counts once, overstates the endings of inflected words (the -s of
    // plurals, the -r of French infinitives): it only adds a smaller share.
    std::map<char32_t, double> share;
    const double text_weight = text_total > 0 ? 1.0 : 0.0;
    const double list_weight = list_total > 0 ? (text_total > 0 ? LIST_SHARE / (1.0 - LIST_SHARE) : 1.0) : 0.0;
    const double parts = text_weight + list_weight;
    for (const auto& [c, n] : text_letters)
        share[c] += n / text_total * text_weight / parts;
    for (const auto& [c, n] : list_letters)
        share[c] += n / list_total * list_weight / parts;
    for (const auto& [c, s] : share)
        if (s >= MIN_LETTER_SHARE)
            m.letters_.push_back({c, s});
    std::stable_sort(m.letters_.begin(), m.letters_.end(),
                     [](const Letter& a, const Letter& b) { return a.share > b.share; });
    std::sort(m.words_.begin(), m.words_.end());
    return m;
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
    QStringList dirs;
    if (QCoreApplication::instance()) {
        const QString app_dir = QCoreApplication::applicationDirPath();
        dirs << QDir(app_dir).filePath(QStringLiteral("data")) << installed_resource_dir(app_dir) + QStringLiteral("/data");
    }
#ifdef CLAVORA_BUILD_DATA_DIR
    dirs << QStringLiteral(CLAVORA_BUILD_DATA_DIR);
#endif
    dirs << QDir::current().filePath(QStringLiteral("data"));
    for (const QString& dir : dirs)
        if (QFileInfo(QDir(dir).filePath(QStringLiteral("adaptive"))).isDir())
            return QDir::cleanPath(dir);
    return {};
}

LanguageModel LanguageModel::load_or_build(const QString& data_dir, const QString& code)
{
    if (!data_dir.isEmpty()) {
        QFile file(QDir(data_dir).filePath(language_model_file(code)));
        if (file.open(QIODevice::ReadOnly))
            if (std::optional<LanguageModel> m = parse(file.readAll()))
                return std::move(*m);
    }
    return build(course_texts(code), {});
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
    out += QStringLiteral("W\n");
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
    bool in_words = false;
    std::size_t pos = all.find(U'\n') + 1;
    while (pos < all.size()) {
        std::size_t end = all.find(U'\n', pos);
        if (end == std::u32string::npos)
            end = all.size();
        const std::u32string_view line(all.data() + pos, end - pos);
        pos = end + 1;
        if (line.empty())
            continue;
        if (in_words) {
            m.words_.emplace_back(line);
            continue;
        }
        if (line == U"W") {
            in_words = true;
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
    m.words_.shrink_to_fit();
    return m;
}

const std::vector<LanguageModel::Next>* LanguageModel::next(char32_t a, char32_t b) const
{
    auto it = trigrams_.find(key_(a, b));
    return it == trigrams_.end() ? nullptr : &it->second;
}

}  // namespace clavora
