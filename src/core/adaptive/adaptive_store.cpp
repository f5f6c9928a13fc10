#include "core/adaptive/adaptive_store.h"

#include "core/database.h"
#include "core/key_stats_store.h"
#include "core/sql_errors.h"
#include "core/sql_rows.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

namespace clavora {

namespace {

constexpr const char* CREATE_ADAPTIVE_PROGRESS =
    "CREATE TABLE IF NOT EXISTS adaptive_progress (\n"
    "    user_id INTEGER PRIMARY KEY,\n"
    "    letters TEXT NOT NULL,\n"
    "    target_cpm INTEGER NOT NULL,\n"
    "    capitals INTEGER NOT NULL DEFAULT 0,\n"
    "    punctuation INTEGER NOT NULL DEFAULT 0,\n"
    "    digits INTEGER NOT NULL DEFAULT 0\n"
    ")";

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

}  // namespace

void create_adaptive_tables(SQLite::Database& db)
{
    db.exec(CREATE_ADAPTIVE_PROGRESS);
    db.exec(CREATE_ADAPTIVE_KEYS);
}

void clear_adaptive_rows(SQLite::Database& db, int user_id)
{
    for (const char* sql : {"DELETE FROM adaptive_progress WHERE user_id = ?", "DELETE FROM adaptive_keys WHERE user_id = ?"}) {
        SQLite::Statement del(db, sql);
        del.bind(1, user_id);
        del.exec();
    }
}

AdaptiveStore::AdaptiveStore(const Database& db) : path_(db.path()) {}

bool AdaptiveStore::load(int user_id, AdaptiveCourse& course) const
{
    return guarded(path_, [&] {
        SQLite::Database db(path_.toUtf8().toStdString(), SQLite::OPEN_READONLY, Database::BUSY_TIMEOUT_MS);
        SQLite::Statement q(db,
                            "SELECT letters, target_cpm, capitals, punctuation, digits FROM adaptive_progress "
                            "WHERE user_id = ?");
        q.bind(1, user_id);
        if (!q.executeStep())
            return false;
        course.set_unlocked(QString::fromUtf8(q.getColumn(0).getText()).toStdU32String());
        course.set_target_cpm(q.getColumn(1).getInt());
        course.set_options({.capitals = q.getColumn(2).getInt() != 0,
                            .punctuation = q.getColumn(3).getInt() != 0,
                            .digits = q.getColumn(4).getInt() != 0,
                            .french_spacing = course.options().french_spacing});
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
    });
}

void AdaptiveStore::save(int user_id, const AdaptiveCourse& course) const
{
    guarded(path_, [&] {
        SQLite::Database db(path_.toUtf8().toStdString(), SQLite::OPEN_READWRITE, Database::BUSY_TIMEOUT_MS);
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        clear_adaptive_rows(db, user_id);
        SQLite::Statement progress(db,
                                   "INSERT INTO adaptive_progress (user_id, letters, target_cpm, capitals, "
                                   "punctuation, digits) VALUES (?, ?, ?, ?, ?, ?)");
        const WordOptions& o = course.options();
        insert_row(progress, user_id, utf8(course.unlocked()), course.target().cpm, int(o.capitals),
                   int(o.punctuation), int(o.digits));
        SQLite::Statement key(db,
                              "INSERT INTO adaptive_keys (user_id, ch, presses, errors, timed, sum_ms) "
                              "VALUES (?, ?, ?, ?, ?, ?)");
        for (const auto& [ch, t] : course.tracks())
            insert_row(key, user_id, char_text(ch).toStdString(), t.presses, t.errors, t.timed, t.sum_ms);
        tx.commit();
    });
}

}  // namespace clavora
