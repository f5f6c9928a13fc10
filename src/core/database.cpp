/*
 * Reads and writes typing sessions, per-lesson progress and profiles in one SQLite file, with no
 * connection kept between calls. The constructor prepares the folder, the file and its schema, so
 * the other methods can rely on the tables being there. Each SQL method then runs inside
 * guarded(), opens its own connection and, when it writes, commits one transaction as its last
 * step. What lives between calls is the path, the clock and the current profile, which decides
 * whose rows are saved and listed. Key summaries, adaptive courses and file transfers are handed
 * to helpers that receive this object.
 */
#include "core/database.h"

#include "core/adaptive/adaptive_store.h"
#include "core/app_paths.h"
#include "core/database_migration.h"
#include "core/i18n.h"
#include "core/key_stats_store.h"
#include "core/progress_transfer.h"
#include "core/sql_errors.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace clavora {

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// SQLite holds text as UTF-8, so it is decoded explicitly. A NULL column, which the schema allows
// for lesson_file and last_played, gives a null QString instead of reaching getText().
QString text_of(const SQLite::Column& column)
{
    if (column.isNull())
        return {};
    return QString::fromUtf8(column.getText());
}

// Every statement below has its columns in this order.
constexpr const char* SESSION_COLUMNS =
    "id, user_id, date, lesson_name, lesson_file, cpm, wpm, accuracy, errors, "
    "duration_seconds, chars_typed, keyboard_layout, error_mode";
constexpr const char* PROGRESS_COLUMNS =
    "id, user_id, lesson_file, best_cpm, best_accuracy, attempts, last_played, completed";

// Reads by position, so the numbers 0 to 12 must follow SESSION_COLUMNS exactly; inserting a name
// in the middle of that list shifts every index after it.
SessionRow session_of(const SQLite::Statement& q)
{
    SessionRow row;
    row.id = q.getColumn(0).getInt();
    row.user_id = q.getColumn(1).getInt();
    row.date = text_of(q.getColumn(2));
    row.lesson_name = text_of(q.getColumn(3));
    row.lesson_file = text_of(q.getColumn(4));
    row.cpm = q.getColumn(5).getInt();
    row.wpm = q.getColumn(6).getInt();
    row.accuracy = q.getColumn(7).getDouble();
    row.errors = q.getColumn(8).getInt();
    row.duration_seconds = q.getColumn(9).getDouble();
    row.chars_typed = q.getColumn(10).getInt();
    row.keyboard_layout = text_of(q.getColumn(11));
    // A NULL leaves the field at the value SessionRow starts with instead of replacing it with a
    // null string.
    if (!q.getColumn(12).isNull())
        row.error_mode = text_of(q.getColumn(12));
    return row;
}

// Positions 0 to 7 follow PROGRESS_COLUMNS. The numeric columns of this table may be NULL, and
// SQLite reads a NULL as 0 through getInt() and getDouble(), so no test is needed here.
LessonProgress progress_of(const SQLite::Statement& q)
{
    LessonProgress row;
    row.id = q.getColumn(0).getInt();
    row.user_id = q.getColumn(1).getInt();
    row.lesson_file = text_of(q.getColumn(2));
    row.best_cpm = q.getColumn(3).getInt();
    row.best_accuracy = q.getColumn(4).getDouble();
    row.attempts = q.getColumn(5).getInt();
    row.last_played = text_of(q.getColumn(6));
    row.completed = q.getColumn(7).getInt();
    return row;
}

}  // namespace

// ---------------------------------------------------------------------------
// Connections and errors

// Opens one connection for one operation. Construction may create the file;
// later operations only open it, so a file removed while the program is idle
// is reported instead of being silently replaced by an empty one.
static SQLite::Database open_connection(const QString& path, bool create)
{
    const int flags = SQLite::OPEN_READWRITE | (create ? SQLite::OPEN_CREATE : 0);
    // SQLite expects the file name in UTF-8 on every platform, hence no local 8-bit conversion.
    // The caller owns the connection, and it closes when that local object goes out of scope.
    return SQLite::Database(path.toUtf8().toStdString(), flags, Database::BUSY_TIMEOUT_MS);
}

// ---------------------------------------------------------------------------
// Construction

Database::Database(const QString& data_dir, Clock clock)
    : path_(QDir(data_dir).filePath(QString::fromLatin1(FILE_NAME))),
      clock_(std::move(clock)),
      current_user_name_(QString::fromUtf8(DEFAULT_USER_NAME))
{
    // now_text_() and today_text_() call the clock without testing it, so an empty one is replaced
    // here, before the migration below asks for today's date.
    if (!clock_)
        clock_ = [] { return QDateTime::currentDateTime(); };
    // SQLite can create a missing file but not a missing folder, so this comes before the
    // connection is opened.
    make_folder(data_dir);
    guarded(path_, [this] {
        SQLite::Database db = open_connection(path_, true);
        migrate_database(db, today_text_());
    });
    current_user_id_ = DEFAULT_USER_ID;
    current_user_name_ = QString::fromUtf8(DEFAULT_USER_NAME);
}

void Database::set_clock(Clock clock)
{
    // Passing an empty clock restores the system time, which keeps clock_ callable at all times.
    clock_ = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

QString Database::now_text_() const
{
    // Parts run from year to minute with leading zeros, so comparing two texts also compares their
    // times; the migration relies on this when it merges rows with MAX(last_played). In the
    // pattern, MM is the month and mm the minute: 5 March 2024 at 19:04 gives "2024-03-05 19:04".
    return clock_().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString Database::today_text_() const
{
    return clock_().toString(QStringLiteral("yyyy-MM-dd"));
}

// ---------------------------------------------------------------------------
// Current profile

void Database::set_current_user(int user_id, const QString& user_name)
{
    // The id is not checked against the users table. Sessions saved from here on carry it, and the
    // lists without a user_id parameter read its rows.
    current_user_id_ = user_id;
    current_user_name_ = user_name;
}

// ---------------------------------------------------------------------------
// Sessions and progress

void Database::save_session(const SessionValues& values, const SessionKeyStats& keys)
{
    // The clock is read before the file is opened, so waiting for a lock does not shift the
    // recorded time.
    save_session_(utf8(now_text_()), values, &keys);
}

void Database::save_session_at(const QString& date, const SessionValues& values, const SessionKeyStats& keys)
{
    // The date is stored as given, without a check of its format.
    save_session_(utf8(date), values, &keys);
}

// `when` is one time for both tables.
void Database::save_session_(const std::string& when, const SessionValues& v, const SessionKeyStats* keys)
{
    const int uid = current_user_id_;
    guarded(path_, [&] {
        SQLite::Database db = open_connection(path_, false);
        // IMMEDIATE takes the write lock at the start, so any wait for another writer happens here
        // and not halfway through the statements. If something throws before commit(), the
        // transaction's destructor rolls everything back.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);

        SQLite::Statement insert(db,
                                 "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, accuracy, "
                                 "errors, duration_seconds, chars_typed, keyboard_layout, error_mode) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, uid);
        insert.bind(2, when);
        insert.bind(3, utf8(v.lesson_name));
        insert.bind(4, utf8(v.lesson_file));
        insert.bind(5, v.cpm);
        insert.bind(6, v.wpm);
        insert.bind(7, v.accuracy);
        insert.bind(8, v.errors);
        insert.bind(9, v.duration_seconds);
        insert.bind(10, v.chars_typed);
        insert.bind(11, utf8(v.keyboard_layout));
        insert.bind(12, utf8(v.error_mode));
        insert.exec();
        // The key records need the id of the session just inserted, so it is read before the
        // upsert below, which may insert a row of its own and change the last row id.
        if (keys)
            write_session_key_data(db, db.getLastInsertRowid(), *keys);

        // Best values only grow; `completed` never goes back to 0.
        SQLite::Statement upsert(db,
                                 "INSERT INTO lesson_progress "
                                 "(user_id, lesson_file, best_cpm, best_accuracy, attempts, last_played, completed) "
                                 "VALUES (?, ?, ?, ?, 1, ?, ?) "
                                 "ON CONFLICT(user_id, lesson_file) DO UPDATE SET "
                                 "best_cpm = MAX(COALESCE(best_cpm, 0), excluded.best_cpm), "
                                 "best_accuracy = MAX(COALESCE(best_accuracy, 0), excluded.best_accuracy), "
                                 "attempts = COALESCE(attempts, 0) + 1, "
                                 "last_played = excluded.last_played, "
                                 "completed = CASE WHEN excluded.completed = 1 THEN 1 ELSE COALESCE(completed, 0) END");
        // With a stored row of 200 cpm, 95 %, 3 attempts and completed 1, a new session of 180 cpm
        // at 88.5 % leaves 200, 95 and 1 in place, raises attempts to 4 and replaces last_played.
        upsert.bind(1, uid);
        upsert.bind(2, utf8(v.lesson_file));
        upsert.bind(3, v.cpm);
        upsert.bind(4, v.accuracy);
        upsert.bind(5, when);
        // The threshold is inclusive: 90.0 completes the lesson, 89.9 does not.
        upsert.bind(6, v.accuracy >= 90.0 ? 1 : 0);
        upsert.exec();

        tx.commit();
    });
}

GlobalStats Database::get_global_stats_for(int user_id) const
{
    return guarded(path_, [&] {
        SQLite::Database db = open_connection(path_, false);
        SQLite::Statement q(db,
                            "SELECT COUNT(*), MAX(cpm), AVG(accuracy), SUM(duration_seconds) "
                            "FROM sessions WHERE user_id = ?");
        q.bind(1, user_id);
        GlobalStats stats;
        // An aggregate query without GROUP BY yields one row even when no session matches, so a
        // profile without sessions still passes through here.
        if (q.executeStep()) {
            // NULL aggregates (no session) read as 0.
            stats.sessions = q.getColumn(0).getInt();
            stats.best_cpm = q.getColumn(1).getInt();
            stats.avg_accuracy = q.getColumn(2).getDouble();
            stats.total_seconds = q.getColumn(3).getDouble();
        }
        return stats;
    });
}

std::vector<SessionRow> Database::get_recent_sessions(int n) const
{
    return guarded(path_, [&] {
        SQLite::Database db = open_connection(path_, false);
        SQLite::Statement q(
            db, std::string("SELECT ") + SESSION_COLUMNS + " FROM sessions WHERE user_id = ? ORDER BY id DESC LIMIT ?");
        // Newest means the highest id, that is the order of insertion. A session saved through
        // save_session_at() with an old date still comes first.
        q.bind(1, current_user_id_);
        q.bind(2, std::max(n, 0));  // a negative LIMIT would mean "all"
        std::vector<SessionRow> rows;
        while (q.executeStep())
            rows.push_back(session_of(q));
        return rows;
    });
}

std::vector<ChartRow> Database::get_sessions_for_chart_of(int user_id, int limit) const
{
    return guarded(path_, [&] {
        SQLite::Database db = open_connection(path_, false);
        // The inner query picks the newest rows and the outer one turns them round for a
        // left-to-right chart. With ids 1 to 5 and a limit of 3, the inner gives 5, 4, 3 and the
        // result is 3, 4, 5.
        SQLite::Statement q(db, std::string("SELECT * FROM (SELECT ") + SESSION_COLUMNS +
                                    " FROM sessions WHERE user_id = ? ORDER BY id DESC LIMIT ?)"
                                    " ORDER BY id ASC");
        q.bind(1, user_id);
        q.bind(2, std::max(limit, 0));
        std::vector<ChartRow> rows;
        while (q.executeStep())
            rows.push_back(session_of(q));
        return rows;
    });
}

std::optional<LessonProgress> Database::get_lesson_progress(const QString& lesson_file) const
{
    return guarded(path_, [&]() -> std::optional<LessonProgress> {
        SQLite::Database db = open_connection(path_, false);
        SQLite::Statement q(db, std::string("SELECT ") + PROGRESS_COLUMNS
                                    + " FROM lesson_progress WHERE user_id = ? AND lesson_file = ?");
        q.bind(1, current_user_id_);
        q.bind(2, utf8(lesson_file));
        // The pair of profile and lesson file is unique in the table, so a single step is enough;
        // no row means the lesson has no recorded session for this profile.
        if (q.executeStep())
            return progress_of(q);
        return std::nullopt;
    });
}

QHash<QString, LessonProgress> Database::get_all_lesson_progress() const
{
    return guarded(path_, [&] {
        SQLite::Database db = open_connection(path_, false);
        SQLite::Statement q(db, std::string("SELECT ") + PROGRESS_COLUMNS + " FROM lesson_progress WHERE user_id = ?");
        q.bind(1, current_user_id_);
        QHash<QString, LessonProgress> rows;
        while (q.executeStep()) {
            LessonProgress row = progress_of(q);
            // The same uniqueness means no row overwrites another under its key.
            rows.insert(row.lesson_file, row);
        }
        return rows;
    });
}

void Database::clear_all_of(int user_id)
{
    const int uid = user_id;
    guarded(path_, [&] {
        SQLite::Database db = open_connection(path_, false);
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement sessions(db, "DELETE FROM sessions WHERE user_id = ?");
        sessions.bind(1, uid);
        sessions.exec();
        SQLite::Statement progress(db, "DELETE FROM lesson_progress WHERE user_id = ?");
        progress.bind(1, uid);
        progress.exec();
        // Runs on the same connection before the commit, so history and adaptive data disappear
        // together or not at all.
        clear_adaptive_rows(db, uid);
        tx.commit();
    });
}

// ---------------------------------------------------------------------------
// Profiles

std::vector<UserRow> Database::get_users() const
{
    return guarded(path_, [&] {
        SQLite::Database db = open_connection(path_, false);
        // Byte order puts capitals before small letters: "B" (0x42) comes before "a" (0x61).
        SQLite::Statement q(db, "SELECT id, name, created FROM users ORDER BY name COLLATE BINARY, id");
        std::vector<UserRow> rows;
        while (q.executeStep())
            rows.push_back(UserRow{q.getColumn(0).getInt(), text_of(q.getColumn(1)), text_of(q.getColumn(2))});
        return rows;
    });
}

int Database::create_user(const QString& name)
{
    // Trimming comes before both the empty test and the insert, so a name of spaces only is
    // refused and " Profil 2 " collides with an existing "Profil 2" through the UNIQUE constraint.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw std::runtime_error(utf8(_("Le nom du profil ne peut pas être vide.")));
    const std::string created = utf8(today_text_());
    return guarded(path_, [&] {
        SQLite::Database db = open_connection(path_, false);
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement insert(db, "INSERT INTO users (name, created) VALUES (?, ?)");
        insert.bind(1, utf8(trimmed));
        insert.bind(2, created);
        insert.exec();
        // The last row id belongs to this connection, so an insert by another program cannot be
        // returned by mistake.
        const auto id = static_cast<int>(db.getLastInsertRowid());
        tx.commit();
        return id;
    });
}

void Database::delete_user(int user_id)
{
    if (user_id == DEFAULT_USER_ID)
        return;  // the default profile cannot be deleted
    guarded(path_, [&] {
        SQLite::Database db = open_connection(path_, false);
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        // The three statements share one parameter, the profile id. An id that matches nothing
        // deletes nothing and raises no error, and the current profile held in memory is not
        // changed.
        for (const char* sql : {"DELETE FROM sessions WHERE user_id = ?",
                                "DELETE FROM lesson_progress WHERE user_id = ?", "DELETE FROM users WHERE id = ?"}) {
            SQLite::Statement del(db, sql);
            del.bind(1, user_id);
            del.exec();
        }
        clear_adaptive_rows(db, user_id);
        tx.commit();
    });
}

// ---------------------------------------------------------------------------
// Key records, adaptive course and progress files, on this file

KeySummary Database::key_summary(int user_id, int last_sessions) const
{
    // The store is a temporary built around this object and is gone when the call returns.
    return KeyStatsStore(*this).summary(user_id, last_sessions);
}

bool Database::load_adaptive(int user_id, const CourseKey& key, AdaptiveCourse& course) const
{
    return AdaptiveStore(*this).load(user_id, key, course);
}

void Database::save_adaptive(int user_id, const CourseKey& key, const AdaptiveCourse& course)
{
    AdaptiveStore(*this).save(user_id, key, course);
}

void Database::export_progress(const QString& path, const TransferProgress& progress) const
{
    export_progress_json(*this, path, progress);
}

ImportReport Database::import_progress(const QString& path, const TransferProgress& progress)
{
    return import_progress_json(*this, path, QDateTime::currentDateTime(), progress);
}

void Database::export_sessions_csv(int user_id, const QString& path, CsvSeparator separator) const
{
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    clavora::export_sessions_csv(*this, user_id, path, separator);
}

}  // namespace clavora
