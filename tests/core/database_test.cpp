// The progress database: schema, sessions, progress, statistics and profiles.
#include "database_fixture.h"

using namespace clavora;
using namespace clavora::testing;

namespace {

TEST_F(DatabaseTest, NewFileHasTheSchemaAndTheDefaultProfile)
{
    Database db = open();
    EXPECT_TRUE(QFile::exists(db_path));
    EXPECT_EQ(db.path(), db_path);
    EXPECT_EQ(db.current_user_id(), 1);
    EXPECT_EQ(db.current_user_name(), q("Défaut"));

    EXPECT_EQ(columns("users"), (std::vector<std::string>{"id", "name", "created"}));
    EXPECT_EQ(columns("sessions"),
              (std::vector<std::string>{"id", "user_id", "date", "lesson_name", "lesson_file", "cpm", "wpm", "accuracy",
                                        "errors", "duration_seconds", "chars_typed", "keyboard_layout",
                                        "error_mode"}));
    EXPECT_EQ(columns("lesson_progress"),
              (std::vector<std::string>{"id", "user_id", "lesson_file", "best_cpm", "best_accuracy", "attempts",
                                        "last_played", "completed"}));
    // AUTOINCREMENT keeps SQLite from giving the id of a deleted row to a new one, so a new
    // profile cannot inherit an old profile's number.
    for (const char* table : {"users", "sessions", "lesson_progress"})
        EXPECT_NE(table_sql(table).find("INTEGER PRIMARY KEY AUTOINCREMENT"), std::string::npos) << table;
    EXPECT_NE(table_sql("lesson_progress").find("UNIQUE(user_id, lesson_file)"), std::string::npos);
    EXPECT_NE(table_sql("users").find("name TEXT UNIQUE NOT NULL"), std::string::npos);
    // SQLite creates this table itself along with the first AUTOINCREMENT table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"), 1);
    // The indexes behind the unique keys, and the two on sessions by profile; no foreign keys.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                    "AND name NOT LIKE 'sqlite_autoindex_%'"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'sessions' "
                    "AND name IN ('sessions_by_user', 'sessions_totals')"),
              2);
    // Two named indexes plus two automatic ones, for users.name and for the pair (user_id,
    // lesson_file). An INTEGER PRIMARY KEY is the row id itself and needs no index.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"), 4);

    const auto users = db.get_users();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].id, 1);
    EXPECT_EQ(users[0].name, q("Défaut"));
    // Only the date of the fixture's clock is kept, without the time that sessions store.
    EXPECT_EQ(users[0].created, q("2024-03-09"));

    // In SQL, MAX and AVG over no rows give NULL; the caller must still get plain zeros.
    const GlobalStats stats = db.get_global_stats();
    EXPECT_EQ(stats.sessions, 0);
    EXPECT_EQ(stats.best_cpm, 0);
    EXPECT_EQ(stats.avg_accuracy, 0.0);
    EXPECT_EQ(stats.total_seconds, 0.0);
    EXPECT_TRUE(db.get_recent_sessions().empty());
    EXPECT_TRUE(db.get_sessions_for_chart().empty());
    EXPECT_TRUE(db.get_all_lesson_progress().isEmpty());
    EXPECT_FALSE(db.get_lesson_progress(q("01_home_row.txt")).has_value());
}

TEST_F(DatabaseTest, ReopeningAnUpToDateFileChangesNothing)
{
    {
        Database db = open();
        play(db, "a.txt", 200, 95);
        db.create_user(q("Zoé"));
    }
    // Profile 1 renamed by the learner is never overwritten by the default.
    raw().exec("UPDATE users SET name = 'Maman', created = '2020-01-01' WHERE id = 1");
    // Taken after the rename, so the comparison covers only what the second opening does.
    const QByteArray before = bytes_of(db_path);

    // A default profile written again would carry 2024-03-12, so the later clock makes such a
    // rewrite visible in the date.
    now = now.addDays(3);
    Database again = open();
    EXPECT_EQ(bytes_of(db_path), before);
    const auto users = again.get_users();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].name, q("Maman"));
    EXPECT_EQ(users[0].created, q("2020-01-01"));
    // The in-memory current profile starts at 1 whatever the file holds.
    EXPECT_EQ(again.current_user_id(), 1);
    // The name in memory is the built-in default and is not read from the file, which says Maman.
    // A caller who wants the stored name has to pass it to set_current_user.
    EXPECT_EQ(again.current_user_name(), q("Défaut"));
}

TEST_F(DatabaseTest, ProfileNamedDefautWithAnotherIdBlocksTheDefaultInsert)
{
    QDir().mkpath(data_dir);
    {
        auto db = raw(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(
            "CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "name TEXT UNIQUE NOT NULL, created TEXT NOT NULL)");
        // Names are unique, so a default profile with id 1 cannot be added beside this one.
        // Opening has to accept that without an error.
        db.exec("INSERT INTO users (id, name, created) VALUES (7, 'Défaut', '2019-05-05')");
    }
    Database db = open();
    const auto users = db.get_users();
    // Only profile 7 is there. No row has id 1, although a newly opened Database starts with 1 as
    // its current profile.
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].id, 7);
}

// ---------------------------------------------------------------------------
// Sessions and lesson progress

TEST_F(DatabaseTest, SaveSessionStoresEveryValue)
{
    Database db = open();
    // The accuracy has more decimals than a display would need, so any rounding on the way to the
    // file would show.
    SessionValues v{q("Rangée de base"), q("01_home_row.txt"), 187, 37, 96.4285714, 2, 42.75, 140, q("BÉPO")};
    v.error_mode = q("block");
    db.save_session(v);

    const auto rows = db.get_recent_sessions(1);
    ASSERT_EQ(rows.size(), 1u);
    const SessionRow& r = rows[0];
    EXPECT_EQ(r.user_id, 1);
    EXPECT_EQ(r.date, q("2024-03-09 14:05"));
    EXPECT_EQ(r.lesson_name, v.lesson_name);
    EXPECT_EQ(r.lesson_file, v.lesson_file);
    EXPECT_EQ(r.cpm, 187);
    EXPECT_EQ(r.wpm, 37);
    EXPECT_DOUBLE_EQ(r.accuracy, 96.4285714);  // stored unrounded
    EXPECT_EQ(r.errors, 2);
    EXPECT_DOUBLE_EQ(r.duration_seconds, 42.75);
    EXPECT_EQ(r.chars_typed, 140);
    EXPECT_EQ(r.keyboard_layout, q("BÉPO"));
    EXPECT_EQ(r.error_mode, q("block"));

    const auto p = db.get_lesson_progress(v.lesson_file);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->user_id, 1);
    EXPECT_EQ(p->lesson_file, v.lesson_file);
    EXPECT_EQ(p->best_cpm, 187);
    EXPECT_DOUBLE_EQ(p->best_accuracy, 96.4285714);
    EXPECT_EQ(p->attempts, 1);
    EXPECT_EQ(p->last_played, r.date);  // one time for both tables
    // A first attempt can complete a lesson at once: 96.43 % is above the 90 % mark.
    EXPECT_EQ(p->completed, 1);
}

TEST_F(DatabaseTest, ProgressKeepsBestValuesAndCompletionNeverReturnsToZero)
{
    // One step of a case: the CPM and accuracy fed in, then the best values and the completed flag
    // the row must hold after it.
    struct Attempt {
        int cpm;
        double accuracy;
        int best_cpm;
        double best_accuracy;
        int completed;
    };
    struct Case {
        const char* name;
        std::vector<Attempt> attempts;
    };
    // In the second case 85 % leaves the lesson open, 92 % completes it, and 50 % at 90 CPM
    // changes neither the bests of 170 and 92 nor the flag. The third case fixes the limit: 89.99
    // is not enough and 90.0 is.
    const std::vector<Case> cases = {
        {"95 then 80 with a lower CPM", {{250, 95, 250, 95, 1}, {180, 80, 250, 95, 1}}},
        {"85, 92, then 50", {{150, 85, 150, 85, 0}, {170, 92, 170, 92, 1}, {90, 50, 170, 92, 1}}},
        {"exactly 90 completes", {{100, 89.99, 100, 89.99, 0}, {90, 90.0, 100, 90.0, 1}}},
        {"best CPM and best accuracy from different attempts", {{300, 70, 300, 70, 0}, {120, 88, 300, 88, 0}}},
    };
    Database db = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a lesson file of its own, so its attempts start from no row and do not
        // mix with those of another case.
        const QString file = QString::fromUtf8(c.name) + q(".txt");
        for (size_t i = 0; i < c.attempts.size(); ++i) {
            const Attempt& a = c.attempts[i];
            // Moved before the save and by a whole minute, because last_played holds no seconds
            // and a smaller step could give the same text twice.
            now = now.addSecs(60);
            db.save_session(q("L"), file, a.cpm, a.cpm / 5, a.accuracy, 1, 12.0, 60, q("QWERTY"));
            const auto p = db.get_lesson_progress(file);
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(p->attempts, static_cast<int>(i + 1));
            EXPECT_EQ(p->best_cpm, a.best_cpm);
            // The two bests are kept apart, so 300 CPM from one attempt and 88 % from another can
            // stand in the same row.
            EXPECT_DOUBLE_EQ(p->best_accuracy, a.best_accuracy);
            EXPECT_EQ(p->completed, a.completed);
            EXPECT_EQ(p->last_played, now.toString(q("yyyy-MM-dd HH:mm")));
        }
    }
    // One progress row per lesson file, whatever the number of attempts.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lesson_progress"), static_cast<int>(cases.size()));
    EXPECT_EQ(db.get_all_lesson_progress().size(), static_cast<qsizetype>(cases.size()));
}

TEST_F(DatabaseTest, NewestSessionsFollowInsertionOrderNotDates)
{
    Database db = open();
    // C is recorded last but dated earliest: order comes from the row id.
    const std::vector<std::pair<const char*, QDateTime>> sessions = {
        {"A", QDateTime(QDate(2024, 5, 2), QTime(10, 0))},
        {"B", QDateTime(QDate(2024, 5, 3), QTime(10, 0))},
        {"C", QDateTime(QDate(2024, 5, 1), QTime(10, 0))},
    };
    for (const auto& [name, when] : sessions) {
        // db reads this member through its clock, so each session gets the date listed for it.
        now = when;
        db.save_session(q(name), q("x.txt"), 100, 20, 90, 0, 10, 50, q("AZERTY"));
    }
    // Joins the lesson names into one string, so a single comparison checks both the order and the
    // number of rows.
    auto names = [](const std::vector<SessionRow>& rows) {
        std::string s;
        for (const auto& r : rows)
            s += r.lesson_name.toStdString();
        return s;
    };
    // The limit picks the two newest rows, B and C, and the chart then shows them oldest first.
    // Taking the first two in chart order would give AB.
    EXPECT_EQ(names(db.get_sessions_for_chart(2)), "BC");
    // The same two rows, this time with the newest first.
    EXPECT_EQ(names(db.get_recent_sessions(2)), "CB");
    EXPECT_EQ(names(db.get_sessions_for_chart()), "ABC");
    EXPECT_EQ(names(db.get_recent_sessions()), "CBA");
    EXPECT_EQ(names(db.get_recent_sessions(0)), "");
    // SQLite takes a negative LIMIT as no limit at all, so passing -1 straight through would
    // return CBA.
    EXPECT_EQ(names(db.get_recent_sessions(-1)), "");

    // Another profile's sessions are not among the current one's.
    const int other = db.create_user(q("Autre"));
    // Creating a profile does not make it current, so it has to be selected before its sessions
    // can be read or saved.
    db.set_current_user(other, q("Autre"));
    EXPECT_TRUE(db.get_recent_sessions().empty());
    db.save_session(q("D"), q("x.txt"), 100, 20, 90, 0, 10, 50, q("AZERTY"));
    EXPECT_EQ(names(db.get_sessions_for_chart()), "D");
    db.set_current_user(1, q("Défaut"));
    // Switching back brings the old rows again, and D is not among them even though the limit of
    // 10 leaves room for it.
    EXPECT_EQ(names(db.get_recent_sessions(10)), "CBA");
}

TEST_F(DatabaseTest, ChartAndRecentDefaultsLimitTheCount)
{
    Database db = open();
    for (int i = 0; i < 35; ++i)
        db.save_session(q("L%1").arg(i), q("x.txt"), 100 + i, 20, 90, 0, 10, 50, q("AZERTY"));
    const auto chart = db.get_sessions_for_chart();
    ASSERT_EQ(chart.size(), 30u);
    // The sessions run from 100 to 134 CPM. The newest 30 are those with i from 5 to 34, so the
    // chart starts at 105 and ends at 134.
    EXPECT_EQ(chart.front().cpm, 105);
    EXPECT_EQ(chart.back().cpm, 134);
    const auto recent = db.get_recent_sessions();
    ASSERT_EQ(recent.size(), 5u);
    // Recent sessions come newest first, so the last one saved is at the front.
    EXPECT_EQ(recent.front().cpm, 134);
}

TEST_F(DatabaseTest, GlobalStatsAggregateOneProfile)
{
    Database db = open();
    play(db, "a.txt", 200, 90.0, 10.0);
    play(db, "b.txt", 320, 60.0, 600.0);  // a long session weighs like a short one
    play(db, "a.txt", 150, 99.0, 5.5);
    const int other = db.create_user(q("Autre"));
    db.set_current_user(other, q("Autre"));
    // Extreme on purpose: if this session leaked into profile 1, the best CPM would be 500 and the
    // average accuracy 64.75.
    play(db, "a.txt", 500, 10.0, 1.0);
    db.set_current_user(1, q("Défaut"));

    const GlobalStats s = db.get_global_stats();
    EXPECT_EQ(s.sessions, 3);
    EXPECT_EQ(s.best_cpm, 320);
    // (90 + 60 + 99) / 3 = 83. Weighted by duration, the 600-second session would pull the average
    // down to about 60.8.
    EXPECT_DOUBLE_EQ(s.avg_accuracy, 83.0);
    EXPECT_DOUBLE_EQ(s.total_seconds, 615.5);

    // Asks for a profile by id while profile 1 stays current.
    const GlobalStats o = db.get_global_stats_for(other);
    EXPECT_EQ(o.sessions, 1);
    EXPECT_EQ(o.best_cpm, 500);

    // A profile that exists but has no sessions gets the same zeros as a new file.
    const GlobalStats none = db.get_global_stats_for(db.create_user(q("Vide")));
    EXPECT_EQ(none.sessions, 0);
    EXPECT_EQ(none.best_cpm, 0);
    EXPECT_EQ(none.avg_accuracy, 0.0);
    EXPECT_EQ(none.total_seconds, 0.0);
}

// ---------------------------------------------------------------------------
// Profiles

TEST_F(DatabaseTest, ProfilesAreOrderedByteWise)
{
    Database db = open();
    // The accented letters are spelled as UTF-8 bytes because those bytes decide the order checked
    // below.
    for (const char* name : {"bob", "Alice", "\xc3\x89mile", "zo\xc3\xa9"})
        db.create_user(q(name));
    std::vector<std::string> names;
    for (const auto& user : db.get_users())
        names.push_back(user.name.toStdString());
    // Capitals come before small letters in byte order, and É starts with the byte C3, which is
    // higher than any ASCII letter, so it comes after zoé. Défaut is the default profile. Its
    // literal is split because the f and a that follow would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(names, (std::vector<std::string>{"Alice",
                                               "D\xc3\xa9"
                                               "faut",
                                               "bob", "zo\xc3\xa9", "\xc3\x89mile"}));
}

TEST_F(DatabaseTest, CreateUserTrimsAndRejectsExactDuplicates)
{
    Database db = open();
    now = QDateTime(QDate(2025, 12, 31), QTime(23, 59));
    // The blanks and the tab around the name are removed before it is stored.
    const int id = db.create_user(q("  Léa \t"));
    // The default profile already holds id 1, so the first profile created gets 2.
    EXPECT_EQ(id, 2);
    const auto users = db.get_users();
    ASSERT_EQ(users.size(), 2u);
    // Léa is at index 1 because Défaut sorts before it.
    EXPECT_EQ(users[1].id, id);
    EXPECT_EQ(users[1].name, q("Léa"));
    EXPECT_EQ(users[1].created, q("2025-12-31"));

    // Uniqueness is exact and case-sensitive.
    EXPECT_EQ(db.create_user(q("léa")), 3);
    try {
        // The leading blank is trimmed first, so this is the stored name again and the unique key
        // refuses it. The message has to carry both the path of the file and SQLite's reason.
        db.create_user(q(" Léa"));
        FAIL() << "duplicate name accepted";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(db_path.toStdString()), std::string::npos) << what;
        EXPECT_NE(what.find("UNIQUE"), std::string::npos) << what;
    }
    EXPECT_THROW(db.create_user(q(" \t ")), std::runtime_error);
    // Défaut, Léa and léa: neither refused call left a row.
    EXPECT_EQ(db.get_users().size(), 3u);
}

TEST_F(DatabaseTest, ClearAllTouchesOnlyTheCurrentProfile)
{
    Database db = open();
    // Profile 1 is still current after this, so the next session belongs to it and not to Léa.
    const int lea = db.create_user(q("Léa"));
    play(db, "a.txt", 200, 95);
    db.set_current_user(lea, q("Léa"));
    play(db, "a.txt", 100, 50);
    play(db, "b.txt", 110, 55);
    // Both profiles hold a row for a.txt, which the unique pair allows. Clearing by lesson file
    // alone would therefore hit both.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lesson_progress WHERE lesson_file = 'a.txt'"), 2);

    db.clear_all();  // Léa's data
    EXPECT_TRUE(db.get_all_lesson_progress().isEmpty());
    EXPECT_EQ(db.get_global_stats().sessions, 0);
    // Clearing empties a profile but keeps it: its row in users stays and it remains current.
    EXPECT_EQ(db.get_users().size(), 2u);
    EXPECT_EQ(db.current_user_id(), lea);

    db.set_current_user(1, q("Défaut"));
    const auto mine = db.get_all_lesson_progress();
    ASSERT_EQ(mine.size(), 1);
    // 200 is profile 1's own value; Léa's row for the same lesson held 100.
    EXPECT_EQ(mine.value(q("a.txt")).best_cpm, 200);
    EXPECT_EQ(db.get_global_stats().sessions, 1);
}

TEST_F(DatabaseTest, DeleteUserRemovesItsDataButNeverTheDefaultProfile)
{
    Database db = open();
    play(db, "a.txt", 200, 95);
    const QByteArray before = bytes_of(db_path);
    // Deleting profile 1 is ignored without an exception, and the unchanged bytes show that
    // nothing is written.
    db.delete_user(1);
    EXPECT_EQ(bytes_of(db_path), before);
    EXPECT_EQ(db.get_users().size(), 1u);

    const int lea = db.create_user(q("Léa"));
    const int tom = db.create_user(q("Tom"));
    // Both profiles get one session of the same lesson, so a deletion that reached too far would
    // take Tom's rows as well. The checks go by id, so one placeholder name serves for both.
    for (int uid : {lea, tom}) {
        db.set_current_user(uid, q("x"));
        play(db, "a.txt", 100, 95);
    }
    db.set_current_user(lea, q("Léa"));
    // Léa is deleted while she is the current profile, so the id in memory then points to a row
    // that is gone. The caller has to select another profile before going on.
    db.delete_user(lea);
    // The current profile fields are left for the caller to change.
    EXPECT_EQ(db.current_user_id(), lea);
    EXPECT_EQ(db.current_user_name(), q("Léa"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions WHERE user_id = " + std::to_string(lea)), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lesson_progress WHERE user_id = " + std::to_string(lea)), 0);
    // One session of profile 1 and one of Tom remain out of the three saved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions"), 2);
    std::vector<int> ids;
    for (const auto& user : db.get_users())
        ids.push_back(user.id);
    // Profiles are listed by name, and Défaut sorts before Tom.
    EXPECT_EQ(ids, (std::vector<int>{1, tom}));
}

// ---------------------------------------------------------------------------
// Files from earlier versions

}  // namespace
