/*
 * Checks how a lesson is built, both from text in memory and from files on disk. The in-memory
 * tests pass content through parse() to Lesson::from_content, so header lines, line splitting,
 * trimming and counting are exercised without touching a file. The LessonFileTest cases write raw
 * bytes into a temporary folder and construct Lesson from the path, which adds decoding and read
 * errors. Both routes end in the same fields, such as name, description, text and char_count. The
 * table-driven tests set a SCOPED_TRACE for each row, so a failure names the input that caused it.
 */
#include "core/lessons/builtin_lessons.h"
#include "core/lessons/lesson.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace clavora {
namespace {

// The default path matters to the results: content without a title line takes its name from the
// file stem, so "my_first_lesson.txt" gives the "my first lesson" expected by many rows below.
Lesson parse(const QString& content, const QString& path = QStringLiteral("/x/my_first_lesson.txt"))
{
    return Lesson::from_content(path, content);
}

TEST(Lesson, BuiltinLessonsParseToTheirTable)
{
    // Rows are matched to BUILTIN_LESSONS by index, so both tables must keep the same order.
    struct Expected {
        const char* name;
        const char* description;
        int char_count;  // -1: not checked
    } expected[] = {
        {"Rangée de base : index", "Les touches f g h j avec les index", 125},
        {"Rangée de base complète", "asdf et jkl; - les 8 doigts", -1},
        {"Rangée haute", "qwerty et yuiop", -1},
        {"Rangée basse", "zxcv et bnm", 80},
        {"Mots courants", "Les 100 mots les plus fréquents", -1},
        {"Phrases simples", "Premières phrases complètes", -1},
        {"Chiffres et ponctuation", "Les chiffres et la ponctuation courante", -1},
        {"Texte suivi", "Un texte réel à vitesse normale", -1},
        {"Vitesse avancée", "Texte dense pour progresser en vitesse", -1},
        {"Symboles de programmation", "Caractères spéciaux utilisés en code", 198},
    };
    // The bound is written out by hand: a new built-in lesson needs a row above and a larger
    // bound, or it goes unchecked.
    for (int i = 0; i < 10; ++i) {
        const BuiltinLesson& b = BUILTIN_LESSONS[i];
        SCOPED_TRACE(b.filename);
        const Lesson l =
            parse(QString::fromUtf8(b.content), QStringLiteral("/lessons/") + QString::fromUtf8(b.filename));
        EXPECT_EQ(l.filename, QString::fromUtf8(b.filename));
        // Position and order are tied together: index 0 must parse to order 1 and index 9 to order
        // 10.
        EXPECT_EQ(l.order, i + 1);
        EXPECT_EQ(l.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(l.description, QString::fromUtf8(expected[i].description));
        if (expected[i].char_count >= 0) {
            EXPECT_EQ(l.char_count, expected[i].char_count);
        }
        EXPECT_FALSE(l.text.startsWith(u'#'));
    }
    // Index 9 is the programming symbols lesson, where the body itself holds indentation, blank
    // lines and '#' characters that must survive parsing.
    const Lesson code = parse(QString::fromUtf8(BUILTIN_LESSONS[9].content));
    EXPECT_TRUE(code.text.contains(QStringLiteral("    printf(\"Hello, World!\\n\");\n    return 0;")));
    // A '#' in the middle of a line is ordinary text; only a line whose first non-blank character
    // is '#' is dropped.
    EXPECT_TRUE(code.text.endsWith(QStringLiteral("git commit -m \"fix: corrected bug #123\"")));
    EXPECT_TRUE(code.text.contains(QStringLiteral("}\n\ndef calculate")));
}

TEST(Lesson, HeaderLines)
{
    // A title needs "Leçon", a number, a hyphen or en dash, and some text after it; otherwise the
    // whole heading without its '#' becomes the name and the order stays at the fallback 999.
    // Title and order lines both set the order and the later one wins: "Leçon 12" then "Ordre
    // suggéré : 4" gives 4, the reverse gives 12. The order number must directly follow a colon,
    // so "x 12 : 13" gives 13. A number too large for an int is capped at 2147483647.
    struct Case {
        const char* content;
        const char* name;
        int order;
        const char* description;
    } cases[] = {
        {"hello", "my first lesson", 999, ""},
        {"# Leçon 12 – Accents\nabc", "Accents", 12, ""},
        {"# Leçon 12 - Accents\n# Ordre suggéré : 4\nabc", "Accents", 4, ""},
        {"# Ordre suggéré : 4\n# Leçon 12 - X\nabc", "X", 12, ""},
        {"# Leçon Accents\nabc", "Leçon Accents", 999, ""},
        {"# Lesson 3 - Home row\nabc", "Lesson 3 - Home row", 999, ""},
        {"# Ordre: 7\n# Lesson 3 - Home row", "Lesson 3 - Home row", 7, ""},
        {"  # Leçon 2 -   Spaced out  \t", "Spaced out", 2, ""},
        {"# Leçon 5-Tight", "Tight", 5, ""},
        {"# Leçon 5 -", "Leçon 5 -", 999, ""},
        {"# LEÇON 5 - upper case is no title line", "my first lesson", 999, ""},
        {"# Leçon 6 - A # Leçon 9 - B", "A # Leçon 9 - B", 6, ""},
        {"# Ordre suggéré", "my first lesson", 999, ""},
        {"# Ordre suggéré : x 12 : 13", "my first lesson", 13, ""},
        {"# Description : Deux : points  ", "my first lesson", 999, "Deux : points"},
        {"# Description sans deux-points", "my first lesson", 999, "# Description sans deux-points"},
        {"# Description : a\n# Description : b", "my first lesson", 999, "b"},
        {"# Leçon 99999999999 - Big", "Big", 2147483647, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const Lesson l = parse(QString::fromUtf8(c.content));
        EXPECT_EQ(l.name, QString::fromUtf8(c.name));
        EXPECT_EQ(l.order, c.order);
        EXPECT_EQ(l.description, QString::fromUtf8(c.description));
    }
}

TEST(Lesson, BodyLinesAndBoundaries)
{
    // The literal is broken between "\x1c" and "f" because a hex escape swallows the hex digits
    // after it, and "\x1cf" would be read as a single escape.
    struct Case {
        QString content;
        QString text;
    } cases[] = {
        // Comments anywhere, indented or not, never reach the text.
        {QStringLiteral("\n\n   first\n  # indented comment\n#x\n  second  \n\n"), QStringLiteral("first\n  second")},
        // Every line boundary splits; CR LF counts once.
        {QStringLiteral("a\r\nb\rc\vd\fe\x1c"
                        "f\x1d"
                        "g\x1eh")
             + QChar(0x85) + u'i' + QChar(0x2028) + u'j' + QChar(0x2029) + u'k',
         QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk")},
        // A header hidden behind a boundary is still a header.
        {QStringLiteral("abc") + QChar(0x2028) + QStringLiteral("# comment"), QStringLiteral("abc")},
        // Empty lines inside the body stay; those around it go.
        {QStringLiteral("\r\n\r\nx\r\n\r\n\r\ny\r\n\r\n"), QStringLiteral("x\n\n\ny")},
        // Unicode spaces are trimmed at both ends of the text.
        {QChar(0x3000) + QStringLiteral("x") + QChar(0xA0), QStringLiteral("x")},
        {QStringLiteral("# only headers"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        EXPECT_EQ(parse(c.content).text, c.text);
    }
}

TEST(Lesson, CharCountIsInCodePoints)
{
    // Five code points, newline included, but seven UTF-16 units, since the emoji and the clef
    // take a surrogate pair each. QString::size() would give 7.
    const Lesson l = parse(QStringLiteral("a😀é\n𝄞"));
    EXPECT_EQ(l.char_count, 5);
    EXPECT_EQ(code_point_count(QStringLiteral("😀😀")), 2);
    EXPECT_EQ(code_point_count(QString(QChar(0xD800))), 1);  // a lone surrogate is still one unit
}

TEST(Lesson, FileStem)
{
    // The stem ends at the last dot, but only if something other than dots comes before it:
    // "..txt" stays whole while ".a.txt" loses its extension.
    EXPECT_EQ(file_stem(QStringLiteral("notes.txt")), QStringLiteral("notes"));
    EXPECT_EQ(file_stem(QStringLiteral("a.b.txt")), QStringLiteral("a.b"));
    EXPECT_EQ(file_stem(QStringLiteral(".txt")), QStringLiteral(".txt"));
    EXPECT_EQ(file_stem(QStringLiteral("README")), QStringLiteral("README"));
    EXPECT_EQ(file_stem(QStringLiteral("notes.")), QStringLiteral("notes"));
    EXPECT_EQ(file_stem(QStringLiteral("..txt")), QStringLiteral("..txt"));
    EXPECT_EQ(file_stem(QStringLiteral(".a.txt")), QStringLiteral(".a"));
    // Underscores turn into spaces one for one and only the ends are trimmed, so "_a__b_" keeps
    // its two inner spaces.
    EXPECT_EQ(parse(QStringLiteral("x"), QStringLiteral("/l/_a__b_.txt")).name, QStringLiteral("a  b"));
}

class LessonFileTest : public ::testing::Test {
protected:
    // Returns the full path. EXPECT is used because ASSERT macros need a function returning void.
    // The QFile is closed by its destructor before the caller reads the path, and WriteOnly
    // truncates, so a name can be reused.
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(LessonFileTest, EncodingsOfTheFile)
{
    // Bytes that are not valid UTF-8 are read as Latin-1, one character per byte: ED A0 80 becomes
    // U+00ED, U+00A0, U+0080.
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\xef\xbb\xbf# Le\xc3\xa7on 3 - \xc3\x89t\xc3\xa9\n\xc3\xa9t\xc3\xa9", QStringLiteral("été")},  // BOM
        {"caf\xe9", QStringLiteral("café")},                                // Windows-1252 é, read as Latin-1
        {"5 \x80", QStringLiteral("5 ") + QChar(0x80)},                     // the euro byte stays a control
        {"\xc3", QStringLiteral("Ã")},                                      // cut UTF-8 sequence
        {"\xed\xa0\x80", QStringLiteral("í") + QChar(0xA0) + QChar(0x80)},  // encoded surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const Lesson l(write("enc.txt", c.bytes));
        EXPECT_EQ(l.text, c.text);
    }
    // The loop compares only the text. A BOM left in place would sit before the '#' and keep the
    // title from being recognised.
    EXPECT_EQ(Lesson(write("bom.txt", cases[0].bytes)).name, QStringLiteral("Été"));
}

TEST_F(LessonFileTest, ReadFromDiskKeepsPathAndName)
{
    // With no title line the name comes from the file stem, and the CR of each line end must not
    // leak into description or text.
    const QString path = write("07_mine.txt", "# Description : d\r\nbody\r\n");
    const Lesson l(path);
    EXPECT_EQ(l.filepath, path);
    EXPECT_EQ(l.filename, QStringLiteral("07_mine.txt"));
    EXPECT_EQ(l.name, QStringLiteral("07 mine"));
    EXPECT_EQ(l.description, QStringLiteral("d"));
    EXPECT_EQ(l.text, QStringLiteral("body"));
    EXPECT_EQ(l.char_count, 4);
}

TEST_F(LessonFileTest, MissingFileOrFolderThrowsNamingThePath)
{
    // The second path is the folder itself, which exists but cannot be read as a file.
    for (const QString& path : {dir.filePath(QStringLiteral("absent.txt")), dir.path()}) {
        try {
            Lesson l(path);
            // Reached only if the constructor returns. The failure is not fatal, so the other path
            // is still tried.
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path.toStdString()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace clavora
