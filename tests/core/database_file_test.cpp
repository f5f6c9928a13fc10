// The progress database file: migrations of older files, damaged and locked
// files, failed writes and their wording.
#include "database_fixture.h"

using namespace clavora;
using namespace clavora::testing;

namespace {

// The fixture's open() runs the migration, so the old tables are built first through a plain
// connection. That connection sits in its own block and is closed before the Database opens the
// same file.
TEST_F(DatabaseTest, OldFileWithoutProfilesIsMigratedInPlace)
{
    // SQLite creates a missing file but not a missing folder, so the folder has to exist before
    // the first raw connection.
    QDir().mkpath(data_dir);
    {
        auto db = raw(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(
            "CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT NOT NULL, "
            "lesson_name TEXT NOT NULL, lesson_file TEXT, cpm INTEGER NOT NULL, "
            "wpm INTEGER NOT NULL, accuracy REAL NOT NULL, errors INTEGER NOT NULL, "
            "duration_seconds REAL NOT NULL, chars_typed INTEGER NOT NULL, "
            "keyboard_layout TEXT)");
        // Here lesson_file is unique on its own, so two profiles could not both hold a row for one
        // lesson. SQLite cannot drop such a constraint with ALTER TABLE, which is why this table
        // has to be rebuilt and not just extended.
        db.exec(
            "CREATE TABLE lesson_progress (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "lesson_file TEXT UNIQUE NOT NULL, best_cpm INTEGER DEFAULT 0, "
            "best_accuracy REAL DEFAULT 0, attempts INTEGER DEFAULT 0, last_played TEXT, "
            "completed INTEGER DEFAULT 0)");
        db.exec(
            "INSERT INTO sessions VALUES (1, '2023-01-01 10:00', 'Un', 'un.txt', 120, 24, "
            "91.5, 3, 60.0, 140, 'AZERTY')");
        // un.txt comes before deux.txt by id but after it by name, so a copy sorted by lesson file
        // would be caught by the id comparison further down.
        db.exec(
            "INSERT INTO lesson_progress VALUES (5, 'un.txt', 120, 91.5, 4, "
            "'2023-01-01 10:00', 1)");
        db.exec(
            "INSERT INTO lesson_progress VALUES (9, 'deux.txt', 80, 70.25, 2, "
            "'2023-01-02 11:00', 0)");
    }

    Database db = open();
    EXPECT_NE(table_sql("lesson_progress").find("UNIQUE(user_id, lesson_file)"), std::string::npos);
    EXPECT_EQ(columns("lesson_progress"),
              (std::vector<std::string>{"id", "user_id", "lesson_file", "best_cpm", "best_accuracy", "attempts",
                                        "last_played", "completed"}));
    // No filter on type, so a table or an index left behind under the temporary name would be
    // found.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'lesson_progress_old'"), 0);
    const std::vector<std::string> session_columns = columns("sessions");
    // A column added with ALTER TABLE goes to the end, so the order of the last two also shows the
    // order in which they were added.
    EXPECT_EQ(std::vector<std::string>(session_columns.end() - 2, session_columns.end()),
              (std::vector<std::string>{"user_id", "error_mode"}));
    // The old file had no users table, so the one profile found here was created by the opening.
    EXPECT_EQ(db.get_users().size(), 1u);

    const auto recent = db.get_recent_sessions();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].user_id, 1);
    EXPECT_EQ(recent[0].cpm, 120);
    EXPECT_EQ(recent[0].error_mode, q("continue"));

    auto all = db.get_all_lesson_progress();
    ASSERT_EQ(all.size(), 2);
    const LessonProgress one = all.value(q("un.txt"));
    EXPECT_EQ(one.user_id, 1);
    EXPECT_EQ(one.best_cpm, 120);
    EXPECT_DOUBLE_EQ(one.best_accuracy, 91.5);
    EXPECT_EQ(one.attempts, 4);
    EXPECT_EQ(one.last_played, q("2023-01-01 10:00"));
    EXPECT_EQ(one.completed, 1);
    const LessonProgress two = all.value(q("deux.txt"));
    EXPECT_EQ(two.best_cpm, 80);
    EXPECT_DOUBLE_EQ(two.best_accuracy, 70.25);
    EXPECT_EQ(two.completed, 0);
    EXPECT_LT(one.id, two.id);  // copied in their old order

    // A later session of a copied lesson updates its row.
    play(db, "deux.txt", 95, 93.0);
    // The row held 80 CPM, 70.25 % and 2 attempts. The new session brings 95 CPM and 93 %, so
    // attempts becomes 3, best_cpm 95, and completed turns to 1 because 93 reaches the 90 % mark.
    all = db.get_all_lesson_progress();
    // Counted over the whole table, so a second row for deux.txt under another user_id would show
    // up too.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lesson_progress"), 2);
    EXPECT_EQ(all.value(q("deux.txt")).attempts, 3);
    EXPECT_EQ(all.value(q("deux.txt")).best_cpm, 95);
    EXPECT_EQ(all.value(q("deux.txt")).completed, 1);
}

// The schema just before sessions kept their error mode: its rows read as
// typed with the cursor moving on, and new sessions keep their own.
TEST_F(DatabaseTest, SessionsWithoutErrorModeReadAsContinue)
{
    QDir().mkpath(data_dir);
    {
        auto db = raw(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(
            "CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER DEFAULT 1, "
            "date TEXT NOT NULL, lesson_name TEXT NOT NULL, lesson_file TEXT, cpm INTEGER NOT NULL, "
            "wpm INTEGER NOT NULL, accuracy REAL NOT NULL, errors INTEGER NOT NULL, "
            "duration_seconds REAL NOT NULL, chars_typed INTEGER NOT NULL, keyboard_layout TEXT)");
        // The values follow the column order of the table above, with user_id second, since no
        // column list is given.
        db.exec(
            "INSERT INTO sessions VALUES (1, 1, '2023-01-01 10:00', 'Un', 'un.txt', 120, 24, 91.5, 3, 60.0, 140, "
            "'AZERTY')");
    }
    Database db = open();
    EXPECT_EQ(columns("sessions").back(), "error_mode");
    // Filled by position: name, file, CPM, WPM, accuracy, errors, seconds, characters typed,
    // layout. The error mode is set by name afterwards.
    SessionValues v{q("Deux"), q("deux.txt"), 90, 18, 99.0, 1, 30.0, 100, q("QWERTZ")};
    v.error_mode = q("correct");
    db.save_session(v);
    // Chart rows come oldest first, so the migrated session is rows[0] and the new one rows[1].
    const auto rows = db.get_sessions_for_chart();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].lesson_name, q("Un"));
    EXPECT_EQ(rows[0].error_mode, q("continue"));
    EXPECT_EQ(rows[1].error_mode, q("correct"));

    // Opening it again finds nothing to add.
    const QByteArray before = bytes_of(db_path);
    // The whole file is compared byte for byte, so even a write that left the schema and the rows
    // looking the same would be noticed.
    Database again = open();
    EXPECT_EQ(bytes_of(db_path), before);
}

TEST_F(DatabaseTest, RebuildMergesDuplicatePairsAndFillsMissingColumns)
{
    QDir().mkpath(data_dir);
    {
        auto db = raw(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // user_id present but no pair constraint, and no `completed` column.
        db.exec(
            "CREATE TABLE lesson_progress (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "user_id INTEGER, lesson_file TEXT NOT NULL, best_cpm INTEGER DEFAULT 0, "
            "best_accuracy REAL DEFAULT 0, attempts INTEGER DEFAULT 0, last_played TEXT)");
        // NULL and '' both have to end up as profile 1, which makes the first two rows one pair.
        // They merge into the higher CPM (140), the higher accuracy (97), the sum of attempts (2 +
        // 3 = 5) and the later date.
        db.exec(
            "INSERT INTO lesson_progress (user_id, lesson_file, best_cpm, best_accuracy, "
            "attempts, last_played) VALUES "
            "(NULL, 'a.txt', 100, 97, 2, '2023-02-01 09:00'), "
            "(1, 'a.txt', 140, 80, 3, '2023-03-01 09:00'), "
            "('', 'b.txt', 60, 50, 1, '2023-01-01 09:00'), "
            "(2, 'a.txt', 90, 60, 1, '2023-01-05 09:00')");
    }
    Database db = open();
    auto all = db.get_all_lesson_progress();
    // Profile 1 is current and sees a.txt and b.txt; the a.txt row of profile 2 is left out here
    // and counted separately below.
    ASSERT_EQ(all.size(), 2);
    const LessonProgress a = all.value(q("a.txt"));
    EXPECT_EQ(a.best_cpm, 140);
    EXPECT_DOUBLE_EQ(a.best_accuracy, 97.0);
    EXPECT_EQ(a.attempts, 5);
    EXPECT_EQ(a.last_played, q("2023-03-01 09:00"));
    // The best accuracy is 97, yet completed is 0: the missing column is filled with its default
    // and not worked out from the accuracy.
    EXPECT_EQ(a.completed, 0);
    EXPECT_EQ(all.value(q("b.txt")).user_id, 1);
    // Same lesson file but another profile, so this row must survive the merge on its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM lesson_progress WHERE user_id = 2"), 1);
}

TEST_F(DatabaseTest, ConstraintWrittenWithoutSpaceIsNotRebuilt)
{
    QDir().mkpath(data_dir);
    {
        auto db = raw(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(
            "CREATE TABLE lesson_progress (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "user_id INTEGER DEFAULT 1, lesson_file TEXT NOT NULL, best_cpm INTEGER DEFAULT 0, "
            "best_accuracy REAL DEFAULT 0, attempts INTEGER DEFAULT 0, last_played TEXT, "
            "completed INTEGER DEFAULT 0, UNIQUE(user_id,lesson_file))");
        // An id of 42 on the only row would not survive a copy that hands out new ids from 1, so
        // it shows that the row stayed where it was.
        db.exec("INSERT INTO lesson_progress VALUES (42, 1, 'a.txt', 1, 2, 3, NULL, 0)");
    }
    Database db = open();
    // SQLite keeps the text of CREATE TABLE as it was written, so the missing space proves that
    // the table is still the old one.
    EXPECT_NE(table_sql("lesson_progress").find("UNIQUE(user_id,lesson_file)"), std::string::npos);
    const auto p = db.get_lesson_progress(q("a.txt"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->id, 42);
    // A NULL in the column reads as a null QString, which Qt tells apart from an empty one.
    EXPECT_TRUE(p->last_played.isNull());
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(DatabaseTest, DamagedFileGivesAClearErrorAndIsLeftUntouched)
{
    QDir().mkpath(data_dir);
    QByteArray garbage;
    // A fixed pattern starting 11, 48, 85, so a failure can be repeated. It does not begin with
    // the header SQLite looks for, which leads to its "not a database" error.
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>((i * 37 + 11) % 256));
    {
        QFile f(db_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    try {
        Database db = open();
        FAIL() << "a damaged file was opened";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(QDir::toNativeSeparators(db_path).toStdString()), std::string::npos) << what;
        EXPECT_NE(what.find("not a database"), std::string::npos) << what;
    }
    EXPECT_EQ(bytes_of(db_path), garbage);
    // Neither a journal nor a backup copy may be left beside the damaged file.
    EXPECT_EQ(QDir(data_dir).entryList(QDir::Files), QStringList{q("progress.db")});
}

TEST_F(DatabaseTest, LockedFileFailsTheWriteAndKeepsNothingOfIt)
{
    Database db = open();
    play(db, "a.txt", 100, 80);
    {
        auto other = raw();
        // EXCLUSIVE takes the lock at once, without waiting for a first write, so the calls below
        // meet it from their start.
        other.exec("BEGIN EXCLUSIVE");
        try {
            play(db, "a.txt", 300, 99);
            FAIL() << "write under another program's lock succeeded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
        }
        EXPECT_THROW(db.clear_all(), std::runtime_error);
        EXPECT_THROW(db.create_user(q("Léa")), std::runtime_error);
        // The lock has to go before the checks below, which read through db and would otherwise
        // fail as well.
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(db.get_global_stats().sessions, 1);
    // Still 100 and not 300: the refused session left no trace in the progress either.
    EXPECT_EQ(db.get_lesson_progress(q("a.txt"))->best_cpm, 100);
    EXPECT_EQ(db.get_users().size(), 1u);
}

TEST_F(DatabaseTest, FailureInTheSecondStatementRollsBackTheFirst)
{
    Database db = open();
    // The trigger is stored in the file, so it also applies to db's own writes. ABORT undoes only
    // the statement that fired it; the session row inserted earlier disappears only because
    // save_session rolls back the whole transaction.
    raw().exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON lesson_progress "
        "BEGIN SELECT RAISE(ABORT, 'progress refused'); END");
    try {
        play(db, "a.txt", 100, 80);
        FAIL() << "save_session reported success";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("progress refused"), std::string::npos) << e.what();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions"), 0);
}

TEST_F(DatabaseTest, FileRemovedWhileIdleIsReportedNotRecreated)
{
    Database db = open();
    // db is still alive here. On POSIX systems a handle kept open would go on reading the removed
    // file, so the exceptions below show that the path is looked up again.
    ASSERT_TRUE(QFile::remove(db_path));
    EXPECT_THROW(db.get_users(), std::runtime_error);
    EXPECT_THROW(play(db, "a.txt", 100, 80), std::runtime_error);
    // Opening with the create flag would have put an empty database here and hidden the loss.
    EXPECT_FALSE(QFile::exists(db_path));
}

// The learner reads the database's failures in the interface language, with
// SQLite's own text as the reason.
TEST_F(DatabaseTest, FailuresAreWordedInTheInterfaceLanguage)
{
    Database db = open();
    set_language(QStringLiteral("de"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    // Both messages are kept as text and compared after the switch back to French, so they must
    // have been worded when thrown. If nothing is thrown they stay empty and the comparisons fail.
    std::string empty_name, broken;
    try {
        // Two blanks are trimmed to nothing, so the name counts as empty.
        db.create_user(QStringLiteral("  "));
    } catch (const std::runtime_error& e) {
        empty_name = e.what();
    }
    ASSERT_TRUE(QFile::remove(db_path));
    ASSERT_TRUE(QDir().mkpath(db_path));  // a folder where the file was
    try {
        db.get_users();
    } catch (const std::runtime_error& e) {
        broken = e.what();
    }
    set_language(QStringLiteral("fr"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    EXPECT_EQ(empty_name, "Der Profilname darf nicht leer sein.");
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves SQLite's own reason after it free.
    EXPECT_EQ(broken.rfind("Fortschrittsdatenbank " + QDir::toNativeSeparators(db_path).toStdString() + ": ", 0), 0u)
        << broken;
}

}  // namespace
