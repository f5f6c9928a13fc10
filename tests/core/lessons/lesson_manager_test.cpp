/*
 * Runs the lesson manager against real files in a temporary folder and checks both what it returns
 * and the bytes it leaves on disk. A test lays out a lessons folder, and for imports an outside
 * folder next to it, with raw bytes, then lists, imports or asks for a course, and compares names,
 * order and stored content. Files are written before the call that should see them, because
 * listings and courses look at the disk when asked, not when the manager is built. The last test
 * stands apart and feeds single bytes to the Windows-1252 decoder.
 */
#include "core/app_paths.h"

#include "support/console_capture.h"
#include "core/config.h"
#include "core/lessons/builtin_courses.h"
#include "core/lessons/lesson_manager.h"
#include "core/lessons/layout_course.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace clavora {
namespace {

// Gives each test its own pair of sibling folders, one the manager works in and one that holds
// import sources, so a stray write in the first is easy to spot.
class LessonManagerTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the bodies can rely on both
    // folders being there.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        lessons = tmp.filePath(QStringLiteral("lessons"));
        outside = tmp.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(lessons));
        ASSERT_TRUE(QDir().mkpath(outside));
    }
    // Replaces an existing file, since WriteOnly truncates. QFile closes at the end of the
    // function, so the size and time on disk are final before the test goes on. A failed ASSERT
    // leaves just this helper, not the calling test.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    // Opens without the Text flag, so line ends are compared byte for byte. It returns a value,
    // which rules out ASSERT: a file that cannot be opened is reported and reads as empty.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }
    QString in_lessons(const char* name) const { return lessons + u'/' + QString::fromUtf8(name); }
    QString in_outside(const char* name) const { return outside + u'/' + QString::fromUtf8(name); }
    // Keeps the order of the listing, so that comparing with an expected list checks the sorting
    // too.
    static QStringList names(const std::vector<Lesson>& all)
    {
        QStringList out;
        for (const Lesson& l : all)
            out << l.name;
        return out;
    }

    // Owns the whole tree and deletes it when the fixture is destroyed; the two paths below lie
    // inside it.
    QTemporaryDir tmp;
    QString lessons;
    QString outside;
};

// Five files share order 3 with the built-in "Rangée haute", so their names alone decide: R (52
// hex), Z (5A), a (61), é (E9), U+FFFD, U+1F600. A sort in a human alphabet would put abc before
// Zèbre.
TEST_F(LessonManagerTest, ListsTxtFilesSortedByOrderThenCodePoints)
{
    const Config cfg(tmp.filePath(QStringLiteral("app")));  // writes the ten built-in lessons
    const QString dir = cfg.lessons_dir();
    write(dir + QStringLiteral("/notes.txt"), "just text");
    write(dir + QStringLiteral("/b.txt"), "# Leçon 3 - ébène\nx");
    write(dir + QStringLiteral("/c.txt"), "# Leçon 3 - abc\nx");
    write(dir + QStringLiteral("/d.txt"), "# Leçon 3 - Zèbre\nx");
    // This pair tells code points from UTF-16 units: U+1F600 is stored as a surrogate pair
    // starting with D83D, which is below FFFD, so comparing units would swap the two.
    write(dir + QStringLiteral("/e.txt"), QByteArray("# Leçon 3 - \xef\xbf\xbd\nx"));      // U+FFFD
    write(dir + QStringLiteral("/f.txt"), QByteArray("# Leçon 3 - \xf0\x9f\x98\x80\nx"));  // U+1F600
    // Order 0 would put this file and the next one at the top if they were listed. Their absence
    // from the expected names shows that the match on .txt is case-sensitive.
    write(dir + QStringLiteral("/upper.TXT"), "# Leçon 0 - upper");
    write(dir + QStringLiteral("/readme.md"), "# Leçon 0 - md");
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/folder.txt")));  // cannot be read: skipped

    const std::vector<Lesson> all = LessonManager(dir).get_all();
    const QStringList got = names(all);
    const QStringList expected{QStringLiteral("Rangée de base : index"),
                               QStringLiteral("Rangée de base complète"),
                               QStringLiteral("Rangée haute"),
                               QStringLiteral("Zèbre"),
                               QStringLiteral("abc"),
                               QStringLiteral("ébène"),
                               QString(QChar(0xFFFD)),
                               QStringLiteral("😀"),
                               QStringLiteral("Rangée basse"),
                               QStringLiteral("Mots courants"),
                               QStringLiteral("Phrases simples"),
                               QStringLiteral("Chiffres et ponctuation"),
                               QStringLiteral("Texte suivi"),
                               QStringLiteral("Vitesse avancée"),
                               QStringLiteral("Symboles de programmation"),
                               QStringLiteral("notes")};
    EXPECT_EQ(got, expected) << got.join(u'|').toStdString();
    // Without a header line the order falls back to 999, which places the file after the numbered
    // lessons, and the name comes from the file name.
    EXPECT_EQ(all.back().order, 999);
    EXPECT_EQ(all.back().description, QString());
    EXPECT_EQ(all.back().filename, QStringLiteral("notes.txt"));
}

TEST_F(LessonManagerTest, ConstructionReadsNothing)
{
    // The folder may not even exist yet; listing it then gives nothing.
    const LessonManager mgr(tmp.filePath(QStringLiteral("absent")));
    EXPECT_TRUE(mgr.get_all().empty());
}

TEST_F(LessonManagerTest, UnreadableLessonIsSkipped)
{
    write(in_lessons("ok.txt"), "x");
    write(in_lessons("locked.txt"), "y");
    ASSERT_TRUE(QFile::setPermissions(in_lessons("locked.txt"), QFileDevice::Permissions()));
    // Tries the real open instead of asking who runs the test: where the file still opens, the
    // case cannot be built and the test is skipped.
    QFile probe(in_lessons("locked.txt"));
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running as root: permissions are not enforced";
    EXPECT_EQ(names(LessonManager(lessons).get_all()), QStringList{QStringLiteral("ok")});
}

// The name returned is the lesson's title: from the header if there is one, as with "Mine",
// otherwise from the file name. In the first case 80 becomes € (E2 82 AC) and E9 becomes é (C3
// A9), while both CR LF and a lone CR end up as one LF. In the second, the byte 81 sends the whole
// file to a plain mapping where each byte is its own code point, giving C2 81 and C3 A9.
TEST_F(LessonManagerTest, ImportDecodesConvertsAndNamesTheCopy)
{
    struct Case {
        const char* source;
        QByteArray bytes;
        QByteArray stored;  // with LF line ends
        const char* name;
    } cases[] = {
        {"euro.txt", "5 \x80 caf\xe9\r\nline\rend", "5 \xe2\x82\xac caf\xc3\xa9\nline\nend", "euro"},  // Windows-1252
        {"latin.txt", "\x81\xe9", "\xc2\x81\xc3\xa9", "latin"},  // 81 has no Windows-1252 character
        {"bom.txt", "\xef\xbb\xbf# Le\xc3\xa7on 4 - Mine\n\xc3\xa9", "# Le\xc3\xa7on 4 - Mine\n\xc3\xa9", "Mine"},
        {"_.txt", "x", "x", "_"},  // empty name: the source's base name
    };
    const LessonManager mgr(lessons);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        write(in_outside(c.source), c.bytes);
        EXPECT_EQ(mgr.import_txt(in_outside(c.source)), QString::fromUtf8(c.name));
        // The table is written with LF, so the expected bytes go through with_line_ends before
        // they are compared with the file.
        EXPECT_EQ(read(in_lessons(c.source)), with_line_ends(c.stored));
    }
    // Reads the copy back as a lesson; with no header, the first line belongs to the text.
    EXPECT_EQ(Lesson(in_lessons("euro.txt")).text, QStringLiteral("5 € café\nline\nend"));
}

// notes.txt and notes_1.txt are taken, so the copy becomes notes_2.txt, and its title shows the
// underscore as a space. Importing the same source again gives notes_3.txt: equal content is not
// merged, hence four lessons at the end.
TEST_F(LessonManagerTest, ImportNeverOverwrites)
{
    write(in_lessons("notes.txt"), "first");
    write(in_lessons("notes_1.txt"), "second");
    write(in_outside("notes.txt"), "third");
    const LessonManager mgr(lessons);
    EXPECT_EQ(mgr.import_txt(in_outside("notes.txt")), QStringLiteral("notes 2"));
    EXPECT_EQ(read(in_lessons("notes_2.txt")), QByteArray("third"));
    EXPECT_EQ(read(in_lessons("notes.txt")), QByteArray("first"));
    EXPECT_EQ(mgr.import_txt(in_outside("notes.txt")), QStringLiteral("notes 3"));
    EXPECT_EQ(mgr.get_all().size(), 4u);
}

// Listings match .txt in lower case, so a copy that kept .md or .TXT would vanish from the page.
// The three titles come back in code point order because they share the fallback order.
TEST_F(LessonManagerTest, ImportedFileIsAlwaysListed)
{
    write(in_outside("story.md"), "once");
    write(in_outside("LOUD.TXT"), "upon");
    const LessonManager mgr(lessons);
    EXPECT_EQ(mgr.import_txt(in_outside("story.md")), QStringLiteral("story"));
    EXPECT_EQ(mgr.import_txt(in_outside("LOUD.TXT")), QStringLiteral("LOUD"));
    // A trailing dot is an empty extension, not part of the name.
    write(in_outside("memo."), "there");
    EXPECT_EQ(mgr.import_txt(in_outside("memo.")), QStringLiteral("memo"));
    EXPECT_TRUE(QFile::exists(in_lessons("story.txt")));
    EXPECT_TRUE(QFile::exists(in_lessons("memo.txt")));
    EXPECT_EQ(names(mgr.get_all()),
              (QStringList{QStringLiteral("LOUD"), QStringLiteral("memo"), QStringLiteral("story")}));
}

// A visit to the lessons page lists the folder again: only files whose size
// or modification time changed are read again, new ones appear, deleted ones go.
TEST_F(LessonManagerTest, ListingsReadOnlyWhatChanged)
{
    write(in_lessons("a.txt"), "# Leçon 1 - Avant\nabc");
    write(in_lessons("b.txt"), "# Leçon 2 - Deux\ndef");
    const auto stamp = [&](const char* name) {
        QFile f(in_lessons(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.fileTime(QFileDevice::FileModificationTime);
    };
    // ReadWrite matters here: WriteOnly would empty the file before its time is set.
    const auto set_stamp = [&](const char* name, const QDateTime& when) {
        QFile f(in_lessons(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // A time the file system keeps exactly (whole seconds).
    const QDateTime was = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 60);
    // Pins the time before the first listing, so the later rewrite can be given exactly the same
    // one.
    set_stamp("a.txt", was);
    // One manager serves all the listings of this test, since the subject is what a later listing
    // keeps from an earlier one.
    const LessonManager mgr(lessons);
    ASSERT_EQ(names(mgr.get_all()), (QStringList{QStringLiteral("Avant"), QStringLiteral("Deux")}));
    // Same size, same time: the listing keeps what it read.
    write(in_lessons("a.txt"), "# Leçon 1 - Apres\nabc");
    // "Avant" and "Apres" both take five bytes, so the size is unchanged; putting the old time
    // back removes the other sign of a change.
    set_stamp("a.txt", was);
    // The file already says "Apres" on disk. Getting the old title is the proof that it was not
    // read again.
    EXPECT_EQ(names(mgr.get_all()).front(), QStringLiteral("Avant"));
    // A new time, a new size, a new file, a file gone.
    set_stamp("a.txt", was.addSecs(5));
    write(in_lessons("c.txt"), "# Leçon 3 - Trois\nghi");
    ASSERT_TRUE(QFile::remove(in_lessons("b.txt")));
    EXPECT_EQ(names(mgr.get_all()), (QStringList{QStringLiteral("Apres"), QStringLiteral("Trois")}));
    write(in_lessons("c.txt"), "# Leçon 3 - Trois et plus\nghi");
    // The file grows, but its time moves backwards. A check that looked just for a newer time
    // would miss this change.
    set_stamp("c.txt", stamp("c.txt").addSecs(-5));
    EXPECT_EQ(names(mgr.get_all()).back(), QStringLiteral("Trois et plus"));
}

// The import says what went wrong with the chosen file, names it, and
// leaves the library as it was.
TEST_F(LessonManagerTest, RefusedSourcesSayWhyAndWriteNothing)
{
    const LessonManager mgr(lessons);
    // One byte over the limit, the smallest size that must be refused.
    write(in_outside("huge.txt"), QByteArray(MAX_LESSON_BYTES + 1, 'a'));
    // The length is given because the data holds NUL bytes: without it the array would stop at the
    // first one, after eight bytes.
    write(in_outside("photo.txt"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {in_outside("absent.txt"), "Ce fichier n'existe pas (ou plus)."},
        {outside, "C'est un dossier : choisissez un fichier texte."},
        {in_outside("huge.txt"), "Le fichier est trop grand : une leçon fait au plus 2 Mo."},
        {in_outside("photo.txt"), "Ce fichier n'est pas un texte : enregistrez-le en texte brut (.txt)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            mgr.import_txt(c.path);
            // Reached when the import returns normally; without this line a source accepted by
            // mistake would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // rfind with position 0 can match just at the start, so this checks that the message
            // begins with the reason. The path may stand anywhere in it.
            EXPECT_EQ(what.rfind(c.says, 0), 0u) << what;
            EXPECT_NE(what.find(QDir::toNativeSeparators(c.path).toStdString()), std::string::npos) << what;
        }
    }
    EXPECT_TRUE(QDir(lessons).isEmpty());
}

TEST_F(LessonManagerTest, Utf16TextsWithTheirMarkAreImported)
{
    const QString text = QStringLiteral("# Leçon 4 - Été\nçà");
    // Builds UTF-16 little-endian by hand: the mark FF FE, then each unit with its low byte first,
    // so ç (00E7) is written as E7 00.
    QByteArray le("\xFF\xFE");
    for (QChar ch : text)
        le += char(ch.unicode() & 0xFF), le += char(ch.unicode() >> 8);
    write(in_outside("notepad.txt"), le);
    const LessonManager mgr(lessons);
    EXPECT_EQ(mgr.import_txt(in_outside("notepad.txt")), QStringLiteral("Été"));
    EXPECT_EQ(Lesson(in_lessons("notepad.txt")).text, QStringLiteral("çà"));
}

// A named pipe used to freeze the lessons page for good, a link to /dev/zero
// was read until memory ran out, a huge file cost a gigabyte: only regular
// files (links followed to one) up to the size limit are read, and a file over
// it is named in one console line.
TEST_F(LessonManagerTest, OnlyRegularFilesWithinTheSizeLimitAreListed)
{
    write(in_lessons("kept.txt"), "# Leçon 1 - Gardée\nabc");
    write(in_outside("target.txt"), "# Leçon 2 - Par un lien\ndef");
    // Nothing ever writes to this pipe, so a blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(in_lessons("pipe.txt")).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), in_lessons("zero.txt")));
    ASSERT_TRUE(QFile::link(in_outside("target.txt"), in_lessons("link.txt")));
    ASSERT_TRUE(QFile::link(in_outside("absent.txt"), in_lessons("dangling.txt")));
    ASSERT_TRUE(QDir().mkpath(in_lessons("folder.txt")));
    // The text alone fills the limit, so the header line pushes the file over it. The next file
    // stays eight bytes under and must be listed.
    write(in_lessons("big.txt"), "# Leçon 3 - Trop grande\n" + QByteArray(MAX_LESSON_BYTES, 'a'));
    write(in_lessons("limit.txt"), QByteArray(MAX_LESSON_BYTES - 8, 'b'));

    // The capture has to start before the listing, which is what prints the line checked below.
    clavora::testing::capture_stdout();
    const std::vector<Lesson> all = LessonManager(lessons).get_all();
    const std::string console = clavora::testing::captured_stdout();

    EXPECT_EQ(names(all),
              (QStringList{QStringLiteral("Gardée"), QStringLiteral("Par un lien"), QStringLiteral("limit")}));
    // An exact comparison: the pipe, the device, the dangling link and the folder are skipped
    // without a word, and just the oversized file is reported.
    EXPECT_EQ(console, "[lessons] skipped big.txt: larger than 2 MB\n");
    // The constructor refuses these files by itself, so code that opens a lesson without going
    // through a listing is covered too.
    EXPECT_THROW(Lesson(in_lessons("big.txt")), std::runtime_error);
    EXPECT_THROW(Lesson(in_lessons("pipe.txt")), std::runtime_error);
}

// A name the system holds in another encoding still lists, with the
// replacement character; a line break in a name shows as a space.
TEST_F(LessonManagerTest, OddFileNamesAreListedReadably)
{
    // The byte E9 alone is not valid UTF-8. QFile encodes its names from a QString and could not
    // be relied on to produce it, so the file is created with the system call.
    const QByteArray latin1_name = QFile::encodeName(lessons) + "/caf\xe9.txt";
    const int fd = ::open(latin1_name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "du texte", 8), 8);
    ::close(fd);
    write(in_lessons("two\nlines.txt"), "encore");

    const std::vector<Lesson> all = LessonManager(lessons).get_all();
    ASSERT_EQ(all.size(), 2u);
    QStringList shown = names(all);
    // Sorted again because this test is about how names are shown, not about their order.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("caf\uFFFD"), QStringLiteral("two lines")}));
    for (const Lesson& l : all) {
        // A text that is not empty proves the file was really opened, although its shown name can
        // no longer be turned back into the bytes on disk.
        EXPECT_FALSE(l.text.isEmpty()) << l.filename.toStdString();
        if (l.name == u"two lines") {
            // Only the title is tidied; the file name keeps its line break.
            EXPECT_EQ(l.filename, QStringLiteral("two\nlines.txt"));
        }
    }
}

// A Latin-1 source within the limit can grow past it once stored as UTF-8:
// the copy cannot be read back, so it is removed and the error says so.
TEST_F(LessonManagerTest, ImportWhoseCopyCannotBeReadLeavesNothingBehind)
{
    // Each E9 byte takes two bytes in UTF-8, so the copy is about 2 × (limit / 2 + 16), some 32
    // bytes over the limit, while the source is far below it.
    write(in_outside("accents.txt"), QByteArray(MAX_LESSON_BYTES / 2 + 16, '\xe9'));
    const LessonManager mgr(lessons);
    try {
        mgr.import_txt(in_outside("accents.txt"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("accents.txt"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("retirée"), std::string::npos) << e.what();
    }
    // The failure message lists hidden entries as well, to show what was left behind.
    EXPECT_TRUE(QDir(lessons).isEmpty())
        << QDir(lessons).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u',').toStdString();
    EXPECT_TRUE(mgr.get_all().empty());
}

TEST_F(LessonManagerTest, ImportRefusesPipesAndOversizedSources)
{
    // As with listings, a blocking open of this pipe would never return, so the refusal must come
    // before any such open.
    ASSERT_EQ(mkfifo(QFile::encodeName(in_outside("pipe.txt")).constData(), 0644), 0);
    write(in_outside("huge.txt"), QByteArray(MAX_LESSON_BYTES + 1, 'x'));
    const LessonManager mgr(lessons);
    for (const char* name : {"pipe.txt", "huge.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(mgr.import_txt(in_outside(name)), std::runtime_error);
    }
    EXPECT_TRUE(QDir(lessons).isEmpty());
}

TEST_F(LessonManagerTest, CourseIsWrittenIntoItsFolderOnFirstUseAndListedWithTheImports)
{
    const Config cfg(tmp.filePath(QStringLiteral("app")));  // the French course
    const QString dir = cfg.lessons_dir();
    write(dir + QStringLiteral("/notes.txt"), "just text");
    const LessonManager mgr(dir);
    // Building the manager must not create the folder; get_course below does.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/de")));  // nothing before its first use

    const std::vector<Lesson> course = mgr.get_course(QStringLiteral("de"));
    // Ten course lessons and the one import.
    ASSERT_EQ(course.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const BuiltinLesson& builtin = COURSE_DE[std::size_t(i)];
        EXPECT_EQ(course[std::size_t(i)].filename, QString::fromUtf8(builtin.filename));
        EXPECT_EQ(course[std::size_t(i)].order, i + 1);
        // Compared with the built-in text after to_native_text, so the check follows the line ends
        // of the platform.
        EXPECT_EQ(read(dir + QStringLiteral("/de/") + QString::fromUtf8(builtin.filename)),
                  to_native_text(QString::fromUtf8(builtin.content)));
    }
    EXPECT_EQ(course.front().name, QStringLiteral("Grundreihe: Zeigefinger"));
    EXPECT_EQ(course.back().filename, QStringLiteral("notes.txt"));  // the learner's import, last

    // The French course and the imports stay where they were.
    const std::vector<Lesson> french = mgr.get_course(QStringLiteral("fr"));
    // The French lessons lie directly in the lessons folder, which makes this list equal to
    // get_all. It still has eleven entries although the German folder now exists beside them, so
    // subfolders are not walked.
    ASSERT_EQ(french.size(), 11u);
    EXPECT_EQ(french.front().filename, QStringLiteral("01_rangee_base_index.txt"));
    EXPECT_EQ(names(french), names(mgr.get_all()));
    // An unknown code is no error: it falls back to the lessons folder itself.
    EXPECT_EQ(names(mgr.get_course(QStringLiteral("xx"))), names(french));  // no such course
}

TEST_F(LessonManagerTest, CourseNeverReplacesTheLearnersFilesAndRestoresDeletedOnes)
{
    const LessonManager mgr(lessons);
    // install_course returns an error or nothing, so an empty result means success. The edit and
    // the deletion below need the files it has just written.
    ASSERT_FALSE(mgr.install_course(QStringLiteral("es")).has_value());
    const QString first = lessons + QStringLiteral("/es/") + QString::fromUtf8(COURSE_ES[0].filename);
    const QString second = lessons + QStringLiteral("/es/") + QString::fromUtf8(COURSE_ES[1].filename);
    write(first, "# Leçon 1 - Mi versión\nasdf");
    ASSERT_TRUE(QFile::remove(second));

    // Asking for the course installs it again: the missing file is written, the one that exists is
    // left as it is.
    const std::vector<Lesson> course = mgr.get_course(QStringLiteral("es"));
    ASSERT_EQ(course.size(), 10u);
    EXPECT_EQ(course[0].name, QStringLiteral("Mi versión"));
    EXPECT_EQ(read(first), QByteArray("# Leçon 1 - Mi versión\nasdf"));
    EXPECT_EQ(read(second), to_native_text(QString::fromUtf8(COURSE_ES[1].content)));
    EXPECT_EQ(QDir(lessons + QStringLiteral("/es")).entryList(QDir::Files).size(), 10);  // no temporary left
}

TEST_F(LessonManagerTest, CourseThatCannotBeWrittenIsStillOffered)
{
    // A plain file with the course's name makes it impossible to create the folder.
    write(lessons + QStringLiteral("/it"), "a file where the folder should be");
    const LessonManager mgr(lessons);
    EXPECT_TRUE(mgr.install_course(QStringLiteral("it")).has_value());
    // Inside namespace clavora, testing means clavora::testing, the project's capture helpers, not
    // the GoogleTest namespace.
    testing::capture_stdout();
    const std::vector<Lesson> course = mgr.get_course(QStringLiteral("it"));
    const std::string console = testing::captured_stdout();
    ASSERT_EQ(course.size(), 10u);
    EXPECT_EQ(course[4].filename, QString::fromUtf8(COURSE_IT[4].filename));
    // With no folder to read from, a lesson with text shows that the built-in content is served
    // directly.
    EXPECT_FALSE(course[4].text.isEmpty());
    EXPECT_NE(console.find("[lessons]"), std::string::npos) << console;
    // The file in the way is the learner's and must survive the failed installation.
    EXPECT_EQ(read(lessons + QStringLiteral("/it")), QByteArray("a file where the folder should be"));
}

TEST_F(LessonManagerTest, ImportKeepsTheNamesOfCourseLessonsFree)
{
    // Progress is kept per file name: an import must not share one with a course lesson.
    const QString name = QString::fromUtf8(COURSE_NL[2].filename);
    // The Dutch course has not been installed in this folder, so the name is held back because it
    // belongs to a course, not because a file is in the way.
    write(outside + u'/' + name, "mijn eigen tekst");
    const LessonManager mgr(lessons);
    mgr.import_txt(outside + u'/' + name);
    EXPECT_FALSE(QFileInfo::exists(lessons + u'/' + name));
    EXPECT_TRUE(QFileInfo::exists(lessons + u'/' + file_stem(name) + QStringLiteral("_1.txt")));
    // Nor with a lesson of a course made for a layout.
    write(outside + QStringLiteral("/de-qwertz-03.txt"), "mein Text");
    mgr.import_txt(outside + QStringLiteral("/de-qwertz-03.txt"));
    EXPECT_FALSE(QFileInfo::exists(lessons + QStringLiteral("/de-qwertz-03.txt")));
    EXPECT_TRUE(QFileInfo::exists(lessons + QStringLiteral("/de-qwertz-03_1.txt")));
    // The suffix takes the copy out of the reserved pattern, so it cannot be mistaken for a
    // generated lesson.
    EXPECT_FALSE(is_layout_course_file(QStringLiteral("de-qwertz-03_1.txt")));
    EXPECT_FALSE(is_layout_course_file(QStringLiteral("xx-qwertz-03.txt")));
    // The layout part may contain hyphens itself: this is language fr, layout qwertz-ch-fr, lesson
    // 12.
    EXPECT_TRUE(is_layout_course_file(QStringLiteral("fr-qwertz-ch-fr-12.txt")));
}

// The course made for a layout: written into its own folder on first use,
// listed before the learner's imports, the learner's edits kept, and the
// same files as the generator makes.
TEST_F(LessonManagerTest, LayoutCourseIsWrittenIntoItsOwnFolderAndKeepsTheLearnersEdits)
{
    LessonManager mgr(lessons);
    // Must come before the first layout_course call, since the lessons are generated from these
    // word lists.
    mgr.set_words_dir(QStringLiteral(CLAVORA_BUILD_DIR "/data/words"));
    write(lessons + QStringLiteral("/notes.txt"), "just text");
    // Held by reference and still used after get_course below, so asking for the course must not
    // invalidate the generated list.
    const std::vector<GeneratedLesson>& made = mgr.layout_course(QStringLiteral("fr-bepo"));
    ASSERT_GT(made.size(), 15u);
    EXPECT_FALSE(QFileInfo::exists(lessons + QStringLiteral("/fr-bepo")));  // nothing written before it is shown

    std::vector<Lesson> course = mgr.get_course(QStringLiteral("fr-bepo"));
    ASSERT_EQ(course.size(), made.size() + 1);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(course[i].filename, made[i].filename);
        EXPECT_EQ(read(lessons + QStringLiteral("/fr-bepo/") + made[i].filename), to_native_text(made[i].content));
    }
    EXPECT_EQ(course.front().filename, QStringLiteral("fr-bepo-01.txt"));
    EXPECT_EQ(course.front().name, QStringLiteral("Rangée de base : e t"));
    EXPECT_EQ(course.back().filename, QStringLiteral("notes.txt"));

    // An edited lesson stays the learner's; a deleted one comes back.
    const QString first = lessons + QStringLiteral("/fr-bepo/fr-bepo-01.txt");
    write(first, "# Leçon 1 - Ma version\net et");
    ASSERT_TRUE(QFile::remove(lessons + QStringLiteral("/fr-bepo/fr-bepo-02.txt")));
    // Edit and deletion are checked in one call: the first lesson must keep its new title while
    // the second is written again.
    course = mgr.get_course(QStringLiteral("fr-bepo"));
    EXPECT_EQ(course.front().name, QStringLiteral("Ma version"));
    EXPECT_TRUE(QFileInfo::exists(lessons + QStringLiteral("/fr-bepo/fr-bepo-02.txt")));

    // Another layout's course has a folder and files of its own; a name that
    // is no course lists the lessons folder.
    EXPECT_EQ(mgr.get_course(QStringLiteral("fr-azerty")).front().filename, QStringLiteral("fr-azerty-01.txt"));
    EXPECT_TRUE(QFileInfo::exists(lessons + QStringLiteral("/fr-azerty/fr-azerty-01.txt")));
    // A known language with an unknown layout falls back to the lessons folder; below, an unknown
    // language gives an empty course instead of an error.
    EXPECT_EQ(names(mgr.get_course(QStringLiteral("fr-klingon"))), names(mgr.get_all()));
    EXPECT_TRUE(mgr.layout_course(QStringLiteral("xx-azerty")).empty());
}

TEST(Windows1252, EveryByteDecodesOrIsRefused)
{
    // These five bytes have no character in Windows-1252. The decoder returns nothing for them,
    // which is what lets an import choose another decoding.
    const QByteArray refused[] = {"\x81", "\x8d", "\x8f", "\x90", "\x9d"};
    for (const QByteArray& b : refused)
        EXPECT_FALSE(decode_windows_1252(b).has_value()) << b.toHex().toStdString();
    // The samples include both ends of the two upper ranges: 80 and 9F, where the characters
    // differ from Latin-1, and A0 and FF, where the byte is its own code point.
    struct {
        char byte;
        char16_t expected;
    } samples[] = {{'\x80', 0x20AC}, {'\x8a', 0x0160}, {'\x92', 0x2019}, {'\x96', 0x2013}, {'\x9f', 0x0178},
                   {'\xa0', 0x00A0}, {'\xe9', 0x00E9}, {'\xff', 0x00FF}, {'A', u'A'}};
    for (const auto& s : samples) {
        const auto text = decode_windows_1252(QByteArray(1, s.byte));
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, QString(QChar(s.expected)));
    }
}

}  // namespace
}  // namespace clavora
