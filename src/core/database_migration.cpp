// Opening a progress file: create what is missing and bring files written by
// earlier versions up to date, in place and in one transaction, so that a
// failure leaves the file exactly as it was.

#include "core/database_migration.h"

#include "core/database.h"
#include "core/adaptive/adaptive_store.h"
#include "core/key_stats_store.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace clavora {

namespace {

constexpr const char* CREATE_USERS =
    "CREATE TABLE IF NOT EXISTS users (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    name TEXT UNIQUE NOT NULL,\n"
    "    created TEXT NOT NULL\n"
    ")";

constexpr const char* CREATE_SESSIONS =
    "CREATE TABLE IF NOT EXISTS sessions (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    user_id INTEGER DEFAULT 1,\n"
    "    date TEXT NOT NULL,\n"
    "    lesson_name TEXT NOT NULL,\n"
    "    lesson_file TEXT,\n"
    "    cpm INTEGER NOT NULL,\n"
    "    wpm INTEGER NOT NULL,\n"
    "    accuracy REAL NOT NULL,\n"
    "    errors INTEGER NOT NULL,\n"
    "    duration_seconds REAL NOT NULL,\n"
    "    chars_typed INTEGER NOT NULL,\n"
    "    keyboard_layout TEXT,\n"
    "    error_mode TEXT NOT NULL DEFAULT 'continue'\n"
    ")";

constexpr const char* CREATE_LESSON_PROGRESS =
    "CREATE TABLE IF NOT EXISTS lesson_progress (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    user_id INTEGER DEFAULT 1,\n"
    "    lesson_file TEXT NOT NULL,\n"
    "    best_cpm INTEGER DEFAULT 0,\n"
    "    best_accuracy REAL DEFAULT 0,\n"
    "    attempts INTEGER DEFAULT 0,\n"
    "    last_played TEXT,\n"
    "    completed INTEGER DEFAULT 0,\n"
    "    UNIQUE(user_id, lesson_file)\n"
    ")";

// Every read of sessions is by profile. The first index serves the newest
// sessions (its entries are in row-id order within a profile), the second
// holds all the totals need, so neither reads grow with the other profiles'
// sessions.
constexpr const char* CREATE_SESSIONS_INDEXES[] = {
    "CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (user_id)",
    "CREATE INDEX IF NOT EXISTS sessions_totals ON sessions (user_id, cpm, accuracy, duration_seconds)",
};

bool has_column(SQLite::Database& db, const char* table, const char* column)
{
    SQLite::Statement q(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    q.bind(1, table);
    q.bind(2, column);
    return q.executeStep();
}

// Older files lack the profile column; their rows belong to profile 1. Adding
// it only when absent keeps every other failure of ALTER TABLE visible.
void add_user_id_column(SQLite::Database& db, const char* table)
{
    if (!has_column(db, table, "user_id"))
        db.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN user_id INTEGER DEFAULT 1");
}

// Sessions of older files were typed with the cursor moving on after a wrong key.
void add_error_mode_column(SQLite::Database& db)
{
    if (!has_column(db, "sessions", "error_mode"))
        db.exec("ALTER TABLE sessions ADD COLUMN error_mode TEXT NOT NULL DEFAULT 'continue'");
}

bool has_pair_constraint(SQLite::Database& db)
{
    SQLite::Statement q(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'lesson_progress'");
    if (!q.executeStep())
        return false;
    const std::string sql = q.getColumn(0).getString();
    return sql.find("user_id, lesson_file") != std::string::npos
           || sql.find("user_id,lesson_file") != std::string::npos;
}

// Rebuilds `lesson_progress` with the (profile, lesson file) pair constraint.
// Rows that the old table held twice for one pair are merged (best values,
// summed attempts, latest date) so that the copy cannot break the new
// constraint; a column the old table never had takes its default.
void rebuild_lesson_progress(SQLite::Database& db)
{
    db.exec("ALTER TABLE lesson_progress RENAME TO lesson_progress_old");
    db.exec(CREATE_LESSON_PROGRESS);

    struct Copied {
        const char* column;
        const char* aggregate;
        const char* missing;
    };
    static constexpr Copied COPIED[] = {
        {"best_cpm", "MAX", "0"},       {"best_accuracy", "MAX", "0"}, {"attempts", "SUM", "0"},
        {"last_played", "MAX", "NULL"}, {"completed", "MAX", "0"},
    };
    std::string inner =
        "SELECT rowid AS old_rowid, "
        "CASE WHEN user_id IS NULL OR user_id = '' THEN 1 ELSE user_id END "
        "AS uid, lesson_file";
    std::string outer = "SELECT uid, lesson_file";
    std::string columns = "user_id, lesson_file";
    for (const Copied& c : COPIED) {
        const bool present = has_column(db, "lesson_progress_old", c.column);
        inner += std::string(", ") + (present ? c.column : c.missing) + " AS " + c.column;
        outer += std::string(", ") + c.aggregate + "(" + c.column + ")";
        columns += std::string(", ") + c.column;
    }
    db.exec("INSERT INTO lesson_progress (" + columns + ") " + outer + " FROM (" + inner
            + " FROM lesson_progress_old) GROUP BY uid, lesson_file ORDER BY MIN(old_rowid)");
    db.exec("DROP TABLE lesson_progress_old");
}

}  // namespace

void migrate_database(SQLite::Database& db, const QString& today)
{
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    db.exec(CREATE_USERS);
    db.exec(CREATE_SESSIONS);
    db.exec(CREATE_LESSON_PROGRESS);
    add_user_id_column(db, "sessions");
    add_user_id_column(db, "lesson_progress");
    add_error_mode_column(db);
    if (!has_pair_constraint(db))
        rebuild_lesson_progress(db);
    create_key_tables(db);
    create_adaptive_tables(db);
    for (const char* sql : CREATE_SESSIONS_INDEXES)
        db.exec(sql);

    // An existing profile 1, or a profile already so named, is never overwritten.
    SQLite::Statement insert(db, "INSERT OR IGNORE INTO users (id, name, created) VALUES (?, ?, ?)");
    insert.bind(1, Database::DEFAULT_USER_ID);
    insert.bind(2, Database::DEFAULT_USER_NAME);
    insert.bind(3, today.toStdString());
    insert.exec();
    tx.commit();
}

}  // namespace clavora
