/*
 * Exercises the settings store against real files in a temporary folder: how defaults, the file's
 * own keys and later writes merge into one ordered table, how damaged or wrongly typed content is
 * handled, and what a failed save leaves behind. Many tests seed config.json with raw bytes,
 * construct a store on that folder, then compare both its getters and the bytes on disk. A second
 * store on the same folder shows what was really saved. Some tests change state of the whole
 * process, such as HOME, the language or the file size limit, and put a value back before the next
 * test.
 */
#include "core/app_paths.h"
#include "core/lessons/builtin_lessons.h"
#include "core/config.h"
#include "core/i18n.h"
#include "support/settings_json.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace clavora {
namespace {

// The check is an EXPECT because gtest's ASSERT macros return without a value and so need a void
// function. When the file cannot be opened, the failure is recorded and an empty array comes back.
QByteArray read_all(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// An ASSERT leaves only this helper, so the calling test runs on after a failure here. The QFile
// is flushed and closed on return, so a store constructed next reads the complete bytes.
void write_all(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The file as a fresh store writes it, with `language` replaced.
QByteArray defaults_file(const char* language = "system")
{
    QByteArray text =
        "{\n"
        "  \"keyboard_layout\": \"AZERTY\",\n"
        "  \"language\": \"" + QByteArray(language) + "\",\n"
        "  \"font_family\": \"Consolas\",\n"
        "  \"font_size\": 14,\n"
        "  \"key_sound\": false,\n"
        "  \"show_vkb\": true,\n"
        "  \"cascade_anim_each_answer\": true,\n"
        "  \"exercise_font_size\": 14,\n"
        "  \"exercise_bg\": \"#16213e\",\n"
        "  \"exercise_text\": \"#eaeaea\",\n"
        "  \"exercise_cursor\": \"#53d8fb\",\n"
        "  \"exercise_correct\": \"#4ecca3\",\n"
        "  \"exercise_wrong\": \"#ff6b6b\",\n"
        "  \"exercise_pending\": \"#8892a4\"\n"
        "}";
    // The literal is written with \n, but the store uses the platform's line ends, and the tests
    // compare byte for byte.
    return with_line_ends(text);
}

class ConfigTest : public ::testing::Test {
protected:
    // The folder is checked before HOME is changed. If no temporary folder could be made, gtest
    // skips the test body, so no test writes to an unintended place.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        old_home = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
    }
    void TearDown() override { qputenv("HOME", old_home); }

    QString app() const { return home.filePath(QStringLiteral("app")); }
    QString config_file() const { return app() + QStringLiteral("/config.json"); }
    // Must run before the Config that is to read the bytes is constructed. The folder is made here
    // because the store has had no chance to create it yet.
    void seed(const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(app()));
        write_all(config_file(), bytes);
    }

    QTemporaryDir home;
    QByteArray old_home;
};

TEST(AppFolder, EachPlatformHasItsOwnPlace)
{
    // Windows uses the application data folder when one is given and the home folder when it is
    // empty, with backslashes turned into slashes. The "/ignored" rows show that the other
    // platforms do not look at that value.
    struct Case {
        Platform platform;
        const char* home;
        const char* appdata;
        const char* expected;
    } cases[] = {
        {Platform::Windows, "C:/Users/ana", "C:/Users/ana/AppData/Roaming", "C:/Users/ana/AppData/Roaming/Clavora"},
        {Platform::Windows, "C:/Users/ana", "", "C:/Users/ana/Clavora"},
        {Platform::Windows, "C:\\Users\\ana", "C:\\Users\\ana\\AppData\\Roaming",
         "C:/Users/ana/AppData/Roaming/Clavora"},
        {Platform::MacOS, "/Users/ana", "/ignored", "/Users/ana/Library/Application Support/Clavora"},
        {Platform::Other, "/home/ana", "/ignored", "/home/ana/.local/share/Clavora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(app_folder_for(c.platform, QString::fromUtf8(c.home), QString::fromUtf8(c.appdata)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(AppFolder, LineEndsFollowThePlatform)
{
    EXPECT_EQ(with_line_ends("a\nb\n", Platform::Windows), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(with_line_ends("a\nb\n", Platform::Other), QByteArray("a\nb\n"));
    // One call does both conversions: "é" becomes two UTF-8 bytes and the line feed becomes \r\n.
    EXPECT_EQ(to_native_text(QStringLiteral("é\n"), Platform::Windows), QByteArray("\xc3\xa9\r\n"));
}

TEST_F(ConfigTest, FirstStartMakesTheFolderAndLessonsButNoSettingsFile)
{
    // No folder is passed, so the store derives its place from HOME, which SetUp has pointed at
    // the temporary folder.
    Config cfg;
    const QString expected = home.path() + QStringLiteral("/.local/share/Clavora");
    EXPECT_EQ(cfg.app_dir(), expected);
    EXPECT_EQ(cfg.data_dir(), expected + QStringLiteral("/data"));
    EXPECT_EQ(cfg.lessons_dir(), expected + QStringLiteral("/lessons"));
    EXPECT_EQ(cfg.config_path(), expected + QStringLiteral("/config.json"));
    EXPECT_TRUE(QFileInfo(cfg.data_dir()).isDir());
    EXPECT_FALSE(QFileInfo::exists(cfg.config_path()));

    const QStringList lessons = QDir(cfg.lessons_dir()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(lessons.size(), 10);
    for (const BuiltinLesson& lesson : BUILTIN_LESSONS) {
        const QString path = cfg.lessons_dir() + u'/' + QString::fromUtf8(lesson.filename);
        EXPECT_EQ(read_all(path), with_line_ends(lesson.content)) << lesson.filename;
    }

    cfg.save();
    EXPECT_EQ(read_all(cfg.config_path()), defaults_file());
}

TEST_F(ConfigTest, DefaultsTableOrderAndValues)
{
    Config cfg(app());
    const test::Json all = test::table_of(cfg);
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(all.begin().key(), "keyboard_layout");
    EXPECT_EQ(cfg.serialized(), defaults_file());
    EXPECT_EQ(all["font_size"], test::Json(14));
    EXPECT_EQ(cfg.get_int("font_size", 0), 14);
    // Asking with both fallbacks and getting each one back shows that the key has no value of its
    // own. The contains check on cfg comes after these reads, so it also shows that reading a key
    // does not insert it.
    EXPECT_TRUE(cfg.get_bool("show_congrats", true));
    EXPECT_FALSE(cfg.get_bool("show_congrats", false));
    EXPECT_FALSE(all.contains("show_congrats"));
    EXPECT_FALSE(cfg.contains("show_congrats"));
}

TEST_F(ConfigTest, FileKeysReplaceDefaultsInPlaceAndUnknownKeysSurvive)
{
    // The file's order differs from the defaults on purpose: "language" stands between two unknown
    // keys, yet has to keep its default place, while "mystery" and "zeta" follow the defaults in
    // file order.
    seed("{\"mystery\": [1, {\"x\": null}], \"language\": \"en\", \"zeta\": \"Feu d'artifice\"}");
    Config cfg(app());
    EXPECT_EQ(cfg.get_string("language", QStringLiteral("system")), QStringLiteral("en"));
    EXPECT_EQ(cfg.get_string("keyboard_layout", QString()), QStringLiteral("AZERTY"));

    cfg.set("keyboard_layout", QStringLiteral("BÉPO"));
    cfg.set("show_congrats", false);
    cfg.set("congrats_anim", "Feu d'artifice");
    cfg.set("show_congrats", true);  // keeps the place of its first storing

    // Built from the defaults in the order the store must keep: known keys changed in place, then
    // the file's unknown keys, then keys set later in the order of their first storing. The nested
    // value is expected on one line without the spaces it was seeded with.
    QByteArray expected = defaults_file("en");
    expected.replace("\"AZERTY\"", "\"B\xc3\x89PO\"");
    // This cuts 2 bytes with \n and 3 with \r\n, so the comma that follows lands directly after
    // the last default value.
    expected.chop(QByteArray(native_line_end()).size() + 1);  // line end and "}"
    expected += with_line_ends(
        ",\n"
        "  \"mystery\": [1,{\"x\":null}],\n"
        "  \"zeta\": \"Feu d'artifice\",\n"
        "  \"show_congrats\": true,\n"
        "  \"congrats_anim\": \"Feu d'artifice\"\n"
        "}");
    EXPECT_EQ(read_all(cfg.config_path()), expected);

    // A fresh store reads back the same table in the same order.
    Config again(app());
    EXPECT_EQ(again.serialized(), expected);
}

TEST_F(ConfigTest, NullIsAStoredValue)
{
    seed("{\"custom_anim_dir\": null}");
    Config cfg(app());
    EXPECT_TRUE(cfg.contains("custom_anim_dir"));
    EXPECT_TRUE(test::table_of(cfg)["custom_anim_dir"].is_null());
    // A typed read gives the fallback for a stored null just as for an absent key, so only
    // contains can tell the two apart.
    EXPECT_EQ(cfg.get_string("custom_anim_dir", QStringLiteral("fallback")), QStringLiteral("fallback"));
}

// The depth counts the arrays only, and the enclosing object is one level more. For example,
// nested(2) gives {"deep": [[1]]}, which is 3 levels, so nested(MAX_DEPTH - 1) is the deepest
// accepted.
QByteArray nested(int depth, const QByteArray& inner = "1")
{
    return "{\"deep\": " + QByteArray(depth, '[') + inner + QByteArray(depth, ']') + "}";
}

// A damaged file is kept aside as config.json.damaged, the defaults are used,
// and the next save writes a fresh file.
TEST_F(ConfigTest, DamagedFilesAreMovedAsideAndDefaultsUsed)
{
    // Sound JSON is not enough: a top level that is an array or a text counts as damaged, and so
    // does an empty file.
    const QByteArray damaged[] = {
        "{\"language\": \"en\",",  // cut short
        "[1, 2, 3]",
        "\"language\"",
        "",
        "\xff\xfe{}",
        "{\"language\": \"\xe9\"}",  // not UTF-8
        nested(Config::MAX_DEPTH),   // the object itself is one more level
        nested(100000),              // used to overflow the stack at every start
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        // A .damaged file left by the previous round would make the store choose another name for
        // this one, so each round starts without the folder.
        QDir(app()).removeRecursively();
        seed(bytes);
        Config cfg(app());
        EXPECT_EQ(cfg.serialized(), defaults_file());
        ASSERT_TRUE(cfg.damaged().has_value());
        EXPECT_EQ(cfg.damaged()->path, config_file());
        EXPECT_EQ(cfg.damaged()->moved_to, config_file() + QStringLiteral(".damaged"));
        EXPECT_FALSE(QFileInfo::exists(config_file()));
        EXPECT_EQ(read_all(config_file() + QStringLiteral(".damaged")), bytes);
        cfg.set("language", "de");
        EXPECT_EQ(read_all(config_file()), defaults_file("de"));
        // The bytes are compared again after the save, which must write config.json without
        // touching the copy kept aside.
        EXPECT_EQ(read_all(config_file() + QStringLiteral(".damaged")), bytes);
    }
}

TEST_F(ConfigTest, ASecondDamagedFileGetsADatedName)
{
    seed("[1]");
    {
        // Constructing the store is enough to move "[1]" to config.json.damaged.
        Config first(app());
    }
    seed("[2]");
    // The plain .damaged name is now taken, so this file needs a longer one, or the first copy
    // would be lost.
    Config second(app());
    ASSERT_TRUE(second.damaged().has_value());
    const QString moved = second.damaged()->moved_to;
    EXPECT_TRUE(QFileInfo(moved).fileName().startsWith(QStringLiteral("config.json.damaged-"))) << moved.toStdString();
    EXPECT_EQ(read_all(moved), "[2]");
    EXPECT_EQ(read_all(config_file() + QStringLiteral(".damaged")), "[1]");
    // A sound file found afterwards is not reported again.
    second.save();
    Config third(app());
    EXPECT_FALSE(third.damaged().has_value());
}

// Values nested up to the limit are kept, and written back without growing:
// no indentation per level inside a key.
TEST_F(ConfigTest, NestingUpToTheLimitIsKeptAndWrittenBackCompact)
{
    // The count is 1 for the outer object, 61 arrays, then 1 each for the inner object and its
    // array.
    const QByteArray bytes = nested(Config::MAX_DEPTH - 3, "{\"a\": [true, \"\xc3\xa9\"]}");  // 64 levels in all
    ASSERT_TRUE(Config::are_settings(nested(Config::MAX_DEPTH - 1)));
    ASSERT_FALSE(Config::are_settings(nested(Config::MAX_DEPTH)));
    // Brackets inside texts are not nesting.
    ASSERT_TRUE(Config::are_settings("{\"t\": \"" + QByteArray(500, '[') + "\\\"{\"}"));
    seed(bytes);
    Config cfg(app());
    EXPECT_FALSE(cfg.damaged().has_value());
    cfg.save();
    const QByteArray written = read_all(config_file());
    const QByteArray defaults = defaults_file();
    // The written file holds the defaults plus this one key, so the two sizes together are its
    // bound. Indenting by two spaces a level would exceed it by thousands of bytes.
    EXPECT_LE(written.size(), bytes.size() + defaults.size());
    Config again(app());
    const test::Json deep = test::parse_settings_json(bytes)["deep"];
    ASSERT_TRUE(deep.is_array());
    EXPECT_EQ(test::table_of(again)["deep"], deep);
}

// A save killed between its temporary file and the rename leaves
// config.json.XXXXXX behind: those are removed at the next start, unless one
// was touched a moment ago (another save may be writing it).
TEST_F(ConfigTest, StaleTemporaryFilesAreRemovedAtStart)
{
    seed("{\"language\": \"en\"}");
    const QString stale = config_file() + QStringLiteral(".aB3xYz");
    const QString fresh = config_file() + QStringLiteral(".Q1w2E3");
    const QString other = config_file() + QStringLiteral(".backup1");
    for (const QString& path : {stale, fresh, other})
        write_all(path, "{\"half");
    // Qt can set a file's time only while the file is open, and ReadWrite opens it without cutting
    // its content.
    QFile old(stale);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // Only this file is set back by an hour. The other two keep the time at which they were
    // written just now.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();

    Config cfg(app());
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_EQ(cfg.get_string("language", QString()), QStringLiteral("en"));
}

// A key counts as the learner's once read from the file or stored; a value put
// without saving waits for the next save.
TEST_F(ConfigTest, StoredKeysAreTheFilesAndTheSetOnes)
{
    seed(R"({"language": "en"})");
    Config cfg(app());
    EXPECT_TRUE(cfg.stored("language"));
    EXPECT_FALSE(cfg.stored("keyboard_layout"));  // a default only
    EXPECT_TRUE(cfg.contains("keyboard_layout"));

    // A put changes what the getters return, but neither marks the key as stored nor touches the
    // file.
    cfg.put("keyboard_layout", QStringLiteral("QWERTZ"));
    EXPECT_EQ(cfg.get_string("keyboard_layout", QString()), QStringLiteral("QWERTZ"));
    EXPECT_FALSE(cfg.stored("keyboard_layout"));
    // The seeded text is not in the store's own layout, so finding it unchanged shows that nothing
    // rewrote the file.
    EXPECT_EQ(read_all(config_file()), QByteArray(R"({"language": "en"})"));

    // Setting one key saves the whole table, so the layout put earlier reaches the file along with
    // the font size.
    cfg.set("font_size", 16);
    EXPECT_TRUE(cfg.stored("font_size"));
    EXPECT_TRUE(read_all(config_file()).contains("\"keyboard_layout\": \"QWERTZ\""));
    EXPECT_EQ(Config(app()).get_string("keyboard_layout", QString()), QStringLiteral("QWERTZ"));
    EXPECT_TRUE(Config(app()).stored("keyboard_layout"));
}

TEST_F(ConfigTest, EverySetWritesTheFileAtOnce)
{
    Config cfg(app());
    EXPECT_TRUE(cfg.set("font_size", 18));
    // The temporary store reads the file anew, so it sees 18 only if set had saved before it
    // returned.
    EXPECT_EQ(Config(app()).get_int("font_size", 0), 18);
    EXPECT_TRUE(cfg.set("highlight_next_key", false));
    // The fallback is the opposite of the stored value, so a key missing from the file would show.
    EXPECT_FALSE(Config(app()).get_bool("highlight_next_key", true));
    EXPECT_TRUE(cfg.set("congrats_anim", QStringLiteral("Chat amoureux")));
    EXPECT_EQ(Config(app()).get_string("congrats_anim", QString()), QStringLiteral("Chat amoureux"));
    // No temporary file is left beside the settings.
    EXPECT_EQ(QDir(app()).entryList(QDir::Files), QStringList{QStringLiteral("config.json")});
}

TEST_F(ConfigTest, TypedReadsFallBackOnValuesOfAnotherKind)
{
    seed(
        "{\"font_size\": \"big\", \"exercise_font_size\": 16.0, \"key_sound\": 1,"
        " \"exercise_bg\": 12, \"exercise_text\": \"red\", \"exercise_cursor\": \"#A0b1C2\","
        " \"language\": null, \"n\": 2.5, \"huge\": 99999999999, \"neg\": -7}");
    Config cfg(app());
    EXPECT_EQ(cfg.get_int("font_size", 14), 14);
    // A number with a fraction part of zero is taken as an integer: 16.0 gives 16, while 2.5 below
    // gives the fallback.
    EXPECT_EQ(cfg.get_int("exercise_font_size", 14), 16);
    EXPECT_EQ(cfg.get_int("n", 3), 3);
    // 99999999999 does not fit a 32-bit int, so the fallback is returned rather than a cut value.
    EXPECT_EQ(cfg.get_int("huge", 5), 5);
    EXPECT_EQ(cfg.get_int("neg", 5), -7);
    // The default of this key is a boolean, and it is not converted to 1.
    EXPECT_EQ(cfg.get_int("show_vkb", 4), 4);
    EXPECT_EQ(cfg.get_int("absent", 9), 9);
    EXPECT_DOUBLE_EQ(cfg.get_double("n", 0), 2.5);
    // A double may be read from an integer, though not from a text, as the next check shows.
    EXPECT_DOUBLE_EQ(cfg.get_double("neg", 0), -7.0);
    EXPECT_DOUBLE_EQ(cfg.get_double("font_size", 1.5), 1.5);
    EXPECT_TRUE(cfg.get_bool("key_sound", true));  // 1 is not a boolean
    EXPECT_TRUE(cfg.get_bool("show_vkb", false));
    EXPECT_EQ(cfg.get_string("exercise_bg", QStringLiteral("#16213e")), QStringLiteral("#16213e"));
    EXPECT_EQ(cfg.get_string("language", QStringLiteral("system")), QStringLiteral("system"));
    // A colour has to be more than a text: the number 12 and the name "red" both give the
    // fallback, while "#A0b1C2" comes back with its mixed case kept.
    EXPECT_EQ(cfg.get_color("exercise_bg", QStringLiteral("#16213e")), QStringLiteral("#16213e"));
    EXPECT_EQ(cfg.get_color("exercise_text", QStringLiteral("#eaeaea")), QStringLiteral("#eaeaea"));
    EXPECT_EQ(cfg.get_color("exercise_cursor", QStringLiteral("#53d8fb")), QStringLiteral("#A0b1C2"));

    // The odd values stay as they are until written.
    cfg.save();
    const Config again(app());
    const test::Json table = test::table_of(again);
    EXPECT_EQ(table["font_size"], test::Json("big"));
    EXPECT_EQ(table["exercise_bg"], test::Json(12));
    EXPECT_TRUE(table["language"].is_null());
}

TEST_F(ConfigTest, BuiltinLessonsAreWrittenWhenMissingAndNeverOverwritten)
{
    // The temporary store writes the lessons and is gone after this statement, so the changes
    // below are met only by the next start.
    const QString lessons = Config(app()).lessons_dir();
    const QString edited = lessons + QStringLiteral("/01_rangee_base_index.txt");
    const QString deleted = lessons + QStringLiteral("/05_mots_courants.txt");
    write_all(edited, "# Leçon 1 - Mine\nabc\n");
    ASSERT_TRUE(QFile::remove(deleted));

    Config again(app());
    EXPECT_EQ(read_all(edited), QByteArray("# Leçon 1 - Mine\nabc\n"));
    // The table counts from 0, so entry 4 is the fifth lesson.
    EXPECT_EQ(read_all(deleted), with_line_ends(BUILTIN_LESSONS[4].content));
}

TEST_F(ConfigTest, AnUnusableFolderStopsTheStart)
{
    // A regular file stands where the folder should be, so the folder cannot be made whatever the
    // user's permissions.
    write_all(home.filePath(QStringLiteral("file")), "x");
    EXPECT_THROW(Config(home.filePath(QStringLiteral("file"))), std::runtime_error);
}

// The learner reads the reason in the interface language; the system's own
// text follows the translated sentence.
TEST_F(ConfigTest, AnUnusableFolderIsReportedInTheInterfaceLanguage)
{
    write_all(home.filePath(QStringLiteral("file")), "x");
    set_language(QStringLiteral("de"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    try {
        // Here the regular file is the parent of the wanted folder, so creating "app" below it
        // fails.
        Config cfg(home.filePath(QStringLiteral("file/app")));
        ADD_FAILURE() << "the start should have failed";
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromUtf8(e.what());
        // The section call keeps the translated sentence up to its first brace, so the comparison
        // does not depend on the path or on the system's text.
        EXPECT_TRUE(message.startsWith(_("Impossible de créer le dossier {path} : {reason}").section(u'{', 0, 0)))
            << e.what();
        // If the translation were missing and the French source came back, the check above would
        // still pass. This one would not.
        EXPECT_FALSE(message.startsWith(QStringLiteral("Impossible"))) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("file"))) << e.what();
    }
    set_language(QStringLiteral("fr"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
}

// A save that cannot complete (disk full) throws and leaves the previous file whole.
TEST_F(ConfigTest, FailedSaveKeepsThePreviousFile)
{
    Config cfg(app());
    // This first save creates the file that the failed one must leave as it is.
    cfg.set("language", "fr");
    const QByteArray before = read_all(cfg.config_path());

    // Allow files only a little larger than the current one, as a full disk would.
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an ordinary error that the store can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = static_cast<rlim_t>(before.size() + 16);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        // 4096 more characters cannot fit into the 16 spare bytes, so the write is certain to hit
        // the limit.
        cfg.set("custom_anim_dir", QString(4096, u'x'));
        ADD_FAILURE() << "the save should have failed";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("config.json"), std::string::npos) << e.what();
    }
    // The limit goes back before the handler, so the low limit is never in force without the
    // signal being ignored.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(read_all(cfg.config_path()), before);
    // The failed save must also have removed its own temporary file.
    EXPECT_EQ(QDir(app()).entryList(QDir::Files), QStringList{QStringLiteral("config.json")});
}

// With a save-failure handler, set reports a failed save to it once, without
// throwing, and keeps the new value in memory; the file keeps the previous one.
TEST_F(ConfigTest, AFailedSetGoesToTheHandlerAndKeepsTheValue)
{
    Config cfg(app());
    cfg.set("exercise_font_size", 14);
    const QByteArray before = read_all(cfg.config_path());
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = old_limit;
    // Changing 14 to 16 does not lengthen the file, so a limit just above its present size would
    // let this save through. With zero, not even the first byte can be written.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    QStringList told;
    cfg.set_save_failure_handler([&](const QString& path, const QString& reason) { told << path << reason; });
    // Starts as true, so the check below passes only if set really returned false.
    bool saved = true;
    EXPECT_NO_THROW(saved = cfg.set("exercise_font_size", 16));
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(saved);
    // The handler appends a path and a reason at each call, so two entries mean one call.
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], cfg.config_path());
    EXPECT_FALSE(told[1].isEmpty());
    EXPECT_EQ(cfg.get_int("exercise_font_size", 0), 16);
    EXPECT_EQ(read_all(cfg.config_path()), before);
    // With the limit lifted, the same store saves again. The handler stays silent on success, so
    // the list keeps its two entries.
    EXPECT_TRUE(cfg.set("exercise_font_size", 18));
    EXPECT_EQ(told.size(), 2);
    EXPECT_EQ(Config(app()).get_int("exercise_font_size", 0), 18);
}

TEST_F(ConfigTest, SaveIntoAReadOnlyFolderThrowsAndKeepsThePreviousFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    Config cfg(app());
    cfg.set("language", "fr");
    const QByteArray before = read_all(cfg.config_path());
    // The settings file itself stays writable. The save fails because its temporary file cannot be
    // created in the folder.
    ASSERT_EQ(chmod(QFile::encodeName(app()).constData(), 0555), 0);
    // No save-failure handler is set on this store, so set throws instead of returning false.
    EXPECT_THROW(cfg.set("language", "nl"), std::runtime_error);
    // Write permission must come back, or the temporary folder could not be deleted when the
    // fixture is destroyed.
    chmod(QFile::encodeName(app()).constData(), 0755);
    EXPECT_EQ(read_all(cfg.config_path()), before);
}

}  // namespace
}  // namespace clavora
