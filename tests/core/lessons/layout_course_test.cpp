#include "core/lessons/layout_course.h"

#include "core/i18n.h"
#include "core/lessons/builtin_courses.h"
#include "core/lessons/lesson.h"
#include "core/lessons/word_list.h"
#include "core/practice/fingers.h"
#include "core/practice/keyboard_layouts.h"
#include "support/xkb_symbols.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <optional>
#include <set>

namespace clavora {
namespace {

const char* const CODES[] = {"fr", "en", "it", "es", "de", "nl", "lb", "oc", "co"};

QString words_dir()
{
    return QStringLiteral(CLAVORA_BUILD_DIR "/data/words");
}

// Each language's words, read once for all the cases.
const WordList& words_of(const QString& code)
{
    static std::map<QString, WordList> lists;
    auto it = lists.find(code);
    if (it == lists.end())
        it = lists.emplace(code, WordList::load(words_dir(), code)).first;
    return it->second;
}

Lesson parse(const GeneratedLesson& lesson)
{
    return Lesson::from_content(lesson.filename, lesson.content);
}

QString shown(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// One course: a layout in a language.
struct CourseCase {
    std::size_t layout;
    const char* code;
};

std::vector<CourseCase> all_courses()
{
    std::vector<CourseCase> cases;
    for (std::size_t l = 0; l < LAYOUTS.size(); ++l)
        for (const char* code : CODES)
            cases.push_back({l, code});
    return cases;
}

class LayoutCourse : public ::testing::TestWithParam<CourseCase> {
protected:
    static void SetUpTestSuite() { set_language(QStringLiteral("fr"), QStringLiteral(CLAVORA_BUILD_DIR "/locale")); }
    const LayoutEntry& layout() const { return LAYOUTS[GetParam().layout]; }
    QString code() const { return QString::fromLatin1(GetParam().code); }
    const std::vector<GeneratedLesson>& course()
    {
        if (!course_)
            course_ = make_layout_course(layout(), code(), words_of(code()));
        return *course_;
    }

private:
    std::optional<std::vector<GeneratedLesson>> course_;
};

// The first lessons drill the home row alone: the characters of its keys,
// without a modifier, and the space bar.
TEST_P(LayoutCourse, HomeRowLessonsUseOnlyTheHomeRowKeys)
{
    std::size_t home_lessons = 0;
    for (const GeneratedLesson& lesson : course()) {
        if (lesson.step.stage != CourseStage::HomeRow)
            break;
        ++home_lessons;
        SCOPED_TRACE(lesson.filename.toStdString());
        QString off_row;
        for (const char32_t ch : parse(lesson).text.toUcs4()) {
            if (ch == U' ' || ch == U'\n')
                continue;
            const auto keys = key_sequence(layout(), ch);
            if ((keys.size() != 1 || keys[0].row != 2) && !off_row.contains(shown(ch)))
                off_row += shown(ch);
        }
        EXPECT_EQ(off_row.toStdString(), "");
    }
    EXPECT_GE(home_lessons, 4u);
    // The first lesson: the two keys of the index fingers, which carry the home marks.
    const auto [first, second] = home_keys_for(layout().name_text());
    EXPECT_EQ(course().front().step.new_chars, (std::u32string{first, second}));
}

// Every character can be typed on the layout and has its finger line; no
// lesson needs more than four keys the lessons before it did not use.
TEST_P(LayoutCourse, EveryCharacterIsTypedWithAtMostFourNewKeysPerLesson)
{
    std::set<std::pair<int, int>> used;
    for (const GeneratedLesson& lesson : course()) {
        SCOPED_TRACE(lesson.filename.toStdString());
        const Lesson parsed = parse(lesson);
        ASSERT_FALSE(parsed.text.isEmpty());
        std::set<std::pair<int, int>> fresh;
        QString untypeable;
        for (const char32_t ch : parsed.text.toUcs4()) {
            const char32_t typed = ch == U'\n' ? U' ' : ch;
            const auto keys = key_sequence(layout(), typed);
            if ((keys.empty() || finger_line(layout(), typed).isEmpty()) && !untypeable.contains(shown(ch)))
                untypeable += shown(ch);
            for (const KeyPosition& k : keys)
                if (!used.count({k.row, k.index}))
                    fresh.insert({k.row, k.index});
        }
        EXPECT_EQ(untypeable.toStdString(), "");
        EXPECT_LE(fresh.size(), 4u);
        used.insert(fresh.begin(), fresh.end());
    }
}

// The words come from the language's list, none offensive; every other
// token of the text is not an offensive word either (drills are random
// letters). The sentences are the built-in course's own.
TEST_P(LayoutCourse, WordsAreWordsOfTheListAndNoneIsOffensive)
{
    const WordList& words = words_of(code());
    const QRegularExpression token(QStringLiteral("[\\p{L}'-]+"));
    std::size_t with_words = 0;
    for (const GeneratedLesson& lesson : course()) {
        SCOPED_TRACE(lesson.filename.toStdString());
        const QString text = parse(lesson).text;
        for (const std::u32string& word : lesson.words) {
            EXPECT_TRUE(words.contains(word)) << QString::fromUcs4(word.data(), qsizetype(word.size())).toStdString();
            EXPECT_TRUE(text.contains(QString::fromUcs4(word.data(), qsizetype(word.size())), Qt::CaseInsensitive));
        }
        with_words += lesson.words.empty() ? 0 : 1;
        if (lesson.step.stage == CourseStage::Sentences)
            continue;
        for (auto it = token.globalMatch(text); it.hasNext();) {
            const QString found = it.next().captured();
            const auto ucs = found.toUcs4();
            EXPECT_FALSE(words.is_offensive(std::u32string(ucs.begin(), ucs.end()))) << found.toStdString();
        }
    }
    // Once the home row is learnt every course has words to type.
    EXPECT_GE(with_words, course().size() / 2);
}

// The course is the same from one run to the next, and every file has its own name.
TEST_P(LayoutCourse, IsTheSameEveryTimeWithFilesOfItsOwn)
{
    const std::vector<GeneratedLesson> again = make_layout_course(layout(), code(), WordList::load(words_dir(), code()));
    ASSERT_EQ(again.size(), course().size());
    const QString id = layout_course_id(code(), layout().name_text());
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].filename, course()[i].filename);
        EXPECT_EQ(again[i].content, course()[i].content);
        const Lesson parsed = parse(course()[i]);
        EXPECT_EQ(parsed.order, int(i) + 1);
        EXPECT_EQ(course()[i].filename, id + QStringLiteral("-%1.txt").arg(i + 1, 2, 10, QLatin1Char('0')));
        EXPECT_FALSE(is_builtin_lesson_file(course()[i].filename));
        // The title names every key the lesson brings.
        for (const char32_t c : course()[i].step.new_chars)
            EXPECT_TRUE(parsed.name.contains(shown(c))) << parsed.name.toStdString();
    }
    QString parsed_code;
    EXPECT_EQ(parse_layout_course_id(id, &parsed_code), &layout());
    EXPECT_EQ(parsed_code, code());
}

INSTANTIATE_TEST_SUITE_P(AllLayoutsAndLanguages, LayoutCourse, ::testing::ValuesIn(all_courses()),
                         [](const ::testing::TestParamInfo<CourseCase>& info) {
                             QString name = layout_slug(LAYOUTS[info.param.layout].name_text()) + u'_'
                                            + QString::fromLatin1(info.param.code);
                             return name.replace(u'-', u'_').toStdString();
                         });

// The keys of the first lessons, as a touch typist learns them on each keyboard.
TEST(LayoutCourses, FirstLessonsDrillTheHomeRowFromTheIndexFingersOutward)
{
    set_language(QStringLiteral("fr"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    const struct {
        const char* layout;
        const char* code;
        const char* first;     // the keys of lesson 1
        const char* home_row;  // the home row as lesson 4 drills it
    } cases[] = {
        {"AZERTY", "fr", "fj", "qsdf jklm"},   {"BÉPO", "fr", "et", "auie tsrn"},
        {"DVORAK", "en", "uh", "aoeu htns"},   {"QWERTZ", "de", "fj", "asdf jklö"},
        {"COLEMAK", "en", "tn", "arst neio"},  {"QWERTY", "en", "fj", "asdf jkl;"},
        {"QWERTY-ES", "es", "fj", "asdf jklñ"}, {"AZERTY-BE", "nl", "fj", "qsdf jklm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const QString code = QString::fromLatin1(c.code);
        const auto course = make_layout_course(*find_layout(QString::fromUtf8(c.layout)), code, words_of(code));
        ASSERT_GE(course.size(), 5u);
        const auto first = QString::fromUtf8(c.first).toUcs4();
        EXPECT_EQ(course[0].step.new_chars, std::u32string(first.begin(), first.end()));
        EXPECT_TRUE(parse(course[3]).text.contains(QString::fromUtf8(c.home_row))) << parse(course[3]).text.toStdString();
        // Lessons 2 to 4 bring two keys each, the middle, ring and little fingers'.
        for (std::size_t i = 1; i < 4; ++i)
            EXPECT_EQ(course[i].step.new_chars.size(), 2u);
    }
}

// The stages come in the order a course is taught, and the capitals lesson
// asks for capitals with Shift only once the letters are learnt.
TEST(LayoutCourses, StagesFollowTheTeachingOrder)
{
    const CourseLanguage french = course_language(QStringLiteral("fr"));
    for (const LayoutEntry& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        const std::vector<CourseStep> plan = plan_layout_course(layout, french);
        int last = -1;
        std::u32string letters;
        for (const CourseStep& step : plan) {
            EXPECT_GE(int(step.stage), last);
            last = int(step.stage);
            if (step.stage <= CourseStage::BottomRow)
                letters += step.new_chars;
        }
        // The 26 letters before the capitals, each once.
        std::set<char32_t> latin;
        for (const char32_t c : letters)
            if (c >= U'a' && c <= U'z')
                latin.insert(c);
        EXPECT_EQ(latin.size(), 26u);
        EXPECT_EQ(plan.back().stage, CourseStage::Sentences);
    }
    // A language's accented letters come when the layout types them: é on
    // AZERTY and BÉPO, none on the American QWERTY.
    const auto accents_of = [&](const char* name) {
        std::u32string out;
        for (const CourseStep& step : plan_layout_course(*find_layout(QString::fromUtf8(name)), french))
            if (step.stage == CourseStage::Accents)
                out += step.new_chars;
        return out;
    };
    EXPECT_NE(accents_of("AZERTY").find(U'é'), std::u32string::npos);
    EXPECT_NE(accents_of("BÉPO").find(U'œ'), std::u32string::npos);
    EXPECT_EQ(accents_of("QWERTY"), std::u32string());
}

// Titles and descriptions in the interface language.
TEST(LayoutCourses, TitlesAreInTheInterfaceLanguage)
{
    set_language(QStringLiteral("de"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    ASSERT_TRUE(has_catalogue());
    const auto course = make_layout_course(*find_layout(QStringLiteral("QWERTZ")), QStringLiteral("de"),
                                           words_of(QStringLiteral("de")));
    set_language(QStringLiteral("fr"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    EXPECT_EQ(parse(course[0]).name.toStdString(), "Grundreihe: f j");
    EXPECT_FALSE(parse(course[0]).description.contains(QStringLiteral("touches")));
}

// Every character of the generated courses is typed by the keyboard as
// Linux describes it: an independent check of the tables the courses follow.
TEST(LayoutCourses, EveryCharacterIsTypedOnTheLinuxKeyboard)
{
    const struct {
        const char* layout;
        const char* file;
        const char* variant;
    } names[] = {
        {"AZERTY", "fr", ""},       {"QWERTY", "us", ""},        {"BÉPO", "fr", "bepo"},
        {"DVORAK", "us", "dvorak"}, {"COLEMAK", "us", "colemak"}, {"QWERTZ", "de", ""},
        {"QWERTZ-CH-DE", "ch", ""}, {"QWERTZ-CH-FR", "ch", "fr"}, {"AZERTY-BE", "be", ""},
        {"QWERTY-ES", "es", ""},    {"QWERTY-IT", "it", ""},      {"QWERTY-PT", "pt", ""},
        {"QWERTY-UK", "gb", ""},    {"QWERTY-US-INTL", "us", "intl"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.layout);
        const auto keyboard = test::XkbLayout::load(QString::fromLatin1(n.file), QString::fromLatin1(n.variant));
        if (!keyboard)
            GTEST_SKIP() << "no xkeyboard-config description of " << n.file;
        const QSet<char32_t> typeable = keyboard->typeable();
        for (const char* code : {"fr", "en", "de"}) {
            const QString language = QString::fromLatin1(code);
            QString missing;
            for (const GeneratedLesson& lesson :
                 make_layout_course(*find_layout(QString::fromUtf8(n.layout)), language, words_of(language)))
                for (const char32_t ch : parse(lesson).text.toUcs4())
                    if (ch != U'\n' && !typeable.contains(ch) && !missing.contains(shown(ch)))
                        missing += shown(ch);
            EXPECT_EQ(missing.toStdString(), "") << code;
        }
    }
}

}  // namespace
}  // namespace clavora
