#include "core/lessons/builtin_courses.h"
#include "core/lessons/lesson.h"
#include "core/practice/keyboard_layouts.h"
#include "support/xkb_symbols.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <optional>

namespace clavora {
namespace {

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

Lesson parse(const BuiltinCourse& course, const BuiltinLesson& lesson)
{
    return Lesson::from_content(QStringLiteral("/lessons/") + course_subfolder(course) + u'/' + utf8(lesson.filename),
                                utf8(lesson.content));
}

TEST(BuiltinCourses, OneCoursePerInterfaceLanguageFrenchFirst)
{
    const QStringList codes{QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("it"),
                            QStringLiteral("es"), QStringLiteral("de"), QStringLiteral("nl"),
                            QStringLiteral("lb"), QStringLiteral("oc"), QStringLiteral("co")};
    ASSERT_EQ(BUILTIN_COURSES.size(), std::size_t(codes.size()));
    for (std::size_t i = 0; i < BUILTIN_COURSES.size(); ++i) {
        EXPECT_EQ(utf8(BUILTIN_COURSES[i].code), codes[qsizetype(i)]);
        EXPECT_EQ(find_builtin_course(codes[qsizetype(i)]), &BUILTIN_COURSES[i]);
    }
    EXPECT_EQ(BUILTIN_COURSES[0].lessons, &BUILTIN_LESSONS);  // the French ten, untouched
    EXPECT_TRUE(course_subfolder(BUILTIN_COURSES[0]).isEmpty());
    EXPECT_EQ(course_subfolder(*find_builtin_course(QStringLiteral("de"))), QStringLiteral("de"));
    EXPECT_EQ(find_builtin_course(QStringLiteral("system")), nullptr);
}

// Every course file: the French header lines, one empty line, a body; file
// names that never meet across courses (progress is kept per file name).
TEST(BuiltinCourses, FilesHaveTheLessonHeaderAndTheirOwnNames)
{
    QSet<QString> seen;
    for (const BuiltinCourse& course : BUILTIN_COURSES) {
        const bool french = course_subfolder(course).isEmpty();
        const QRegularExpression file_name(french ? QStringLiteral("^\\d\\d_[a-z_]+\\.txt$")
                                                  : QStringLiteral("^%1_\\d\\d_[a-z_]+\\.txt$").arg(utf8(course.code)));
        for (std::size_t i = 0; i < course.lessons->size(); ++i) {
            const BuiltinLesson& builtin = (*course.lessons)[i];
            const int number = int(i) + 1;
            SCOPED_TRACE(builtin.filename);
            const QString name = utf8(builtin.filename);
            EXPECT_TRUE(file_name.match(name).hasMatch());
            EXPECT_FALSE(seen.contains(name));
            seen.insert(name);
            EXPECT_TRUE(is_builtin_lesson_file(name));
            if (!french) {
                EXPECT_TRUE(
                    name.startsWith(QStringLiteral("%1_%2_").arg(utf8(course.code)).arg(number, 2, 10, QChar(u'0'))));
            }

            const QString content = utf8(builtin.content);
            ASSERT_TRUE(content.endsWith(u'\n'));
            EXPECT_FALSE(content.contains(u'\r'));
            const QStringList lines = content.split(u'\n');
            ASSERT_GE(lines.size(), 6);
            const Lesson lesson = parse(course, builtin);
            EXPECT_EQ(lines[0], QStringLiteral("# Leçon %1 - %2").arg(number).arg(lesson.name));
            EXPECT_EQ(lines[1], QStringLiteral("# Ordre suggéré : %1").arg(number));
            EXPECT_EQ(lines[2], QStringLiteral("# Description : %1").arg(lesson.description));
            EXPECT_EQ(lines[3], QString());
            EXPECT_FALSE(lines[4].trimmed().isEmpty());
            EXPECT_EQ(lesson.order, number);
            EXPECT_FALSE(lesson.name.isEmpty());
            EXPECT_FALSE(lesson.description.isEmpty());
            EXPECT_FALSE(lesson.text.isEmpty());
            for (const QString& line : lines)
                EXPECT_FALSE(line.endsWith(u' ') || line.endsWith(u'\t'))
                    << "a space at the end of a line: " << line.toStdString();
        }
    }
    EXPECT_FALSE(is_builtin_lesson_file(QStringLiteral("notes.txt")));
}

TEST(BuiltinCourses, NoTwoLessonsOfACourseAreTheSameText)
{
    for (const BuiltinCourse& course : BUILTIN_COURSES) {
        SCOPED_TRACE(course.code);
        QSet<QString> texts;
        for (const BuiltinLesson& builtin : *course.lessons)
            texts.insert(parse(course, builtin).text);
        EXPECT_EQ(texts.size(), qsizetype(course.lessons->size()));
    }
}

// What a course asks of its keyboard, read from the layout table: every
// character typeable (with Shift, AltGr or a dead key), and the first two
// lessons on the home row alone.
class CourseOnItsLayout : public ::testing::TestWithParam<std::size_t> {
protected:
    const BuiltinCourse& course() const { return BUILTIN_COURSES[GetParam()]; }
    const LayoutEntry& layout() const
    {
        const LayoutEntry* entry = find_layout(utf8(course().layout));
        EXPECT_NE(entry, nullptr) << course().layout;
        return entry ? *entry : LAYOUTS.front();
    }
    // The keys `ch` takes; a line end is typed as a space.
    std::vector<KeyPosition> keys_of(char32_t ch) const { return key_sequence(layout(), ch == U'\n' ? U' ' : ch); }
};

constexpr int HOME_ROW = 2;

TEST_P(CourseOnItsLayout, EveryCharacterCanBeTypedOnTheLayout)
{
    ASSERT_NE(find_layout(utf8(course().layout)), nullptr) << course().layout;
    for (const BuiltinLesson& builtin : *course().lessons) {
        SCOPED_TRACE(builtin.filename);
        QString untypeable;
        for (const char32_t ch : parse(course(), builtin).text.toUcs4())
            if (keys_of(ch).empty() && !untypeable.contains(QString::fromUcs4(&ch, 1)))
                untypeable += QString::fromUcs4(&ch, 1);
        EXPECT_EQ(untypeable, QString()) << course().layout;
    }
}

TEST_P(CourseOnItsLayout, FirstLessonsStayOnTheHomeRow)
{
    // The French ten are kept as they have always been delivered; their second
    // lesson drills the QWERTY home row (asdf jkl;), which AZERTY does not have.
    const std::size_t home_lessons = course_subfolder(course()).isEmpty() ? 1 : 2;
    for (std::size_t i = 0; i < home_lessons; ++i) {
        const BuiltinLesson& builtin = (*course().lessons)[i];
        SCOPED_TRACE(builtin.filename);
        QString off_row;
        for (const char32_t ch : parse(course(), builtin).text.toUcs4()) {
            if (ch == U' ' || ch == U'\n')
                continue;
            const std::vector<KeyPosition> keys = keys_of(ch);
            // One key of the home row, no modifier, no dead key; the first
            // lesson only the four keys of the index fingers.
            const bool ok = keys.size() == 1 && keys[0].row == HOME_ROW
                            && (i > 0 || ch == U'f' || ch == U'g' || ch == U'h' || ch == U'j');
            if (!ok && !off_row.contains(QString::fromUcs4(&ch, 1)))
                off_row += QString::fromUcs4(&ch, 1);
        }
        EXPECT_EQ(off_row, QString()) << course().layout;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltinCourses, CourseOnItsLayout, ::testing::Range(std::size_t(0), BUILTIN_COURSES.size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(BUILTIN_COURSES[info.param].code);
                         });

// The same layouts as xkeyboard-config describes them, the description every
// Linux desktop types with: an independent check of what each course asks of
// its keyboard.
struct XkbName {
    const char* layout;
    const char* file;
    const char* variant;
};
constexpr XkbName XKB_NAMES[] = {
    {"AZERTY", "fr", ""},
    {"QWERTY", "us", ""},
    {"QWERTZ", "de", ""},
    {"QWERTZ-CH-FR", "ch", "fr"},
    {"QWERTY-ES", "es", ""},
    {"QWERTY-IT", "it", ""},
    {"QWERTY-US-INTL", "us", "intl"},
};

class CourseOnLinuxKeyboard : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override
    {
        const XkbName* name = nullptr;
        for (const XkbName& n : XKB_NAMES)
            if (qstrcmp(n.layout, course().layout) == 0)
                name = &n;
        ASSERT_NE(name, nullptr) << course().layout;
        keyboard = test::XkbLayout::load(utf8(name->file), utf8(name->variant));
        if (!keyboard)
            GTEST_SKIP() << "no xkeyboard-config description of " << name->file << " on this system";
    }
    const BuiltinCourse& course() const { return BUILTIN_COURSES[GetParam()]; }

    std::optional<test::XkbLayout> keyboard;
};

// The characters of `text` outside `allowed`, each once; line ends are typed as spaces.
QString outside(const QString& text, const QSet<char32_t>& allowed)
{
    QString out;
    for (const char32_t ch : text.toUcs4()) {
        const QString shown = QString::fromUcs4(&ch, 1);
        if (ch != U'\n' && !allowed.contains(ch) && !out.contains(shown))
            out += shown;
    }
    return out;
}

TEST_P(CourseOnLinuxKeyboard, EveryCharacterCanBeTyped)
{
    const QSet<char32_t> typeable = keyboard->typeable();
    for (const BuiltinLesson& builtin : *course().lessons) {
        SCOPED_TRACE(builtin.filename);
        EXPECT_EQ(outside(parse(course(), builtin).text, typeable), QString()) << course().layout;
    }
}

TEST_P(CourseOnLinuxKeyboard, FirstLessonsStayOnTheHomeRow)
{
    QSet<char32_t> home = keyboard->home_row();
    home.insert(U' ');
    const QSet<char32_t> index_keys{U'f', U'g', U'h', U'j', U' '};
    EXPECT_TRUE(home.contains(index_keys)) << course().layout;
    EXPECT_EQ(outside(parse(course(), (*course().lessons)[0]).text, index_keys), QString());
    // The French ten are kept as they have always been delivered; their second
    // lesson drills the QWERTY home row (asdf jkl;), which AZERTY does not have.
    if (!course_subfolder(course()).isEmpty()) {
        EXPECT_EQ(outside(parse(course(), (*course().lessons)[1]).text, home), QString()) << course().layout;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltinCourses, CourseOnLinuxKeyboard,
                         ::testing::Range(std::size_t(0), BUILTIN_COURSES.size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(BUILTIN_COURSES[info.param].code);
                         });

}  // namespace
}  // namespace clavora
