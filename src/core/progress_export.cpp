// Every profile of the database as one progress file, written session by
// session so that memory stays that of one session.
#include "core/database.h"
#include "core/i18n.h"
#include "core/progress_transfer.h"
#include "core/transfer_files.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QSaveFile>

#include <optional>
#include <string>

namespace clavora {

namespace {

using json = nlohmann::json;

// SQL NULL becomes JSON null: getText would give an empty string for it, and an import could no
// longer tell a missing value from an empty one.
json opt_text(const SQLite::Column& c)
{
    return c.isNull() ? json(nullptr) : json(std::string(c.getText()));
}

// The file written through a buffer; the key order puts the profile's name
// before its sessions and the sessions before the lesson progress, so that an
// import can write each session as soon as it is read.
class Writer {
public:
    // QSaveFile writes to a temporary file and puts it at the path only in commit(). A writer
    // destroyed before that, by a cancelled or failed export, leaves an older file of that name as
    // it was.
    explicit Writer(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly))
            write_failed(path, file_.errorString());
    }
    // Adds text as it is, with no escaping: it serves for the brackets, commas and key names
    // between values, while stored data go through value(). The buffer is written out once it
    // passes 1,048,576 bytes, so it can exceed that by the last piece added.
    void put(std::string_view text)
    {
        buffer_ += text;
        if (buffer_.size() > (1u << 20))
            flush_();
    }
    // A value indented to `depth` tabs.
    void value(const json& v, int depth)
    {
        // The replace handler turns bytes that are not valid UTF-8 into U+FFFD; the default one
        // would throw, and one bad stored name would stop the whole export.
        const std::string text = v.dump(1, '\t', false, json::error_handler_t::replace);
        const std::string indent(std::size_t(depth), '\t');
        // dump indents as if the value stood at the margin, so each line after the first is pushed
        // right here. At depth 4 a session's fields, one tab in by dump, end up five tabs in and
        // its closing brace four. dump escapes a line break inside a string, so this adds tabs to
        // the layout and not to the data.
        for (const char c : text) {
            buffer_ += c;
            if (c == '\n')
                buffer_ += indent;
        }
        if (buffer_.size() > (1u << 20))
            flush_();
    }
    void commit()
    {
        flush_();
        if (!file_.commit())
            write_failed(file_.fileName(), file_.errorString());
    }

private:
    // A short write counts as a failure too. Clearing the buffer afterwards keeps the next flush
    // from writing the same bytes again.
    void flush_()
    {
        if (file_.write(buffer_.data(), qint64(buffer_.size())) != qint64(buffer_.size()))
            write_failed(file_.fileName(), file_.errorString());
        buffer_.clear();
    }
    QSaveFile file_;
    std::string buffer_;
};

// The key records of one session, added to its object `s`.
struct KeyQueries {
    // Prepared once and bound anew for each session, which spares compiling the SQL again for
    // every one of them.
    explicit KeyQueries(SQLite::Database& db)
        : keys(db,
               "SELECT ch, presses, errors, interval_count, interval_sum_ms, median_ms FROM session_keys "
               "WHERE session_id = ? ORDER BY ch"),
          errors(db, "SELECT expected, typed, count FROM session_key_errors WHERE session_id = ? ORDER BY expected, typed"),
          pairs(db, "SELECT pair, count, sum_ms FROM session_bigrams WHERE session_id = ? ORDER BY pair"),
          rhythm(db, "SELECT consistency_cv, interval_mean_ms FROM session_rhythm WHERE session_id = ?")
    {
    }
    void add_to(json& s, std::int64_t sid)
    {
        auto rows = [&](SQLite::Statement& q, const char* key, auto row) {
            // SQLite refuses to bind a statement that has been stepped and not reset, so the reset
            // comes first; it also ends the reading of the session before.
            q.reset();
            q.bind(1, sid);
            json list = json::array();
            while (q.executeStep())
                list.push_back(row(q));
            // An empty list leaves its key out of the session altogether, so a session without key
            // records carries no empty arrays.
            if (!list.empty())
                s[key] = std::move(list);
        };
        rows(keys, "keys", [](SQLite::Statement& q) -> json {
            return {{"ch", q.getColumn(0).getString()},         {"presses", q.getColumn(1).getInt64()},
                    {"errors", q.getColumn(2).getInt64()},      {"interval_count", q.getColumn(3).getInt64()},
                    {"interval_sum_ms", q.getColumn(4).getDouble()}, {"median_ms", q.getColumn(5).getDouble()}};
        });
        rows(errors, "key_errors", [](SQLite::Statement& q) -> json {
            return {{"expected", q.getColumn(0).getString()},
                    {"typed", q.getColumn(1).getString()},
                    {"count", q.getColumn(2).getInt64()}};
        });
        rows(pairs, "bigrams", [](SQLite::Statement& q) -> json {
            return {{"pair", q.getColumn(0).getString()},
                    {"count", q.getColumn(1).getInt64()},
                    {"sum_ms", q.getColumn(2).getDouble()}};
        });
        rhythm.reset();
        rhythm.bind(1, sid);
        if (rhythm.executeStep())
            s["rhythm"] = {{"consistency_cv", rhythm.getColumn(0).getDouble()},
                           {"interval_mean_ms", rhythm.getColumn(1).getDouble()}};
    }
    SQLite::Statement keys, errors, pairs, rhythm;
};

}  // namespace

// Walks profiles, then each one's sessions, then its lesson rows, putting the outer structure by
// hand and only one row at a time through json. A callback returning false throws, and the writer
// goes out of scope uncommitted.
void export_progress_json(const Database& database, const QString& path, const TransferProgress& told)
{
    Writer out(path);
    try {
        SQLite::Database db = open_progress_db(database.path(), SQLite::OPEN_READONLY);
        // One read transaction: the file is one moment of the database.
        db.exec("BEGIN");
        // done runs across all profiles and moves only when there is a callback. With 2,500
        // sessions the callback hears 0, 1024, 2048 and, at the end, 2500. The total is counted
        // inside the read transaction, so a session stored meanwhile cannot push done past it.
        qint64 total = 0, done = 0;
        if (told) {
            total = db.execAndGet("SELECT COUNT(*) FROM sessions").getInt64();
            if (!told(0, total))
                throw TransferCancelled(_("Export annulé : aucun fichier n'a été écrit.").toStdString());
        }
        KeyQueries key_rows(db);
        out.put("{\n\t\"format\": ");
        out.value(PROGRESS_FORMAT, 1);
        out.put(",\n\t\"version\": ");
        out.value(PROGRESS_FORMAT_VERSION, 1);
        out.put(",\n\t\"exported\": ");
        out.value(QDateTime::currentDateTime().toString(Qt::ISODate).toStdString(), 1);
        out.put(",\n\t\"profiles\": [");
        SQLite::Statement users(db, "SELECT id, name, created FROM users ORDER BY id");
        SQLite::Statement sessions(db,
                                   "SELECT id, date, lesson_name, lesson_file, cpm, wpm, accuracy, errors, "
                                   "duration_seconds, chars_typed, keyboard_layout, error_mode FROM sessions "
                                   "WHERE user_id = ? ORDER BY id");
        SQLite::Statement progress(db,
                                   "SELECT lesson_file, best_cpm, best_accuracy, attempts, last_played, completed "
                                   "FROM lesson_progress WHERE user_id = ? ORDER BY id");
        // The comma is written before an item, not after it, because a row does not know whether
        // another follows; the first item of each list therefore needs its own opening text.
        bool first_profile = true;
        while (users.executeStep()) {
            out.put(first_profile ? "\n\t\t{\n\t\t\t\"name\": " : ",\n\t\t{\n\t\t\t\"name\": ");
            first_profile = false;
            out.value(users.getColumn(1).getString(), 3);
            out.put(",\n\t\t\t\"created\": ");
            out.value(users.getColumn(2).getString(), 3);
            out.put(",\n\t\t\t\"sessions\": [");
            // The same statement serves every profile: it must be reset before the next id is
            // bound, and the same holds for the lesson rows below.
            sessions.reset();
            sessions.bind(1, users.getColumn(0).getInt64());
            bool first = true;
            while (sessions.executeStep()) {
                const SQLite::Statement& q = sessions;
                // The row's id stays out of the object: it has a meaning in this database only,
                // and is used just below to fetch the key records.
                json s = {{"date", q.getColumn(1).getString()},
                          {"lesson_name", q.getColumn(2).getString()},
                          {"lesson_file", opt_text(q.getColumn(3))},
                          {"cpm", q.getColumn(4).getInt64()},
                          {"wpm", q.getColumn(5).getInt64()},
                          {"accuracy", q.getColumn(6).getDouble()},
                          {"errors", q.getColumn(7).getInt64()},
                          {"duration_seconds", q.getColumn(8).getDouble()},
                          {"chars_typed", q.getColumn(9).getInt64()},
                          {"keyboard_layout", opt_text(q.getColumn(10))},
                          {"error_mode", q.getColumn(11).getString()}};
                key_rows.add_to(s, q.getColumn(0).getInt64());
                // Now and then, not at every session.
                if (told && ++done % 1024 == 0 && !told(done, total))
                    throw TransferCancelled(_("Export annulé : aucun fichier n'a été écrit.").toStdString());
                out.put(first ? "\n\t\t\t\t" : ",\n\t\t\t\t");
                first = false;
                out.value(s, 4);
            }
            // With no session, first is still true and the list closes on the same line as "[]";
            // otherwise the bracket goes on a line of its own.
            out.put(first ? "]" : "\n\t\t\t]");
            out.put(",\n\t\t\t\"lesson_progress\": [");
            progress.reset();
            progress.bind(1, users.getColumn(0).getInt64());
            first = true;
            while (progress.executeStep()) {
                const SQLite::Statement& g = progress;
                const json row = {{"lesson_file", g.getColumn(0).getString()},
                                  {"best_cpm", g.getColumn(1).getInt64()},
                                  {"best_accuracy", g.getColumn(2).getDouble()},
                                  {"attempts", g.getColumn(3).getInt64()},
                                  {"last_played", opt_text(g.getColumn(4))},
                                  {"completed", g.getColumn(5).getInt64()}};
                out.put(first ? "\n\t\t\t\t" : ",\n\t\t\t\t");
                first = false;
                out.value(row, 4);
            }
            out.put(first ? "]\n\t\t}" : "\n\t\t\t]\n\t\t}");
        }
        out.put(first_profile ? "]\n}" : "\n\t]\n}");
        db.exec("COMMIT");
        // The last chance to cancel: past this point the file is put in place.
        if (told && !told(total, total))
            throw TransferCancelled(_("Export annulé : aucun fichier n'a été écrit.").toStdString());
    } catch (const SQLite::Exception& e) {
        engine_failed(database.path(), e);
    }
    // By here the connection and its statements have left their scope. Until this call succeeds
    // the path holds whatever it held before.
    out.commit();
}

}  // namespace clavora
