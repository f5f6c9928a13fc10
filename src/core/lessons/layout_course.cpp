/*
 * Builds a graded typing course for one keyboard layout and one language, with no outside
 * randomness. make_layout_course walks the planned steps in order and hands them to a single
 * LessonWriter, whose record of learnt keys grows from step to step, so a lesson depends on the
 * steps before it as well as its own. For a step, the writer picks words those keys can type, adds
 * the drills of the stage and draws its random choices from a CourseRng seeded by course id and
 * lesson number. The id functions turn layout names into file names and back, and both directions
 * rely on layout_slug.
 */
#include "core/lessons/layout_course.h"

#include "core/i18n.h"
#include "core/lessons/builtin_courses.h"
#include "core/lessons/lesson.h"
#include "core/lessons/word_list.h"
#include "core/practice/fingers.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

namespace clavora {

namespace {

constexpr int HOME_ROW = 2;

// Words per line of words, the lines of words and the words of the short text.
constexpr std::size_t WORDS_PER_LINE = 8;
constexpr std::size_t WORD_LINES = 2;
constexpr std::size_t SHORT_TEXT_WORDS = 10;
constexpr std::size_t DRILL_GROUPS = 8;
constexpr std::size_t MAX_SENTENCES = 8;

QString text_of(const std::u32string& s)
{
    return QString::fromUcs4(s.data(), qsizetype(s.size()));
}

QString text_of(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

std::optional<char32_t> single(std::string_view utf8)
{
    // The length is tested in UCS-4 because a character outside the BMP is one element there but
    // two in a QString. An empty label, or one of several characters, gives nullopt.
    const auto ucs = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    if (ucs.size() != 1)
        return std::nullopt;
    return ucs.front();
}

bool contains(const std::u32string& s, char32_t c)
{
    return s.find(c) != std::u32string::npos;
}

// A 32-bit xorshift generator. Its integer arithmetic gives the same sequence on every platform,
// which the distributions of <random> do not promise.
class CourseRng {
public:
    // A xorshift state of zero would stay zero for ever, so a zero seed is replaced by a fixed
    // non-zero one.
    explicit CourseRng(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // For n == 0 the result is 0 and no number is drawn; callers must still check for an empty
    // container before using it as an index.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(next() % std::uint32_t(n)); }

private:
    std::uint32_t state_;
};

// FNV-1a over the UTF-8 bytes of the id followed by the number, with unsigned wrap-around. A
// change to the id or to the numbering of the lessons therefore changes their random drills.
std::uint32_t seed_of(const QString& id, int number)
{
    std::uint32_t hash = 2166136261u;
    for (const char byte : (id + QString::number(number)).toUtf8()) {
        hash ^= std::uint8_t(byte);
        hash *= 16777619u;
    }
    return hash;
}

bool opens(char32_t c)
{
    return c == U'(' || c == U'«' || c == U'¿' || c == U'¡';
}

bool closes(char32_t c)
{
    return c == U')' || c == U'»';
}

// The lines of the built-in course of `code` that are sentences: its lesson
// of simple sentences and its running texts, cut at each sentence's end.
QStringList course_sentences(const QString& code)
{
    QStringList sentences;
    const BuiltinCourse* course = find_builtin_course(code);
    if (!course)
        return sentences;
    // The lookbehind leaves the end mark with its sentence and only the white space is consumed:
    // "Bonjorn ! Va plan ?" gives "Bonjorn !" and "Va plan ?".
    static const QRegularExpression end_of_sentence(QStringLiteral("(?<=[.!?])\\s+"));
    // Zero-based positions, so these are the sixth, eighth and ninth lessons of the built-in
    // course. Reordering a built-in course changes which texts are taken here.
    for (const std::size_t i : {std::size_t(5), std::size_t(7), std::size_t(8)}) {
        if (i >= course->lessons->size())
            continue;
        const BuiltinLesson& b = (*course->lessons)[i];
        const Lesson lesson = Lesson::from_content(QString::fromUtf8(b.filename), QString::fromUtf8(b.content));
        for (const QString& line : lesson.text.split(u'\n', Qt::SkipEmptyParts))
            for (const QString& sentence : line.split(end_of_sentence, Qt::SkipEmptyParts))
                sentences << sentence.trimmed();
    }
    return sentences;
}

QString keys_text(const std::u32string& chars)
{
    QStringList keys;
    for (const char32_t c : chars)
        keys << text_of(c);
    return keys.join(u' ');
}

// The keys replace "{keys}" after translation, so a translated title can put them anywhere,
// provided it keeps the placeholder.
QString title_of(const CourseStep& step)
{
    const QString keys = keys_text(step.new_chars);
    switch (step.stage) {
    case CourseStage::HomeRow:
        return _("Rangée de base : {keys}").replace(QStringLiteral("{keys}"), keys);
    case CourseStage::TopRow:
        return _("Rangée du haut : {keys}").replace(QStringLiteral("{keys}"), keys);
    case CourseStage::BottomRow:
        return _("Rangée du bas : {keys}").replace(QStringLiteral("{keys}"), keys);
    case CourseStage::Capitals:
        return _("Majuscules avec la touche Maj");
    case CourseStage::Digits:
        return _("Chiffres : {keys}").replace(QStringLiteral("{keys}"), keys);
    case CourseStage::Punctuation:
        return _("Ponctuation : {keys}").replace(QStringLiteral("{keys}"), keys);
    case CourseStage::Accents:
        return _("Lettres accentuées : {keys}").replace(QStringLiteral("{keys}"), keys);
    case CourseStage::Sentences:
        return _("Phrases");
    }
    return {};
}

QString description_of(const CourseStep& step)
{
    switch (step.stage) {
    case CourseStage::Capitals:
        return _("Chaque majuscule avec la touche Maj de l'autre main, puis des mots qui commencent par une capitale");
    case CourseStage::Sentences:
        return _("De vraies phrases avec toutes les touches apprises");
    default:
        return _("Les touches {keys} avec celles déjà apprises, puis des mots faits des seules touches apprises")
            .replace(QStringLiteral("{keys}"), keys_text(step.new_chars));
    }
}

// Builds the text of each lesson in turn, remembering what was learnt.
class LessonWriter {
public:
    // The layout and the word list are held by reference and must outlive the writer; the code is
    // the writer's own copy.
    LessonWriter(const LayoutEntry& layout, QString code, const WordList& words)
        : layout_(layout), code_(std::move(code)), words_(words)
    {
    }

    GeneratedLesson write(const CourseStep& step, std::uint32_t seed)
    {
        // This comes first because the word choice and the drills below consult the learnt keys,
        // which must already include those of this step.
        learn(step);
        CourseRng rng(seed);
        GeneratedLesson lesson;
        lesson.step = step;
        QStringList lines;
        const std::vector<std::u32string> pool = eligible_words(step, lesson);
        switch (step.stage) {
        case CourseStage::HomeRow:
        case CourseStage::TopRow:
        case CourseStage::BottomRow:
        case CourseStage::Accents:
            lines << repeat_line(step.new_chars);
            if (step.stage == CourseStage::HomeRow)
                lines << home_row_line();
            // The left operand of << is evaluated first, so the two lines draw from rng in a fixed
            // order. Adding, removing or moving a draw changes the rest of the lesson, including
            // the short text.
            lines << mixed_line(rng, letters_, step.new_chars) << mixed_line(rng, letters_, step.new_chars);
            break;
        case CourseStage::Digits:
            lines << repeat_line(step.new_chars) << mixed_line(rng, digits_, step.new_chars)
                  << mixed_line(rng, digits_, step.new_chars);
            break;
        case CourseStage::Punctuation:
            lines << repeat_line(step.new_chars) << punctuation_line(step.new_chars);
            break;
        case CourseStage::Capitals:
            lines << capitals_line() << capitalised_line();
            break;
        case CourseStage::Sentences:
            lines << sentences();
            break;
        }
        // Words of the list made of the keys learnt, those with a new key first.
        for (std::size_t i = 0; i < WORD_LINES && i * WORDS_PER_LINE < lesson.words.size(); ++i) {
            QStringList line;
            for (std::size_t j = i * WORDS_PER_LINE; j < std::min(lesson.words.size(), (i + 1) * WORDS_PER_LINE); ++j)
                line << text_of(lesson.words[j]);
            lines << line.join(u' ');
        }
        // The Sentences stage has no word lines, so its list is empty only when no built-in
        // sentence could be typed; the short text then stands in for them.
        if (step.stage != CourseStage::Sentences || lines.isEmpty())
            if (const QString text = short_text(rng, pool, lesson); !text.isEmpty())
                lines << text;
        // Helpers with nothing to offer return an empty string, which would otherwise become a
        // blank line in the lesson.
        lines.removeAll(QString());
        lesson.content = lines.join(u'\n') + u'\n';
        return lesson;
    }

private:
    void learn(const CourseStep& step)
    {
        for (const char32_t c : step.new_chars) {
            known_.insert(c);
            if (QChar::isDigit(c))
                digits_ += c;
            else if (QChar::isLetter(c))
                letters_ += c;
        }
        if (step.stage == CourseStage::Capitals)
            capitals_ = true;
        // The loop covers the letters of earlier steps too, and runs again at each later step, so
        // accented letters learnt after the Capitals stage also gain their capitals. Inserting one
        // twice changes nothing in a set.
        if (capitals_)
            for (const char32_t c : letters_)
                if (const auto upper = capital_of(c))
                    known_.insert(*upper);
    }

    // The capital of `letter` when Shift and its own key type it.
    std::optional<char32_t> capital_of(char32_t letter) const
    {
        const char32_t upper = QChar::toUpper(letter);
        // Equality means there is no single-character capital, as for "ß".
        if (upper == letter)
            return std::nullopt;
        // A letter that takes several keystrokes, such as a dead key and then a vowel, has no key
        // of its own to press with Shift.
        const auto keys = key_sequence(layout_, letter);
        if (keys.size() != 1)
            return std::nullopt;
        const KeyDef& def = layout_.rows[std::size_t(keys[0].row)][std::size_t(keys[0].index)];
        // The capital counts only if Shift on that key gives exactly it. Where Shift on "é" types
        // "2", the result is nullopt and "É" stays unlearnt.
        return single(def.shifted) == upper ? std::optional<char32_t>(upper) : std::nullopt;
    }

    bool typable(const std::u32string& word) const
    {
        return std::all_of(word.begin(), word.end(), [&](char32_t c) { return known_.count(c) != 0; });
    }

    // The words of the list the keys learnt can type, most frequent first;
    // the lesson's own words (those with a new key first) go to `lesson`.
    std::vector<std::u32string> eligible_words(const CourseStep& step, GeneratedLesson& lesson) const
    {
        std::vector<std::u32string> pool;
        std::vector<std::u32string> with_new;
        std::vector<std::u32string> others;
        // Sixteen words are wanted, of which at most twelve bring something new. The others are
        // collected up to sixteen so that they can fill the list alone: five new words are
        // completed by eleven others.
        const std::size_t wanted = WORDS_PER_LINE * WORD_LINES;
        const bool digits_only = step.stage == CourseStage::Digits;
        for (const std::u32string& word : words_.words()) {
            if (!typable(word))
                continue;
            if (pool.size() < 80)
                pool.push_back(word);
            // At the Capitals stage a word is new when it starts with a capital; at the other
            // stages, when it contains at least one of the step's keys.
            const bool brings = step.stage == CourseStage::Capitals
                                    ? QChar::isUpper(word.front())
                                    : std::any_of(word.begin(), word.end(),
                                                  [&](char32_t c) { return contains(step.new_chars, c); });
            if (brings && with_new.size() < wanted * 3 / 4)
                with_new.push_back(word);
            else if (!brings && others.size() < wanted)
                others.push_back(word);
            // The list is in order of frequency, so the scan can stop once all three collections
            // are full.
            if (with_new.size() >= wanted * 3 / 4 && others.size() >= wanted && pool.size() >= 80)
                break;
        }
        // Digits and Sentences lessons get no word lines, but their pool is still returned for the
        // short text.
        if (!digits_only && step.stage != CourseStage::Sentences) {
            lesson.words = with_new;
            for (std::size_t i = 0; lesson.words.size() < wanted && i < others.size(); ++i)
                lesson.words.push_back(others[i]);
        }
        return pool;
    }

    // "fff jjj fjf jfj": each new key alone, then in turns with the next.
    QString repeat_line(const std::u32string& chars) const
    {
        QStringList groups;
        for (const char32_t c : chars) {
            // A run found offensive is shortened from three to two, then to one. A single key is
            // not checked, so each new key gets its group.
            std::size_t n = 3;
            while (n > 1 && words_.is_offensive(std::u32string(n, c)))
                --n;
            groups << text_of(std::u32string(n, c));
        }
        for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
            groups << text_of(std::u32string{chars[i], chars[i + 1], chars[i]});
            groups << text_of(std::u32string{chars[i + 1], chars[i], chars[i + 1]});
        }
        // Closes the circle from the last key to the first: "abc" ends with "cac". With two keys
        // that pair is already covered.
        if (chars.size() > 2)
            groups << text_of(std::u32string{chars.back(), chars.front(), chars.back()});
        return groups.join(u' ');
    }

    // "qsdf jklm qsdf jklm": the home keys learnt, little finger to index
    // on the left, index to little finger on the right.
    QString home_row_line() const
    {
        std::u32string left;
        std::u32string right;
        // Columns 1 to 4 and 7 to 10 are the resting keys of the two hands; 5 and 6, between the
        // index fingers, are left out. Keys not yet learnt are skipped.
        for (int i = 1; i <= 4; ++i)
            if (const auto c = key_alone(layout_, {HOME_ROW, i}); c && known_.count(*c))
                left += *c;
        for (int i = 7; i <= 10; ++i)
            if (const auto c = key_alone(layout_, {HOME_ROW, i}); c && known_.count(*c))
                right += *c;
        const QString pair = text_of(left) + u' ' + text_of(right);
        return pair + u' ' + pair + u' ' + pair;
    }

    // Groups of three to five keys from `pool`, each with a new one.
    QString mixed_line(CourseRng& rng, const std::u32string& pool, const std::u32string& fresh) const
    {
        QStringList groups;
        // Without this test the draws below would index an empty string.
        if (pool.empty() || fresh.empty())
            return {};
        while (groups.size() < qsizetype(DRILL_GROUPS)) {
            std::u32string group;
            const std::size_t length = 3 + rng.below(3);
            for (std::size_t i = 0; i < length; ++i)
                group += pool[rng.below(pool.size())];
            // Overwriting one position guarantees a new key in the group, even a sign that the
            // pool of letters does not hold. The right side of an assignment is evaluated first,
            // so the key is drawn before its position.
            group[rng.below(length)] = fresh[rng.below(fresh.size())];
            // An offensive group is dropped and drawn again, so the line still reaches eight
            // groups.
            if (!words_.is_offensive(group))
                groups << text_of(group);
        }
        return groups.join(u' ');
    }

    // Each new sign where it goes: after a word, before it, or between two.
    QString punctuation_line(const std::u32string& chars) const
    {
        std::vector<std::u32string> plain;
        for (const std::u32string& word : words_.words()) {
            if (plain.size() >= 6)
                break;
            if (typable(word) && std::all_of(word.begin(), word.end(), [](char32_t c) { return QChar::isLower(c); }))
                plain.push_back(word);
        }
        // Two words are the minimum for the signs that join a pair: with two or more, neighbours
        // taken modulo the size are at different positions.
        if (plain.size() < 2)
            return {};
        QStringList items;
        for (std::size_t n = 0; n < chars.size(); ++n) {
            const char32_t c = chars[n];
            for (std::size_t i = 0; i < 3; ++i) {
                // The starting word moves on with each sign: with six words, the first sign uses
                // words 0, 1 and 2, the second 1, 2 and 3.
                const std::u32string& a = plain[(n + i) % plain.size()];
                const std::u32string& b = plain[(n + i + 1) % plain.size()];
                if (opens(c))
                    items << text_of(c) + text_of(a);
                else if (closes(c))
                    items << text_of(a) + text_of(c);
                else if (c == U'"')
                    items << text_of(c) + text_of(a) + text_of(c);
                else if (c == U'\'' || c == U'-')
                    items << text_of(a) + text_of(c) + text_of(b);
                else
                    items << text_of(a) + text_of(c);
            }
        }
        return items.join(u' ');
    }

    // "Aa Ss Dd": every letter learnt with its capital.
    QString capitals_line() const
    {
        // Letters whose capital Shift cannot type are passed over, and the line stops at twelve
        // groups. If the pair itself is offensive, the capital stands alone.
        QStringList groups;
        for (const char32_t c : letters_)
            if (const auto upper = capital_of(c); upper && groups.size() < 12)
                groups << (words_.is_offensive({*upper, c}) ? text_of(*upper) : text_of(*upper) + text_of(c));
        return groups.join(u' ');
    }

    // The most frequent words learnt, with a capital.
    QString capitalised_line() const
    {
        QStringList words;
        for (const std::u32string& word : words_.words()) {
            if (words.size() >= qsizetype(WORDS_PER_LINE))
                break;
            if (!typable(word) || !QChar::isLower(word.front()))
                continue;
            // Only words in lower case reach this point, and one is kept only if its new first
            // letter has been learnt as a capital.
            std::u32string capital = word;
            capital.front() = QChar::toUpper(word.front());
            if (known_.count(capital.front()))
                words << text_of(capital);
        }
        return words.join(u' ');
    }

    QStringList sentences() const
    {
        QStringList out;
        for (const QString& sentence : course_sentences(code_)) {
            const auto ucs = sentence.toUcs4();
            if (out.size() < qsizetype(MAX_SENTENCES)
                && std::all_of(ucs.begin(), ucs.end(), [&](char32_t c) { return c == U' ' || known_.count(c); }))
                out << sentence;
        }
        return out;
    }

    // About ten words of `pool` as a text: a capital and a full stop once
    // they are learnt, a comma in the middle.
    QString short_text(CourseRng& rng, const std::vector<std::u32string>& pool, GeneratedLesson& lesson) const
    {
        // The loop below redraws a word equal to the previous one, so with a single word in the
        // pool it would never end.
        if (pool.size() < 3)
            return {};
        std::vector<std::u32string> chosen;
        while (chosen.size() < SHORT_TEXT_WORDS) {
            const std::u32string& word = pool[rng.below(pool.size())];
            if (chosen.empty() || chosen.back() != word)
                chosen.push_back(word);
        }
        // The words are recorded as the list spells them, before the text gives the first one its
        // capital.
        lesson.words.insert(lesson.words.end(), chosen.begin(), chosen.end());
        QString text;
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            std::u32string word = chosen[i];
            if (i == 0 && known_.count(QChar::toUpper(word.front())))
                word.front() = QChar::toUpper(word.front());
            // With ten words the comma falls before index 5, between the fifth and the sixth.
            if (i > 0)
                text += (i == chosen.size() / 2 && known_.count(U',')) ? QStringLiteral(", ") : QStringLiteral(" ");
            text += text_of(word);
        }
        if (known_.count(U'.'))
            text += u'.';
        return text;
    }

    const LayoutEntry& layout_;
    const QString code_;
    const WordList& words_;
    // Everything that may appear in a lesson, signs and capitals included. The space is there from
    // the start, as no step teaches it through the letters or digits below.
    std::unordered_set<char32_t> known_{U' '};
    std::u32string letters_;
    std::u32string digits_;
    bool capitals_ = false;
};
}  // namespace

QString layout_slug(const QString& layout_name)
{
    // Decomposition splits "é" into "e" and a combining accent; the accent is then dropped, so
    // "Bépo" becomes "bepo". Spaces and letters without an ASCII base vanish too, while hyphens
    // stay.
    QString slug;
    for (const QChar c : layout_name.normalized(QString::NormalizationForm_D).toLower())
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            slug += c;
        else if (c == u'-')
            slug += c;
    return slug;
}

QString layout_course_id(const QString& code, const QString& layout_name)
{
    return code + u'-' + layout_slug(layout_name);
}

const LayoutEntry* parse_layout_course_id(const QString& id, QString* code)
{
    // The first hyphen ends the language code, since the slug may hold more of them:
    // "de-qwertz-ch-fr" splits into "de" and "qwertz-ch-fr". A missing hyphen or an empty code is
    // refused.
    const qsizetype dash = id.indexOf(u'-');
    if (dash <= 0)
        return nullptr;
    const QString slug = id.mid(dash + 1);
    // A slug cannot be turned back into a name, so each layout's slug is compared. The first match
    // wins, which requires slugs to be distinct; `code` is written only on a match.
    for (const LayoutEntry& entry : LAYOUTS) {
        if (layout_slug(entry.name_text()) == slug) {
            if (code)
                *code = id.left(dash);
            return &entry;
        }
    }
    return nullptr;
}

bool is_layout_course_file(const QString& filename)
{
    // The pattern checks only the shape; the layout and the language must then both exist. It
    // expects the two-digit number that make_layout_course writes.
    static const QRegularExpression name(QStringLiteral("^([a-z]{2}-[a-z0-9-]+)-\\d\\d\\.txt$"));
    const QRegularExpressionMatch m = name.match(filename);
    QString code;
    return m.hasMatch() && parse_layout_course_id(m.captured(1), &code) && find_builtin_course(code);
}

std::vector<GeneratedLesson> make_layout_course(const LayoutEntry& layout, const QString& code, const WordList& words)
{
    const QString id = layout_course_id(code, layout.name_text());
    // One writer serves the whole course and the steps must reach it in plan order, as it carries
    // the learnt keys forward.
    LessonWriter writer(layout, code, words);
    std::vector<GeneratedLesson> lessons;
    int number = 0;
    for (const CourseStep& step : plan_layout_course(layout, course_language(code))) {
        ++number;
        GeneratedLesson lesson = writer.write(step, seed_of(id, number));
        const QString nn = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        lesson.filename = id + u'-' + nn + QStringLiteral(".txt");
        // These header words stay untranslated because Lesson::parse_ looks for them. The three
        // values are filled in by one arg call, so a "%" among the keys of a title is not taken
        // for a placeholder, and the body is appended afterwards for the same reason.
        lesson.content = QStringLiteral("# Leçon %1 - %2\n# Ordre suggéré : %1\n# Description : %3\n\n")
                             .arg(QString::number(number), title_of(step), description_of(step))
                         + lesson.content;
        lessons.push_back(std::move(lesson));
    }
    return lessons;
}

}  // namespace clavora
