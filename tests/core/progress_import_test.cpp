// Hostile progress files from another computer: figures no person can type,
// texts with NUL or control characters, names that only differ in spaces,
// case or composition, dates that are no dates, and a file too large. Each is
// refused whole with a sentence naming the fault and the database unchanged,
// or merged as the profile chooser would merge it.
#include "core/progress_transfer.h"

#include "core/database.h"
#include "core/import_rules.h"
#include "support/comma_locale.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace clavora;
using json = nlohmann::json;

namespace {

// The member order matters: db is built from dir and its clock reads now through this, so both
// must be constructed first. On the way out db closes before dir deletes the folder it lives in.
struct Import : ::testing::Test {
    QTemporaryDir dir;
    // A fixed clock lets the date cases be worked out by hand: 2025-05-01 09:30 is exactly a year
    // ahead and refused, 2024-05-02 09:00 is 23.5 hours ahead and accepted.
    const QDateTime now{QDate(2024, 5, 1), QTime(9, 30)};
    Database db{dir.path(), [this] { return now; }};

    // A fresh database already holds one profile, so the tests start from three, which is the
    // count they compare get_users() with.
    void SetUp() override
    {
        db.create_user(QStringLiteral("Bob"));
        db.create_user(QString::fromUtf8("Zoé"));
    }

    // A valid file: one profile with one session holding key records.
    static json file_of(const json& name)
    {
        // In a brace list nlohmann reads pairs that start with a string as an object, and one more
        // pair of braces around them as an array. So "keys", "key_errors" and "bigrams" become
        // arrays of one object, while "rhythm" is a plain object.
        json session = {{"date", "2024-04-30 18:05"},
                        {"lesson_name", "Rangée de repos"},
                        {"lesson_file", "01.txt"},
                        {"cpm", 180},
                        {"wpm", 36},
                        {"accuracy", 97.5},
                        {"errors", 3},
                        {"duration_seconds", 42.5},
                        {"chars_typed", 130},
                        {"keyboard_layout", "AZERTY"},
                        {"error_mode", "continue"},
                        {"keys",
                         {{{"ch", "e"},
                           {"presses", 12},
                           {"errors", 1},
                           {"interval_count", 11},
                           {"interval_sum_ms", 2100.5},
                           {"median_ms", 190.0}}}},
                        {"key_errors", {{{"expected", "e"}, {"typed", "r"}, {"count", 1}}}},
                        {"bigrams", {{{"pair", "le"}, {"count", 3}, {"sum_ms", 600.0}}}},
                        {"rhythm", {{"consistency_cv", 0.3}, {"interval_mean_ms", 190.0}}}};
        // json::array spells out the one-element list, because a lone value in braces may be taken
        // as the value itself instead of an array holding it.
        json profile = {{"name", name},
                        {"created", "2024-01-02"},
                        {"sessions", json::array({session})},
                        {"lesson_progress",
                         {{{"lesson_file", "01.txt"},
                           {"best_cpm", 180},
                           {"best_accuracy", 97.5},
                           {"attempts", 1},
                           {"last_played", "2024-04-30 18:05"},
                           {"completed", 1}}}}};
        // A dump of this object writes its keys sorted: "format", "profiles", "version" outside,
        // and "created", "lesson_progress", "name", "sessions" in a profile. Files made this way
        // therefore have the lesson rows ahead of the name and the sessions.
        return {{"format", "clavora-progress"}, {"version", 1}, {"profiles", json::array({profile})}};
    }

    // Each call replaces the same in.json, and the file is closed by the time the caller gets the
    // path. A failed open is reported with EXPECT_TRUE since ASSERT_TRUE cannot be used in a
    // function that returns a value.
    QString write(const std::string& text)
    {
        const QString path = dir.filePath(QStringLiteral("in.json"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), qint64(text.size()));
        return path;
    }

    // Every row of every table, to see that a refused file changed nothing.
    std::vector<std::string> rows()
    {
        // A second, read-only connection sees what has been committed to the file, not changes
        // that db might still hold in an open transaction.
        SQLite::Database raw(db.path().toStdString(), SQLite::OPEN_READONLY);
        std::vector<std::string> out;
        for (const char* table : {"users", "sessions", "lesson_progress", "session_keys", "session_key_errors",
                                  "session_bigrams", "session_rhythm"}) {
            SQLite::Statement q(raw, std::string("SELECT * FROM ") + table);
            while (q.executeStep()) {
                std::string line = table;
                // NULL is written as a word of its own, because getString() gives an empty string
                // for it and a change from NULL to "" would go unnoticed.
                for (int c = 0; c < q.getColumnCount(); ++c)
                    line += "|" + (q.getColumn(c).isNull() ? std::string("NULL") : q.getColumn(c).getString());
                out.push_back(line);
            }
        }
        return out;
    }

    // The name is compared as stored, so a count also proves the spelling under which the profile
    // was kept. An unknown name gives 0.
    int sessions_of(const char* name)
    {
        SQLite::Database raw(db.path().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(raw, "SELECT COUNT(*) FROM sessions s JOIN users u ON u.id = s.user_id WHERE u.name = ?");
        q.bind(1, name);
        // COUNT(*) yields exactly one row even when nothing matches, so the result of the step
        // needs no check.
        q.executeStep();
        return q.getColumn(0).getInt();
    }
};

// Returns a reference into f, so an assignment through it changes the file about to be written.
// The path must already exist, as it does in what file_of() returns.
json& session0(json& f)
{
    return f["profiles"][0]["sessions"][0];
}

}  // namespace

TEST_F(Import, EntriesOutOfHumanReachAreRefusedWholeWithTheFieldAndTheDatabaseUnchanged)
{
    // One snapshot serves the whole table: a refused import must leave nothing behind, so a
    // leftover from one case would also show in those after it.
    const std::vector<std::string> before = rows();
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas of the table capture nothing.
        void (*damage)(json&);
        std::vector<const char*> reason;  // all in the sentence
    };
    // Texts holding a NUL are built with their length, as in "01\0.txt" with 7, or they would end
    // at the NUL. Likewise "Bo\x07" is split from "b" so that the b is not read as a hex digit.
    // The long date is 16 valid characters plus 1984 nines, 2000 in all. A trailing space, as in
    // "profiles[1] ", makes the reason point at the entry itself and not at one of its fields.
    const Case cases[] = {
        {"a duration of 3e+303 s", [](json& f) { session0(f)["duration_seconds"] = 3e+303; },
         {"sessions[0].duration_seconds", "86400"}},
        {"a duration over a day", [](json& f) { session0(f)["duration_seconds"] = 86400.5; }, {"duration_seconds"}},
        {"two billion key presses", [](json& f) { session0(f)["keys"][0]["presses"] = 2000000000; },
         {"keys.presses", "10000000"}},
        {"two billion characters", [](json& f) { session0(f)["chars_typed"] = 2000000000; }, {"chars_typed"}},
        {"a speed of 5,000 CPM", [](json& f) { session0(f)["cpm"] = 5000; }, {"cpm", "3000"}},
        {"a negative accuracy", [](json& f) { session0(f)["accuracy"] = -0.5; }, {"accuracy", "100"}},
        {"a count as a fraction", [](json& f) { session0(f)["errors"] = 1.5; }, {"errors"}},
        {"a NUL in the lesson file", [](json& f) { session0(f)["lesson_file"] = std::string("01\0.txt", 7); },
         {"lesson_file", "nul"}},
        {"a NUL in the layout", [](json& f) { session0(f)["keyboard_layout"] = std::string("AZ\0", 3); },
         {"keyboard_layout"}},
        {"a NUL in the name", [](json& f) { f["profiles"][0]["name"] = std::string("Bo\0b", 4); },
         {"profiles[0].name", "nul"}},
        {"a line break in the name", [](json& f) { f["profiles"][0]["name"] = "Bo\nb"; }, {"name", "contrôle"}},
        {"a control character in the name", [](json& f) { f["profiles"][0]["name"] = "Bo\x07" "b"; },
         {"contrôle"}},
        {"a name of 501 characters", [](json& f) { f["profiles"][0]["name"] = std::string(501, 'x'); },
         {"name", "500"}},
        {"a name of a megabyte", [](json& f) { f["profiles"][0]["name"] = std::string(1 << 20, 'x'); },
         {"profiles[0]", "1 Mo"}},
        {"a zero-width space after the name", [](json& f) { f["profiles"][0]["name"] = "Bob\u200B"; },
         {"profiles[0].name", "invisible"}},
        {"a right-to-left override in the name", [](json& f) { f["profiles"][0]["name"] = "\u202Eevil"; },
         {"profiles[0].name", "sens d'écriture"}},
        {"a name of spaces", [](json& f) { f["profiles"][0]["name"] = "   "; }, {"name"}},
        {"a date of 2,000 characters", [](json& f) { session0(f)["date"] = "2024-04-30 18:05" + std::string(1984, '9'); },
         {"sessions[0].date"}},
        {"a date that is no date", [](json& f) { session0(f)["date"] = "2024-13-45 99:99"; },
         {"date", "YYYY-MM-DD HH:MM"}},
        {"a date with seconds", [](json& f) { session0(f)["date"] = "2024-04-30 18:05:07"; }, {"date"}},
        {"a date next year", [](json& f) { session0(f)["date"] = "2025-05-01 09:30"; }, {"date", "futur"}},
        {"a creation date that is no date", [](json& f) { f["profiles"][0]["created"] = "hier"; }, {"created"}},
        {"a last-played date that is no date",
         [](json& f) { f["profiles"][0]["lesson_progress"][0]["last_played"] = "2024-04-31 10:00"; },
         {"last_played"}},
        {"a key of two characters", [](json& f) { session0(f)["keys"][0]["ch"] = "ab"; }, {"keys.ch"}},
        {"a session nested too deep", [](json& f) { session0(f)["keys"] = json::parse("[[[[[[1]]]]]]"); },
         {"sessions[0]"}},
        {"one profile twice, in other case", [](json& f) {
             // The copy is made before either name is set, so the two entries differ in nothing
             // but the case of their names. The refusal has to name the second one, index 1.
             f["profiles"].push_back(f["profiles"][0]);
             f["profiles"][1]["name"] = "ANNE";
             f["profiles"][0]["name"] = "anne";
         },
         {"profiles[1] ", "« ANNE »", "déjà pris"}},
        {"lesson rows before the sessions, too many to wait", [](json& f) {
             json& p = f["profiles"][0];
             json rows = json::array();
             // 10001 rows is one more than the 10000 that the refusal names.
             for (int i = 0; i < 10001; ++i)
                 rows.push_back({{"lesson_file", std::to_string(i) + ".txt"}, {"best_cpm", 100}, {"best_accuracy", 90},
                                 {"attempts", 1}, {"completed", 0}});
             // The new object is built from copies of p's values before it replaces p. The order
             // in these braces has no effect on the file: the sorted dump puts "lesson_progress"
             // before "sessions" anyway.
             p = {{"name", p["name"]}, {"created", p["created"]}, {"lesson_progress", rows}, {"sessions", p["sessions"]}};
         },
         {"profiles[0] ", "10000"}},
    };
    for (const Case& c : cases) {
        // Starting again from a valid file leaves the one damaged entry as the only ground for a
        // refusal.
        json f = file_of("Anne");
        c.damage(f);
        try {
            import_progress_json(db, write(f.dump()), now);
            // ADD_FAILURE does not leave the loop, so the remaining cases still run and the rows
            // are compared for this one too.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const TransferError& e) {
            for (const char* part : c.reason)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(rows(), before) << c.name;
    }
}

// On a French or German desktop (a comma as the C locale's decimal point, a
// German default QLocale) the limits a refusal names stay plain whole numbers.
TEST(ImportRefusal, TheLimitsItNamesAreWholeNumbersWhateverTheLocale)
{
    const test::CommaLocale comma;
    // Without a comma locale the checks would pass without proving anything, hence the skip. It
    // returns before the default QLocale is changed, so there is nothing to restore.
    if (!comma.active())
        GTEST_SKIP() << "neither fr_FR.UTF-8 nor de_DE.UTF-8 is installed";
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The limits are passed as numbers that could be doubles: 1e7 might come out as "1e+07", or as
    // "10.000.000" with German grouping, where "10000000" is wanted. For TooLong only the upper
    // limit, 500, appears in the sentence.
    const struct {
        Damaged damaged;
        const char* limits;
    } cases[] = {
        {Damaged("keys.presses", Damaged::Kind::OutOfRange, 0, 1e7), "(0 à 10000000)"},
        {Damaged("duration_seconds", Damaged::Kind::OutOfRange, 1, 86400), "(1 à 86400)"},
        {Damaged("accuracy", Damaged::Kind::OutOfRange, 0, 100), "(0 à 100)"},
        {Damaged("name", Damaged::Kind::TooLong, 0, 500), "dépasse 500 caractères"},
    };
    for (const auto& c : cases) {
        const QString reason = damaged_reason(c.damaged);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.limits))) << reason.toStdString();
    }
    // The default QLocale is shared by the whole process, so it is put back for later tests. The
    // loop uses EXPECT only and cannot return before this line.
    QLocale::setDefault(before);
}

TEST_F(Import, FiguresAtTheEdgeOfTheLimitsAreAccepted)
{
    json f = file_of("Anne");
    // The bounds are inclusive: 86400 s passes here while 86400.5 is refused in the table of
    // damaged files, and 3000 CPM passes while 5000 does not.
    session0(f)["duration_seconds"] = 86400;
    session0(f)["cpm"] = 3000;
    session0(f)["accuracy"] = 0;
    session0(f)["keys"][0]["presses"] = 10000000;
    session0(f)["date"] = "2024-05-02 09:00";  // tomorrow morning: a clock a little ahead
    const ImportReport r = import_progress_json(db, write(f.dump()), now);
    EXPECT_EQ(r.profiles_added, 1);
    EXPECT_EQ(r.sessions_added, 1);
}

TEST_F(Import, ANameMergesIntoTheProfileTheChooserWouldFind)
{
    // Tabs and line breaks around a name are trimmed like spaces; inside a name, as in "Bo\nb",
    // they get the file refused.
    const struct {
        const char* in;
        const char* existing;
    } cases[] = {
        {" Bob ", "Bob"},
        {"bob", "Bob"},
        {"\tBOB\n", "Bob"},
        {"Zoe\xCC\x81", "Zoé"},  // "e" and a combining acute: the same name decomposed
        {"ZOÉ", "Zoé"},
    };
    // Serves both as the running count of sessions and as the offset that makes their speeds
    // differ, from 100 to 104 CPM.
    int expected = 0;
    for (const auto& c : cases) {
        json f = file_of(c.in);
        // A session of its own each time, so that none is skipped as already there.
        session0(f)["cpm"] = 100 + expected;
        const ImportReport r = import_progress_json(db, write(f.dump()), now);
        EXPECT_EQ(r.profiles_added, 0) << c.in;
        EXPECT_EQ(r.sessions_added, 1) << c.in;
        EXPECT_EQ(db.get_users().size(), 3u) << c.in;
        ++expected;
    }
    EXPECT_EQ(sessions_of("Bob") + sessions_of("Zoé"), expected);
    // The sum alone would also hold if a session went to the wrong one of the two. Three of the
    // five spellings are Bob's, which leaves two for Zoé.
    EXPECT_EQ(sessions_of("Bob"), 3);
}

TEST_F(Import, ANewNameIsStoredTrimmedAndTheSecondImportAddsNothing)
{
    // The lookup of "Anne" further down finds the session only if the spaces around the name were
    // dropped before it was stored.
    const QString path = write(file_of("  Anne  ").dump());
    EXPECT_EQ(import_progress_json(db, path, now).sessions_added, 1);
    const ImportReport again = import_progress_json(db, path, now);
    EXPECT_EQ(again.sessions_added, 0);
    EXPECT_EQ(again.sessions_skipped, 1);
    EXPECT_EQ(sessions_of("Anne"), 1);
}

TEST_F(Import, AFileOverTheLimitIsRefusedWithTheLimitBeforeBeingRead)
{
    const std::vector<std::string> before = rows();
    const QString path = dir.filePath(QStringLiteral("huge.json"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(MAX_IMPORT_BYTES + 1));  // sparse: nothing is written
    }
    try {
        import_progress_json(db, path, now);
        ADD_FAILURE() << "accepted";
    } catch (const TransferError& e) {
        // One byte over the limit has to be told as 513 against 512; rounded down, both figures
        // would read the same. The zero bytes of this file are no JSON either, so a refusal with
        // these figures shows that the size was looked at first.
        EXPECT_NE(std::string(e.what()).find("513"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("512"), std::string::npos) << e.what();
    }
    EXPECT_EQ(rows(), before);
}

TEST_F(Import, ProgressBeforeTheSessionsIsMergedAtTheProfilesEndAndSessionsBeforeTheNameAreRefused)
{
    // Keys in the order a JSON library sorting them writes: created,
    // lesson_progress, name, sessions.
    const json f = file_of("Bob");
    const json& p = f["profiles"][0];
    // Put together by hand because dump() would write "format" first; here "version" and "format"
    // come after the profiles and the file must still be accepted.
    const std::string text = R"({"profiles": [{"created": "2024-01-02", "lesson_progress": )"
                             + p["lesson_progress"].dump() + R"(, "name": "Bob", "sessions": )" + p["sessions"].dump()
                             + R"(}], "version": 1, "format": "clavora-progress"})";
    const ImportReport r = import_progress_json(db, write(text), now);
    EXPECT_EQ(r.sessions_added, 1);
    EXPECT_EQ(sessions_of("Bob"), 1);
    // Lesson progress is read for the current profile, so Bob is selected first. This relies on
    // get_users() listing him at the front.
    db.set_current_user(db.get_users().front().id, QStringLiteral("Bob"));
    const std::optional<LessonProgress> g = db.get_lesson_progress(QStringLiteral("01.txt"));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->best_cpm, 180);

    // Sessions before the name would have to wait for it in memory: refused
    // with the order to follow.
    const std::vector<std::string> before = rows();
    // S stands for the sessions array. The second order has the name in time but "created" too
    // late, and is refused with the same sentence: both must come before the sessions.
    for (const char* order : {R"("sessions": S, "name": "Anne", "created": "2024-01-02")",
                              R"("name": "Anne", "sessions": S, "created": "2024-01-02")"}) {
        std::string profile = order;
        // The placeholder is the only capital S in either text, so find() cannot hit "sessions" by
        // mistake.
        profile.replace(profile.find('S'), 1, p["sessions"].dump());
        const std::string sessions_first =
            R"({"format": "clavora-progress", "version": 1, "profiles": [{)" + profile + "}]}";
        try {
            import_progress_json(db, write(sessions_first), now);
            ADD_FAILURE() << order << ": accepted";
        } catch (const TransferError& e) {
            EXPECT_NE(std::string(e.what()).find("profiles[0] viennent avant son nom"), std::string::npos) << e.what();
        }
        EXPECT_EQ(rows(), before) << order;
    }
}

TEST_F(Import, ManyProfilesAreMatchedByNameAndAStoppedImportChangesNothing)
{
    // 3,000 profiles, one of them an existing one in other case, one written
    // with a joiner inside that draws nothing: the same profile as "Zoé".
    json profiles = json::array();
    // A name and a creation date are enough for a profile; sessions and lesson rows may be left
    // out.
    for (int i = 0; i < 3000; ++i)
        profiles.push_back({{"name", "p" + std::to_string(i)}, {"created", "2024-01-01"}});
    profiles.push_back({{"name", "BOB"}, {"created", "2024-01-01"}});
    profiles.push_back({{"name", "Zo\u200D\u00E9"}, {"created", "2024-01-01"}});
    const QString path = write(json{{"format", "clavora-progress"}, {"version", 1}, {"profiles", profiles}}.dump());

    const std::vector<std::string> before = rows();
    std::vector<qint64> told;
    try {
        // Returning false stops the import. The answer stays true until done equals total, so if
        // anything were committed before that last call, the comparison of the rows below would
        // show it.
        import_progress_json(db, path, now, [&](qint64 done, qint64 total) {
            EXPECT_LE(done, total);
            told.push_back(done);
            return done < total;  // stopped at the very last moment
        });
        ADD_FAILURE() << "not stopped";
    } catch (const TransferCancelled& e) {
        EXPECT_NE(std::string(e.what()).find("annulé"), std::string::npos) << e.what();
    }
    // Makes sure that the progress callback was called at all.
    EXPECT_FALSE(told.empty());
    EXPECT_EQ(rows(), before);

    const ImportReport r = import_progress_json(db, path, now, [](qint64, qint64) { return true; });
    // Of the 3002 entries two match Bob and Zoé, so 3000 are new and the three existing profiles
    // make 3003. That the same file goes in now also shows that the stopped run left nothing in
    // the way.
    EXPECT_EQ(r.profiles_added, 3000);
    EXPECT_EQ(db.get_users().size(), 3003u);
    EXPECT_EQ(import_progress_json(db, path, now).profiles_added, 0);
}
