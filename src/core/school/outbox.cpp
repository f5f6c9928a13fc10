/*
 * Holds finished attempts and the latest adaptive course of a login in one SQLite file until they
 * have been sent. An attempt enters through add, is read oldest first through oldest and leaves
 * through remove by its UUID; a course takes the path set_adaptive, adaptive, adaptive_sent and is
 * matched by its version. The operations share nothing but the path: each opens a connection of
 * its own inside guarded and expects the tables that the constructor made. Key records are kept as
 * JSON text, whose writer and reader must agree on the order of the array items.
 */
#include "core/school/outbox.h"

#include "core/app_paths.h"
#include "core/sql_errors.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QUuid>

namespace clavora::school {

namespace {

// How long a connection waits for a lock held by another one before SQLite reports the file as
// busy; each operation has its own connection, so two of them can meet.
constexpr int BUSY_TIMEOUT_MS = 5000;

// The order of sending is seq, not typed_at, and AUTOINCREMENT never gives a removed row's number
// again. The UNIQUE uuid makes a second add of the same entry fail instead of queueing it twice.
// Only lesson_file and keyboard_layout may be NULL.
constexpr const char* CREATE_OUTBOX =
    "CREATE TABLE IF NOT EXISTS outbox (\n"
    "    seq INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    uuid TEXT NOT NULL UNIQUE,\n"
    "    login TEXT NOT NULL,\n"
    "    typed_at TEXT NOT NULL,\n"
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
    "    error_mode TEXT NOT NULL,\n"
    "    key_records TEXT NOT NULL\n"
    ")";
// The adaptive course waiting to be sent, one per login; `version` grows at
// each change so that a send does not forget a newer course.
constexpr const char* CREATE_OUTBOX_ADAPTIVE =
    "CREATE TABLE IF NOT EXISTS outbox_adaptive (\n"
    "    login TEXT PRIMARY KEY,\n"
    "    version INTEGER NOT NULL,\n"
    "    course TEXT NOT NULL\n"
    ")";
// Serves oldest and waiting: the rows of one login lie together and already in seq order, so
// reading the first few needs no sort of the table.
constexpr const char* CREATE_OUTBOX_INDEX = "CREATE INDEX IF NOT EXISTS outbox_by_login ON outbox (login, seq)";

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// Keeps NULL apart from an empty text: NULL becomes a null QString, which add writes back as NULL.
QString text_of(const SQLite::Column& c)
{
    return c.isNull() ? QString() : QString::fromUtf8(c.getText());
}

// With `create` false a missing file is an error; otherwise SQLite would quietly make an empty
// database without the tables.
SQLite::Database open_outbox(const QString& path, bool create)
{
    SQLite::Database db(path.toUtf8().toStdString(),
                        SQLite::OPEN_READWRITE | (create ? SQLite::OPEN_CREATE : 0), BUSY_TIMEOUT_MS);
    return db;
}

}  // namespace

// Key records travel as one JSON text: the row is written whole or not at all.
std::string key_records_json(const SessionKeyStats& k)
{
    // Made an array from the start, so that an attempt without key records gives [] and not null.
    nlohmann::json keys = nlohmann::json::array();
    for (const KeyRecord& r : k.keys) {
        nlohmann::json wrong = nlohmann::json::array();
        for (const WrongCount& w : r.wrong)
            wrong.push_back({std::uint32_t(w.typed), w.count});
        // key_records_of finds these items by position, so both functions must change together.
        // The key 'a' pressed 12 times with 1 error, 10 intervals of 1500 ms in all, a median of
        // 140 ms and one 's' typed in its place gives [97,12,1,10,1500.0,140.0,[[115,1]]].
        keys.push_back({std::uint32_t(r.ch), r.presses, r.errors, r.interval_count, r.interval_sum_ms, r.median_ms,
                        std::move(wrong)});
    }
    nlohmann::json pairs = nlohmann::json::array();
    for (const BigramRecord& b : k.bigrams)
        pairs.push_back({std::uint32_t(b.first), std::uint32_t(b.second), b.count, b.sum_ms});
    nlohmann::json j = {{"keys", std::move(keys)},
                        {"bigrams", std::move(pairs)},
                        {"interval_count", k.interval_count},
                        {"interval_mean_ms", k.interval_mean_ms},
                        {"consistency_cv", k.consistency_cv}};
    return j.dump();
}

// Reads through at(), which throws on a missing item, so a record is never left half filled. Extra
// items at the end of an array are ignored.
SessionKeyStats key_records_of(const std::string& text)
{
    try {
        SessionKeyStats k;
        const nlohmann::json j = nlohmann::json::parse(text);
        for (const auto& r : j.at("keys")) {
            KeyRecord rec;
            rec.ch = char32_t(r.at(0).get<std::uint32_t>());
            rec.presses = r.at(1).get<int>();
            rec.errors = r.at(2).get<int>();
            rec.interval_count = r.at(3).get<int>();
            rec.interval_sum_ms = r.at(4).get<double>();
            rec.median_ms = r.at(5).get<double>();
            for (const auto& w : r.at(6))
                rec.wrong.push_back({char32_t(w.at(0).get<std::uint32_t>()), w.at(1).get<int>()});
            k.keys.push_back(std::move(rec));
        }
        for (const auto& b : j.at("bigrams"))
            k.bigrams.push_back({char32_t(b.at(0).get<std::uint32_t>()), char32_t(b.at(1).get<std::uint32_t>()),
                                 b.at(2).get<int>(), b.at(3).get<double>()});
        k.interval_count = j.at("interval_count").get<int>();
        k.interval_mean_ms = j.at("interval_mean_ms").get<double>();
        k.consistency_cv = j.at("consistency_cv").get<double>();
        return k;
    } catch (const nlohmann::json::exception& e) {
        // nlohmann's exceptions do not derive from std::runtime_error; they are turned into it
        // here, syntax errors included, so that callers catch the one type the header names.
        throw std::runtime_error(std::string("outbox key records: ") + e.what());
    }
}

namespace {

// Stored in UTC with milliseconds, so the text reads back as the same instant after a change of
// time zone: 14:30:05.250 at UTC+2 ends in T12:30:05.250Z.
QString time_text(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

}  // namespace

// PostgreSQL writes uuid::text in this same form, lower case without braces, which lets
// pull_history compare the UUIDs of both sides as plain texts.
QString new_session_uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Outbox::Outbox(const QString& folder) : path_(QDir(folder).filePath(QString::fromLatin1(FILE_NAME)))
{
    // SQLite creates a missing file but not a missing folder, so this comes before the first open.
    make_folder(folder);
    guarded(path_, [this] {
        SQLite::Database db = open_outbox(path_, true);
        // WAL: the sender's reads never block the window's writes.
        db.exec("PRAGMA journal_mode = WAL");
        // Begun after the journal mode is set, because SQLite cannot change to WAL inside a
        // transaction. IMMEDIATE takes the write lock at once: of two programs starting together,
        // the second waits and then finds the tables there.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        db.exec(CREATE_OUTBOX);
        db.exec(CREATE_OUTBOX_INDEX);
        db.exec(CREATE_OUTBOX_ADAPTIVE);
        tx.commit();
    });
}

QString Outbox::add(const QString& login, const QDateTime& typed_at, const QString& date, const SessionValues& values,
                    const SessionKeyStats& keys)
{
    // The UUID is made before the insert, and the caller gets the very one stored; if the insert
    // throws, no UUID is returned.
    OutboxEntry e{new_session_uuid(), login, typed_at, date, values, keys};
    add(e);
    return e.uuid;
}

void Outbox::add(const OutboxEntry& e)
{
    // Built before the transaction begins, so the write lock is not held during the conversion.
    const std::string keys = key_records_json(e.keys);
    guarded(path_, [&] {
        SQLite::Database db = open_outbox(path_, false);
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement q(db,
                            "INSERT INTO outbox (uuid, login, typed_at, date, lesson_name, lesson_file, cpm, wpm, "
                            "accuracy, errors, duration_seconds, chars_typed, keyboard_layout, error_mode, key_records) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const SessionValues& v = e.values;
        q.bind(1, utf8(e.uuid));
        q.bind(2, utf8(e.login));
        q.bind(3, utf8(time_text(e.typed_at)));
        q.bind(4, utf8(e.date));
        q.bind(5, utf8(v.lesson_name));
        // A bind without a value writes NULL. Only a null QString counts as no lesson file; an
        // empty one that is not null is stored as an empty text.
        if (v.lesson_file.isNull())
            q.bind(6);
        else
            q.bind(6, utf8(v.lesson_file));
        q.bind(7, v.cpm);
        q.bind(8, v.wpm);
        q.bind(9, v.accuracy);
        q.bind(10, v.errors);
        q.bind(11, v.duration_seconds);
        q.bind(12, v.chars_typed);
        if (v.keyboard_layout.isNull())
            q.bind(13);
        else
            q.bind(13, utf8(v.keyboard_layout));
        q.bind(14, utf8(v.error_mode));
        q.bind(15, keys);
        q.exec();
        // An exception before this point destroys the transaction uncommitted, which rolls the
        // insert back.
        tx.commit();
    });
}

// The column numbers below follow the SELECT list, so the two must change together. SQLite takes a
// negative LIMIT as none, which is how all() gets every row.
std::vector<OutboxEntry> Outbox::oldest(const QString& login, int limit) const
{
    return guarded(path_, [&] {
        SQLite::Database db = open_outbox(path_, false);
        SQLite::Statement q(db,
                            "SELECT uuid, login, typed_at, date, lesson_name, lesson_file, cpm, wpm, accuracy, errors, "
                            "duration_seconds, chars_typed, keyboard_layout, error_mode, key_records "
                            "FROM outbox WHERE login = ? ORDER BY seq LIMIT ?");
        q.bind(1, utf8(login));
        q.bind(2, limit);
        std::vector<OutboxEntry> out;
        while (q.executeStep()) {
            OutboxEntry e;
            e.uuid = text_of(q.getColumn(0));
            e.login = text_of(q.getColumn(1));
            e.typed_at = QDateTime::fromString(text_of(q.getColumn(2)), Qt::ISODateWithMs);
            e.date = text_of(q.getColumn(3));
            e.values.lesson_name = text_of(q.getColumn(4));
            e.values.lesson_file = text_of(q.getColumn(5));
            e.values.cpm = q.getColumn(6).getInt();
            e.values.wpm = q.getColumn(7).getInt();
            e.values.accuracy = q.getColumn(8).getDouble();
            e.values.errors = q.getColumn(9).getInt();
            e.values.duration_seconds = q.getColumn(10).getDouble();
            e.values.chars_typed = q.getColumn(11).getInt();
            e.values.keyboard_layout = text_of(q.getColumn(12));
            e.values.error_mode = text_of(q.getColumn(13));
            // A malformed text throws here and ends the whole read, so the entries already
            // collected are not returned either.
            e.keys = key_records_of(q.getColumn(14).getString());
            out.push_back(std::move(e));
        }
        return out;
    });
}

void Outbox::remove(const std::vector<QString>& uuids)
{
    // With nothing to forget, the file is not opened and no write lock is taken.
    if (uuids.empty())
        return;
    guarded(path_, [&] {
        SQLite::Database db = open_outbox(path_, false);
        // One transaction for the batch: all the rows go or none does. A UUID with no row deletes
        // nothing and is no error, so a repeated call does no harm.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement q(db, "DELETE FROM outbox WHERE uuid = ?");
        for (const QString& u : uuids) {
            q.bind(1, utf8(u));
            q.exec();
            // SQLite refuses new values on a statement that has run until it is reset.
            q.reset();
        }
        tx.commit();
    });
}

int Outbox::waiting(const QString& login) const
{
    return guarded(path_, [&] {
        SQLite::Database db = open_outbox(path_, false);
        SQLite::Statement q(db, "SELECT COUNT(*) FROM outbox WHERE login = ?");
        q.bind(1, utf8(login));
        // COUNT(*) yields one row even when nothing matches, so the result of the step needs no
        // check.
        q.executeStep();
        return q.getColumn(0).getInt();
    });
}

void Outbox::set_adaptive(const QString& login, const AdaptiveCourse& course)
{
    nlohmann::json keys = nlohmann::json::array();
    // Letters are stored as code points, as in key_records_json, each followed by its counts and
    // its summed time.
    for (const auto& [ch, t] : course.tracks())
        keys.push_back({std::uint32_t(ch), t.presses, t.errors, t.timed, t.sum_ms});
    const WordOptions& o = course.options();
    const std::string text = nlohmann::json{{"letters", utf8(QString::fromStdU32String(course.unlocked()))},
                                            {"target_cpm", course.target().cpm},
                                            {"capitals", o.capitals},
                                            {"punctuation", o.punctuation},
                                            {"digits", o.digits},
                                            {"keys", std::move(keys)}}
                                 .dump();
    guarded(path_, [&] {
        SQLite::Database db = open_outbox(path_, false);
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        // The first course gets version 1, and each change while it waits adds 1 and replaces the
        // text. If version 3 is being sent when a new course is set, the row moves to 4 and
        // adaptive_sent with 3 leaves it in place.
        SQLite::Statement q(db,
                            "INSERT INTO outbox_adaptive (login, version, course) VALUES (?, 1, ?) "
                            "ON CONFLICT(login) DO UPDATE SET version = version + 1, course = excluded.course");
        q.bind(1, utf8(login));
        q.bind(2, text);
        q.exec();
        tx.commit();
    });
}

std::pair<std::string, qint64> Outbox::adaptive(const QString& login) const
{
    return guarded(path_, [&] {
        SQLite::Database db = open_outbox(path_, false);
        SQLite::Statement q(db, "SELECT course, version FROM outbox_adaptive WHERE login = ?");
        q.bind(1, utf8(login));
        // No row gives an empty text and version 0, which no stored course has, since versions
        // start at 1.
        if (!q.executeStep())
            return std::pair<std::string, qint64>{};
        return std::pair<std::string, qint64>{q.getColumn(0).getString(), q.getColumn(1).getInt64()};
    });
}

void Outbox::adaptive_sent(const QString& login, qint64 version)
{
    guarded(path_, [&] {
        SQLite::Database db = open_outbox(path_, false);
        // A version that has moved on matches no row; that is no error, and the newer course stays
        // for the next send. The single statement commits by itself.
        SQLite::Statement q(db, "DELETE FROM outbox_adaptive WHERE login = ? AND version = ?");
        q.bind(1, utf8(login));
        // qint64 and int64_t may be different types of the same width, and the cast settles which
        // overload of bind is meant.
        q.bind(2, static_cast<int64_t>(version));
        q.exec();
    });
}

}  // namespace clavora::school
