// Key records in the progress database: written with their session, summed
// over a profile's last sessions, and added to files of older versions.
#include "core/key_stats_store.h"

#include "core/database.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <limits>

using namespace clavora;

namespace {

// The defaults feed expectations further down: 200 comes back as net_cpm, and 110 characters in 30
// seconds give the raw 220 a minute. Change them together with the summary test.
SessionValues lesson(int cpm = 200)
{
    SessionValues v;
    v.lesson_name = QStringLiteral("Rangée de repos");
    v.lesson_file = QStringLiteral("01.txt");
    v.cpm = cpm;
    v.wpm = cpm / 5;
    v.accuracy = 95;
    v.duration_seconds = 30;
    v.chars_typed = 110;
    v.keyboard_layout = QStringLiteral("AZERTY");
    return v;
}

// `sum` is the total of the timed intervals, not their mean, and `median` is set freely beside it.
// `timed` may be lower than `presses`, as in the calls with 10 presses and 9 intervals.
KeyRecord rec(char32_t ch, int presses, int errors, int timed, double sum, double median,
              std::vector<WrongCount> wrong = {})
{
    KeyRecord r;
    r.ch = ch;
    r.presses = presses;
    r.errors = errors;
    r.interval_count = timed;
    r.interval_sum_ms = sum;
    r.median_ms = median;
    r.wrong = std::move(wrong);
    return r;
}

// Each test gets a fresh fixture and so an empty folder of its own. The member order matters:
// data_dir is built from home and db_path from data_dir, and home, destroyed last, removes the
// folder.
struct KeyStore : ::testing::Test {
    QTemporaryDir home;
    QString data_dir = home.filePath(QStringLiteral("data"));
    QString db_path = QDir(data_dir).filePath(QStringLiteral("progress.db"));

    // Reads through a separate read-only connection, so it sees what was committed to the file and
    // not the state held by the Database object. It returns the first column of the first row,
    // which lets it fetch a plain value as well as a count.
    int count(const char* sql)
    {
        SQLite::Database db(db_path.toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet(sql).getInt();
    }
};

}  // namespace

TEST_F(KeyStore, OlderFileGainsTheTablesAndItsSessionsSimplyHaveNoKeys)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(data_dir);
    {
        // A file of an earlier version: the three tables, one session.
        SQLite::Database old(db_path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        old.exec(
            "CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT UNIQUE NOT NULL, "
            "created TEXT NOT NULL)");
        old.exec(
            "CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER DEFAULT 1, "
            "date TEXT NOT NULL, lesson_name TEXT NOT NULL, lesson_file TEXT, cpm INTEGER NOT NULL, "
            "wpm INTEGER NOT NULL, accuracy REAL NOT NULL, errors INTEGER NOT NULL, "
            "duration_seconds REAL NOT NULL, chars_typed INTEGER NOT NULL, keyboard_layout TEXT)");
        old.exec(
            "CREATE TABLE lesson_progress (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER DEFAULT 1, "
            "lesson_file TEXT NOT NULL, best_cpm INTEGER DEFAULT 0, best_accuracy REAL DEFAULT 0, "
            "attempts INTEGER DEFAULT 0, last_played TEXT, completed INTEGER DEFAULT 0, "
            "UNIQUE(user_id, lesson_file))");
        old.exec("INSERT INTO users VALUES (1, 'Défaut', '2023-01-01')");
        old.exec(
            "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, accuracy, errors, "
            "duration_seconds, chars_typed, keyboard_layout) "
            "VALUES (1, '2023-01-02 10:00', 'L1', '01.txt', 150, 30, 90, 3, 60, 160, 'AZERTY')");
    }
    // The old connection was closed at the end of the block above; this opening has to add the
    // four key tables without touching the stored session.
    Database db(data_dir);
    for (const char* table : {"session_keys", "session_key_errors", "session_bigrams", "session_rhythm"}) {
        SQLite::Database raw(db_path.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(raw, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        q.bind(1, table);
        ASSERT_TRUE(q.executeStep());
        EXPECT_EQ(q.getColumn(0).getInt(), 1) << table;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions"), 1);

    KeyStatsStore store(db);
    KeySummary old_only = store.summary(1);
    EXPECT_EQ(old_only.sessions, 1);
    // The old session still counts as a session but not as one with keys. A negative
    // consistency_cv marks that no session supplied a value, since 0 would read as perfectly even
    // typing.
    EXPECT_EQ(old_only.sessions_with_keys, 0);
    EXPECT_TRUE(old_only.keys.empty());
    EXPECT_LT(old_only.consistency_cv, 0);

    // A new session brings its keys; the old one stays without.
    SessionKeyStats keys;
    // Nine intervals adding up to 1800 ms agree with the mean of 200 set below.
    keys.keys = {rec(U'a', 10, 1, 9, 1800, 190, {{U'q', 1}})};
    keys.consistency_cv = 0.25;
    keys.interval_mean_ms = 200;
    db.save_session(lesson(), keys);
    const KeySummary both = store.summary(1);
    EXPECT_EQ(both.sessions, 2);
    EXPECT_EQ(both.sessions_with_keys, 1);
    ASSERT_EQ(both.keys.size(), 1u);
    EXPECT_EQ(both.keys[0].top_wrong, U'q');
    // The session without keys stays out of the average: counting it as 0 would give 0.125.
    EXPECT_DOUBLE_EQ(both.consistency_cv, 0.25);

    // Opening the file again changes nothing.
    Database again(data_dir);
    // The first Database is still open here, and the second must find the tables in place and keep
    // their rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_keys"), 1);
}

TEST_F(KeyStore, SummaryAddsTheLastSessionsOfTheProfileOnly)
{
    Database db(data_dir);
    const int bob = db.create_user(QStringLiteral("Bob"));
    // save_session writes to the current profile, so the lambda switches to `user` before each
    // save and leaves that profile selected.
    auto save = [&](int user, std::vector<KeyRecord> keys, std::vector<BigramRecord> pairs, double cv) {
        db.set_current_user(user, QString());
        SessionKeyStats s;
        s.keys = std::move(keys);
        s.bigrams = std::move(pairs);
        s.consistency_cv = cv;
        db.save_session(lesson(), s);
    };
    // An old session of profile 1 that the window of 2 leaves out.
    save(1, {rec(U'z', 50, 50, 50, 50000, 1000)}, {}, 0.9);
    save(1, {rec(U'e', 20, 4, 20, 4000, 180, {{U'r', 3}, {U'z', 1}}), rec(U'f', 10, 0, 10, 3000, 300)},
         {{U'e', U'f', 4, 1200}}, 0.2);
    // Bob's session lies between the two that count. If the window of 2 were applied before the
    // profile filter, it would take his session and lose the first 20 presses of e.
    save(bob, {rec(U'e', 100, 100, 100, 99999, 999, {{U'x', 100}})}, {}, 0.5);
    save(1, {rec(U'e', 20, 2, 20, 6000, 300, {{U'd', 2}, {U'r', 1}}), rec(U's', 10, 0, 10, 1000, 100)},
         {{U'e', U'f', 2, 1200}, {U's', U'e', 5, 500}}, 0.4);

    const KeySummary s = KeyStatsStore(db).summary(1, 2);
    EXPECT_EQ(s.sessions, 2);
    EXPECT_EQ(s.sessions_with_keys, 2);
    ASSERT_EQ(s.keys.size(), 3u);  // e, f, s: no z (too old), nothing of Bob's
    const KeyFigures* e = s.find(U'e');
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->presses, 40);
    EXPECT_EQ(e->errors, 6);
    EXPECT_DOUBLE_EQ(e->mean_ms, 250);    // (4000 + 6000) / 40
    // Both sessions timed e 20 times, so a plain and a weighted average of 180 and 300 agree on
    // 240.
    EXPECT_DOUBLE_EQ(e->median_ms, 240);  // the two sessions' medians 180 and 300
    EXPECT_EQ(e->top_wrong, U'r');        // 3 + 1 against d's 2
    EXPECT_EQ(e->top_wrong_count, 4);
    EXPECT_EQ(s.find(U'z'), nullptr);
    // All time over all intervals, 14000 / 60 or about 233.3 ms. Averaging the key means 250, 300
    // and 100 would give about 216.7 instead.
    EXPECT_DOUBLE_EQ(s.mean_ms, (4000 + 3000 + 6000 + 1000) / 60.0);
    EXPECT_NEAR(s.consistency_cv, 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(s.net_cpm, 200);
    EXPECT_NEAR(s.raw_cpm, 110 * 2.0, 1e-9);  // 110 keys in 30 s

    ASSERT_EQ(s.pairs.size(), 2u);
    EXPECT_EQ(s.pairs[0].first, U'e');
    EXPECT_EQ(s.pairs[0].count, 6);
    // (1200 + 1200) ms over 4 + 2 occurrences.
    EXPECT_DOUBLE_EQ(s.pairs[0].mean_ms, 400);

    // e: 15 % errors and slower than the mean; f: right but slower; s: fast.
    const std::vector<WeakKey> weak = weakest_keys(s, 5);
    // The limit of 5 is not filled up: s has no errors and its 100 ms lie below the mean of 233.3.
    // Errors put e first although f, at 300 ms, is slower than its 250.
    ASSERT_EQ(weak.size(), 2u);
    EXPECT_EQ(weak[0].figures.ch, U'e');
    EXPECT_EQ(weak[1].figures.ch, U'f');
    const std::vector<PairFigures> slow = slowest_pairs(s, 5);
    ASSERT_EQ(slow.size(), 2u);
    EXPECT_EQ(slow[0].first, U'e');  // 400 ms before 100 ms
    EXPECT_EQ(slow[1].first, U's');
    // The third argument is the lowest count accepted, bound included: e-f with exactly 6 stays.
    EXPECT_EQ(slowest_pairs(s, 5, 6).size(), 1u);  // s-e was typed 5 times only
}

TEST_F(KeyStore, ClearingAndDeletingAProfileRemoveItsKeyRows)
{
    Database db(data_dir);
    const int bob = db.create_user(QStringLiteral("Bob"));
    SessionKeyStats s;
    // The record has a wrong key, a pair and a rhythm value, so each save puts one row in each of
    // the four key tables.
    s.keys = {rec(U'a', 1, 1, 0, 0, 0, {{U'z', 1}})};
    s.bigrams = {{U'a', U'b', 1, 100}};
    s.consistency_cv = 0.1;
    db.save_session(lesson(), s);
    db.set_current_user(bob, QStringLiteral("Bob"));
    db.save_session(lesson(), s);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_keys"), 2);

    // Acts on the current profile, which is still Bob, so one row per table must remain, from
    // profile 1.
    db.clear_all();  // Bob's
    for (const char* sql : {"SELECT COUNT(*) FROM session_keys", "SELECT COUNT(*) FROM session_key_errors",
                            "SELECT COUNT(*) FROM session_bigrams", "SELECT COUNT(*) FROM session_rhythm"})
        EXPECT_EQ(count(sql), 1) << sql;
    db.set_current_user(1, QString());
    db.save_session(lesson(), s);
    db.set_current_user(bob, QStringLiteral("Bob"));
    db.save_session(lesson(), s);
    // Bob is deleted while he is the current profile and owns a session again.
    db.delete_user(bob);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_keys"), 2);  // profile 1's two sessions
}

TEST_F(KeyStore, AFailedSessionWriteLeavesNoKeyRows)
{
    Database db(data_dir);
    {
        // A key row already waiting under the id the next session will get
        // makes the key insert fail, and with it the whole save.
        SQLite::Database raw(db_path.toStdString(), SQLite::OPEN_READWRITE);
        // No session has been saved yet, so the next id is 1. The clash needs both that id and the
        // same character 'a' as the record below.
        raw.exec("INSERT INTO session_keys VALUES (1, 'a', 1, 0, 0, 0, 0)");
    }
    SessionKeyStats s;
    s.keys = {rec(U'a', 3, 0, 2, 300, 150)};
    EXPECT_THROW(db.save_session(lesson(), s), std::runtime_error);
    // The session and its lesson progress must be rolled back together with the failed key insert.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lesson_progress"), 0);
    // The 1 is the planted row's presses; a 3 would mean the failed save had overwritten it.
    EXPECT_EQ(count("SELECT presses FROM session_keys"), 1);
}

// Counts stored by an earlier program (before the import checked its
// figures) summed over sessions: held at the int's limit, never wrapped.
TEST_F(KeyStore, SummaryOfHugeStoredCountsSaturatesInsteadOfWrapping)
{
    Database db(data_dir);
    SessionKeyStats keys;
    keys.keys = {rec(U'a', 10, 1, 9, 1800, 190, {{U'q', 1}})};
    keys.bigrams = {{U'a', U'b', 3, 600}};
    for (int i = 0; i < 3; ++i)
        db.save_session(lesson(), keys);
    {
        SQLite::Database raw(db_path.toStdString(), SQLite::OPEN_READWRITE);
        // Each value fits an int by itself; only the sum over three sessions, 6e9 or 4.5e9, passes
        // 2147483647. Wrapped to 32 bits these would be 1705032704 and 205032704, still positive,
        // hence the comparison with MAX itself.
        raw.exec("UPDATE session_keys SET presses = 2000000000, errors = 1500000000, interval_count = 2000000000");
        raw.exec("UPDATE session_key_errors SET count = 2000000000");
        raw.exec("UPDATE session_bigrams SET count = 2000000000");
    }
    const KeySummary s = KeyStatsStore(db).summary(1);
    ASSERT_EQ(s.keys.size(), 1u);
    constexpr int MAX = std::numeric_limits<int>::max();
    EXPECT_EQ(s.keys[0].presses, MAX);
    EXPECT_EQ(s.keys[0].errors, MAX);
    EXPECT_EQ(s.keys[0].timed, MAX);
    EXPECT_EQ(s.keys[0].top_wrong_count, MAX);
    // The mean must divide by the full interval total, not the saturated one: 5400 / 2147483647
    // would be about 2.5e-6 instead of 9e-7, far outside the tolerance.
    EXPECT_NEAR(s.keys[0].mean_ms, 1800.0 / 2000000000.0, 1e-12);  // 3 x 1800 ms over 6e9 intervals
    ASSERT_EQ(s.pairs.size(), 1u);
    EXPECT_EQ(s.pairs[0].count, MAX);
    EXPECT_GT(s.pairs[0].mean_ms, 0);
}
