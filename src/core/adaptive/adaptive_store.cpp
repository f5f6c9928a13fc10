/*
 * Keeps each learner's adaptive course in SQLite, one per language and layout: a row for the
 * letters, targets, options and speeds, and a row per key for its figures. save() replaces both
 * parts in one transaction. load() fills a course the caller has already built, and falls back on
 * the older tables, which hold one course per user, when there is no row for the language and
 * layout. The tables must exist before either is called, since neither creates them.
 */
#include "core/adaptive/adaptive_store.h"

#include "core/database.h"
#include "core/key_stats_store.h"
#include "core/sql_errors.h"
#include "core/sql_rows.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace clavora {

namespace {

// letters holds the unlocked letters as one string and speeds the text speeds separated by spaces.
// IF NOT EXISTS leaves a table that is already there as it is, so a column added here does not
// reach existing databases.
constexpr const char* CREATE_ADAPTIVE_COURSES =
    "CREATE TABLE IF NOT EXISTS adaptive_courses (\n"
    "    user_id INTEGER NOT NULL,\n"
    "    language TEXT NOT NULL,\n"
    "    layout TEXT NOT NULL,\n"
    "    letters TEXT NOT NULL,\n"
    "    target_cpm INTEGER NOT NULL,\n"
    "    target_accuracy INTEGER NOT NULL,\n"
    "    capitals INTEGER NOT NULL DEFAULT 0,\n"
    "    punctuation INTEGER NOT NULL DEFAULT 0,\n"
    "    digits INTEGER NOT NULL DEFAULT 0,\n"
    "    speeds TEXT NOT NULL DEFAULT '',\n"
    "    PRIMARY KEY (user_id, language, layout)\n"
    ") WITHOUT ROWID";

// The key starts with the same three columns as adaptive_courses, so the rows of one course lie
// together and are found by that prefix. The counts are REAL because the track's figures are
// doubles.
constexpr const char* CREATE_ADAPTIVE_COURSE_KEYS =
    "CREATE TABLE IF NOT EXISTS adaptive_course_keys (\n"
    "    user_id INTEGER NOT NULL,\n"
    "    language TEXT NOT NULL,\n"
    "    layout TEXT NOT NULL,\n"
    "    ch TEXT NOT NULL,\n"
    "    presses REAL NOT NULL,\n"
    "    errors REAL NOT NULL,\n"
    "    timed REAL NOT NULL,\n"
    "    sum_ms REAL NOT NULL,\n"
    "    best_ms REAL NOT NULL DEFAULT 0,\n"
    "    last_ms REAL NOT NULL DEFAULT 0,\n"
    "    trend_ms REAL NOT NULL DEFAULT 0,\n"
    "    PRIMARY KEY (user_id, language, layout, ch)\n"
    ") WITHOUT ROWID";

// The one course per profile of earlier files, read only.
constexpr const char* CREATE_ADAPTIVE_PROGRESS =
    "CREATE TABLE IF NOT EXISTS adaptive_progress (\n"
    "    user_id INTEGER PRIMARY KEY,\n"
    "    letters TEXT NOT NULL,\n"
    "    target_cpm INTEGER NOT NULL,\n"
    "    capitals INTEGER NOT NULL DEFAULT 0,\n"
    "    punctuation INTEGER NOT NULL DEFAULT 0,\n"
    "    digits INTEGER NOT NULL DEFAULT 0\n"
    ")";

// Has no best, last or trend times, so load_earlier_course() can fill only the first four figures
// of a track.
constexpr const char* CREATE_ADAPTIVE_KEYS =
    "CREATE TABLE IF NOT EXISTS adaptive_keys (\n"
    "    user_id INTEGER NOT NULL,\n"
    "    ch TEXT NOT NULL,\n"
    "    presses REAL NOT NULL,\n"
    "    errors REAL NOT NULL,\n"
    "    timed REAL NOT NULL,\n"
    "    sum_ms REAL NOT NULL,\n"
    "    PRIMARY KEY (user_id, ch)\n"
    ") WITHOUT ROWID";

std::string utf8(const std::u32string& s)
{
    return QString::fromStdU32String(s).toStdString();
}

// Speeds 120 and 95 give "120 95"; an empty list gives an empty string, the column's default.
// speeds_of() reads this form back.
std::string speeds_text(const std::vector<int>& speeds)
{
    std::string out;
    for (const int s : speeds) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(s);
    }
    return out;
}

// Parts that are not whole numbers, or are negative, are dropped without failing the load: "120 x
// -5 95" gives 120 and 95.
std::vector<int> speeds_of(const QString& text)
{
    std::vector<int> out;
    for (const QStringView part : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.toInt(&ok);
        if (ok && v >= 0)
            out.push_back(v);
    }
    return out;
}

// Expects capitals, punctuation and digits in three consecutive columns from first on.
// set_options() replaces the whole structure, so french_spacing, which has no column, is carried
// over from the course.
void read_options(SQLite::Statement& q, int first, AdaptiveCourse& course)
{
    course.set_options({.capitals = q.getColumn(first).getInt() != 0,
                        .punctuation = q.getColumn(first + 1).getInt() != 0,
                        .digits = q.getColumn(first + 2).getInt() != 0,
                        .french_spacing = course.options().french_spacing});
}

// Returns false before touching the course when there is no row, so load() can pass the same
// course on to load_earlier_course().
bool load_course(SQLite::Database& db, int user_id, const CourseKey& key, AdaptiveCourse& course)
{
    SQLite::Statement q(db,
                        "SELECT letters, target_cpm, target_accuracy, capitals, punctuation, digits, speeds "
                        "FROM adaptive_courses WHERE user_id = ? AND language = ? AND layout = ?");
    SQLite::bind(q, user_id, key.language.toStdString(), key.layout.toStdString());
    if (!q.executeStep())
        return false;
    // set_unlocked() puts the letters in the order of the course given, and ignores stored letters
    // that this order lacks.
    course.set_unlocked(QString::fromUtf8(q.getColumn(0).getText()).toStdU32String());
    course.set_target_cpm(q.getColumn(1).getInt());
    course.set_target_accuracy(q.getColumn(2).getInt());
    read_options(q, 3, course);
    course.set_text_speeds(speeds_of(QString::fromUtf8(q.getColumn(6).getText())));
    SQLite::Statement keys(db,
                           "SELECT ch, presses, errors, timed, sum_ms, best_ms, last_ms, trend_ms FROM adaptive_course_keys "
                           "WHERE user_id = ? AND language = ? AND layout = ?");
    SQLite::bind(keys, user_id, key.language.toStdString(), key.layout.toStdString());
    while (keys.executeStep()) {
        const char32_t ch = char_of(QString::fromUtf8(keys.getColumn(0).getText()));
        if (ch == 0)
            continue;
        // The values fill KeyTrack by position, so the SELECT must list the columns in the order
        // of its fields; two swapped doubles would still compile.
        course.set_track(ch, {keys.getColumn(1).getDouble(), keys.getColumn(2).getDouble(),
                              keys.getColumn(3).getDouble(), keys.getColumn(4).getDouble(),
                              keys.getColumn(5).getDouble(), keys.getColumn(6).getDouble(),
                              keys.getColumn(7).getDouble()});
    }
    return true;
}

// These tables know neither language nor layout, so the same course serves whichever key was asked
// for. The accuracy target has no column here and stays as the caller's course has it.
bool load_earlier_course(SQLite::Database& db, int user_id, AdaptiveCourse& course)
{
    SQLite::Statement q(db,
                        "SELECT letters, target_cpm, capitals, punctuation, digits FROM adaptive_progress "
                        "WHERE user_id = ?");
    q.bind(1, user_id);
    if (!q.executeStep())
        return false;
    course.set_unlocked(QString::fromUtf8(q.getColumn(0).getText()).toStdU32String());
    course.set_target_cpm(q.getColumn(1).getInt());
    read_options(q, 2, course);
    SQLite::Statement keys(db, "SELECT ch, presses, errors, timed, sum_ms FROM adaptive_keys WHERE user_id = ?");
    keys.bind(1, user_id);
    while (keys.executeStep()) {
        const char32_t ch = char_of(QString::fromUtf8(keys.getColumn(0).getText()));
        if (ch == 0)
            continue;
        course.set_track(ch, {keys.getColumn(1).getDouble(), keys.getColumn(2).getDouble(),
                              keys.getColumn(3).getDouble(), keys.getColumn(4).getDouble()});
    }
    return true;
}

}  // namespace

void create_adaptive_tables(SQLite::Database& db)
{
    for (const char* sql :
         {CREATE_ADAPTIVE_COURSES, CREATE_ADAPTIVE_COURSE_KEYS, CREATE_ADAPTIVE_PROGRESS, CREATE_ADAPTIVE_KEYS})
        db.exec(sql);
}

// The older tables are cleared as well; otherwise the next load() would fall back on them and
// bring the erased course back.
void clear_adaptive_rows(SQLite::Database& db, int user_id)
{
    for (const char* sql :
         {"DELETE FROM adaptive_courses WHERE user_id = ?", "DELETE FROM adaptive_course_keys WHERE user_id = ?",
          "DELETE FROM adaptive_progress WHERE user_id = ?", "DELETE FROM adaptive_keys WHERE user_id = ?"}) {
        SQLite::Statement del(db, sql);
        del.bind(1, user_id);
        del.exec();
    }
}

AdaptiveStore::AdaptiveStore(const Database& db) : path_(db.path()) {}

bool AdaptiveStore::load(int user_id, const CourseKey& key, AdaptiveCourse& course) const
{
    return guarded(path_, [&] {
        SQLite::Database db(path_.toUtf8().toStdString(), SQLite::OPEN_READONLY, Database::BUSY_TIMEOUT_MS);
        // The older course is tried only when the first lookup finds nothing. save() leaves the
        // older rows in place, so a language and layout not saved yet still starts from them.
        return load_course(db, user_id, key, course) || load_earlier_course(db, user_id, course);
    });
}

void AdaptiveStore::save(int user_id, const CourseKey& key, const AdaptiveCourse& course) const
{
    guarded(path_, [&] {
        SQLite::Database db(path_.toUtf8().toStdString(), SQLite::OPEN_READWRITE, Database::BUSY_TIMEOUT_MS);
        // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here
        // and not midway. If a statement throws before commit(), the transaction's destructor
        // rolls back and the previous course remains.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        const std::string language = key.language.toStdString();
        const std::string layout = key.layout.toStdString();
        // Deleting first means that a key no longer in the tracks leaves no stale row, and that
        // the inserts below cannot collide with the old primary keys.
        for (const char* sql : {"DELETE FROM adaptive_courses WHERE user_id = ? AND language = ? AND layout = ?",
                                "DELETE FROM adaptive_course_keys WHERE user_id = ? AND language = ? AND layout = ?"}) {
            SQLite::Statement del(db, sql);
            insert_row(del, user_id, language, layout);
        }
        SQLite::Statement progress(db,
                                   "INSERT INTO adaptive_courses (user_id, language, layout, letters, target_cpm, "
                                   "target_accuracy, capitals, punctuation, digits, speeds) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const WordOptions& o = course.options();
        insert_row(progress, user_id, language, layout, utf8(course.unlocked()), course.target().cpm,
                   course.target().accuracy_percent, int(o.capitals), int(o.punctuation), int(o.digits),
                   speeds_text(course.text_speeds()));
        SQLite::Statement k(db,
                            "INSERT INTO adaptive_course_keys (user_id, language, layout, ch, presses, errors, "
                            "timed, sum_ms, best_ms, last_ms, trend_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Writes every tracked key, including characters outside the course's letters, since
        // record() keeps figures for those too.
        for (const auto& [ch, t] : course.tracks())
            insert_row(k, user_id, language, layout, char_text(ch).toStdString(), t.presses, t.errors, t.timed,
                       t.sum_ms, t.best_ms, t.last_ms, t.trend_ms);
        tx.commit();
    });
}

}  // namespace clavora
