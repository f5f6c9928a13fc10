#include "core/progress_transfer.h"

#include "core/database.h"
#include "core/i18n.h"
#include "core/sql_rows.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace clavora {

namespace {

using json = nlohmann::json;

// Larger files are refused before being read: a year of daily practice
// with key records stays far below this.
constexpr qint64 MAX_IMPORT_BYTES = 512LL * 1024 * 1024;

struct KeyRow {
    std::string ch;
    int presses = 0, errors = 0, interval_count = 0;
    double interval_sum_ms = 0, median_ms = 0;
};
struct KeyErrorRow {
    std::string expected, typed;
    int count = 0;
};
struct PairRow {
    std::string pair;
    int count = 0;
    double sum_ms = 0;
};
struct RhythmRow {
    double consistency_cv = 0, interval_mean_ms = 0;
};
struct SessionIn {
    std::string date, lesson_name;
    std::optional<std::string> lesson_file, keyboard_layout;
    std::string error_mode = "continue";
    int cpm = 0, wpm = 0, errors = 0, chars_typed = 0;
    double accuracy = 0, duration_seconds = 0;
    std::vector<KeyRow> keys;
    std::vector<KeyErrorRow> key_errors;
    std::vector<PairRow> bigrams;
    std::optional<RhythmRow> rhythm;
};
struct ProgressIn {
    std::string lesson_file;
    int best_cpm = 0, attempts = 0, completed = 0;
    double best_accuracy = 0;
    std::optional<std::string> last_played;
};
struct ProfileIn {
    std::string name, created;
    std::vector<SessionIn> sessions;
    std::vector<ProgressIn> progress;
};

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

[[noreturn]] void refuse(const QString& path, const QString& reason)
{
    throw TransferError((_("Le fichier {path} n'a pas été importé : {reason}")
                             .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
                             .replace(QStringLiteral("{reason}"), reason))
                            .toStdString());
}

[[noreturn]] void engine_failed(const QString& path, const SQLite::Exception& e)
{
    throw TransferError(_("Base de progression {path} : {reason}")
                            .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
                            .replace(QStringLiteral("{reason}"), QString::fromUtf8(e.what()))
                            .toStdString());
}

// ---- reading a checked file ----------------------------------------------

// The damaged-entry reason, naming where the fault lies.
struct Damaged {
    std::string where;
};

const json& field(const json& obj, const char* key, const std::string& where)
{
    if (!obj.is_object() || !obj.contains(key))
        throw Damaged{where + "." + key};
    return obj.at(key);
}

std::string text_field(const json& obj, const char* key, const std::string& where, bool allow_empty = true)
{
    const json& v = field(obj, key, where);
    if (!v.is_string() || (!allow_empty && v.get_ref<const std::string&>().empty()))
        throw Damaged{where + "." + key};
    return v.get<std::string>();
}

std::optional<std::string> nullable_text(const json& obj, const char* key, const std::string& where)
{
    if (!obj.is_object() || !obj.contains(key) || obj.at(key).is_null())
        return std::nullopt;
    return text_field(obj, key, where);
}

int int_field(const json& obj, const char* key, const std::string& where, int lo = 0)
{
    const json& v = field(obj, key, where);
    if (!v.is_number_integer())
        throw Damaged{where + "." + key};
    const auto n = v.get<long long>();
    if (n < lo || n > 2000000000LL)
        throw Damaged{where + "." + key};
    return int(n);
}

double real_field(const json& obj, const char* key, const std::string& where, double lo = 0, double hi = 1e12)
{
    const json& v = field(obj, key, where);
    if (!v.is_number())
        throw Damaged{where + "." + key};
    const double d = v.get<double>();
    if (!(d >= lo && d <= hi))
        throw Damaged{where + "." + key};
    return d;
}

bool one_char(const std::string& s)
{
    return QString::fromStdString(s).toUcs4().size() == 1;
}

SessionIn read_session(const json& s, const std::string& where)
{
    if (!s.is_object())
        throw Damaged{where};
    SessionIn in;
    in.date = text_field(s, "date", where, false);
    in.lesson_name = text_field(s, "lesson_name", where);
    in.lesson_file = nullable_text(s, "lesson_file", where);
    in.cpm = int_field(s, "cpm", where);
    in.wpm = int_field(s, "wpm", where);
    in.accuracy = real_field(s, "accuracy", where, 0, 100);
    in.errors = int_field(s, "errors", where);
    in.duration_seconds = real_field(s, "duration_seconds", where);
    in.chars_typed = int_field(s, "chars_typed", where);
    in.keyboard_layout = nullable_text(s, "keyboard_layout", where);
    // Files of earlier versions have no error mode: their sessions moved on after a wrong key.
    if (s.contains("error_mode")) {
        in.error_mode = text_field(s, "error_mode", where);
        if (in.error_mode != "continue" && in.error_mode != "block" && in.error_mode != "correct")
            throw Damaged{where + ".error_mode"};
    }
    static const json none = json::array();
    auto list = [&](const char* key) -> const json& {
        if (!s.contains(key))
            return none;
        if (!s.at(key).is_array())
            throw Damaged{where + "." + key};
        return s.at(key);
    };
    for (const json& k : list("keys")) {
        KeyRow r;
        r.ch = text_field(k, "ch", where + ".keys");
        if (!one_char(r.ch))
            throw Damaged{where + ".keys.ch"};
        r.presses = int_field(k, "presses", where + ".keys");
        r.errors = int_field(k, "errors", where + ".keys");
        r.interval_count = int_field(k, "interval_count", where + ".keys");
        r.interval_sum_ms = real_field(k, "interval_sum_ms", where + ".keys");
        r.median_ms = real_field(k, "median_ms", where + ".keys");
        in.keys.push_back(std::move(r));
    }
    for (const json& k : list("key_errors")) {
        KeyErrorRow r;
        r.expected = text_field(k, "expected", where + ".key_errors");
        r.typed = text_field(k, "typed", where + ".key_errors");
        if (!one_char(r.expected) || !one_char(r.typed))
            throw Damaged{where + ".key_errors"};
        r.count = int_field(k, "count", where + ".key_errors", 1);
        in.key_errors.push_back(std::move(r));
    }
    for (const json& k : list("bigrams")) {
        PairRow r;
        r.pair = text_field(k, "pair", where + ".bigrams");
        if (QString::fromStdString(r.pair).toUcs4().size() != 2)
            throw Damaged{where + ".bigrams.pair"};
        r.count = int_field(k, "count", where + ".bigrams", 1);
        r.sum_ms = real_field(k, "sum_ms", where + ".bigrams");
        in.bigrams.push_back(std::move(r));
    }
    if (s.contains("rhythm") && !s.at("rhythm").is_null()) {
        const json& r = s.at("rhythm");
        in.rhythm = RhythmRow{real_field(r, "consistency_cv", where + ".rhythm"),
                              real_field(r, "interval_mean_ms", where + ".rhythm")};
    }
    return in;
}

std::vector<ProfileIn> read_file(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        refuse(path, f.errorString());
    if (f.size() > MAX_IMPORT_BYTES)
        refuse(path, _("le fichier est trop grand."));
    const QByteArray bytes = f.readAll();
    json doc;
    try {
        doc = json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const json::exception&) {
        refuse(path, _("ce n'est pas un fichier JSON valide (il est peut-être endommagé)."));
    }
    if (!doc.is_object() || !doc.contains("format") || doc.at("format") != PROGRESS_FORMAT)
        refuse(path, _("ce n'est pas une sauvegarde de progression Clavora."));
    if (!doc.contains("version") || !doc.at("version").is_number_integer()
        || doc.at("version").get<long long>() > PROGRESS_FORMAT_VERSION || doc.at("version").get<long long>() < 1)
        refuse(path, _("cette sauvegarde vient d'une version de Clavora plus récente."));

    std::vector<ProfileIn> profiles;
    try {
        if (!doc.contains("profiles") || !doc.at("profiles").is_array())
            throw Damaged{"profiles"};
        std::set<std::string> names;
        std::size_t pi = 0;
        for (const json& p : doc.at("profiles")) {
            const std::string where = "profiles[" + std::to_string(pi++) + "]";
            ProfileIn in;
            in.name = text_field(p, "name", where, false);
            if (QString::fromStdString(in.name).trimmed().isEmpty() || !names.insert(in.name).second)
                throw Damaged{where + ".name"};
            in.created = text_field(p, "created", where);
            std::size_t si = 0;
            if (p.contains("sessions")) {
                if (!p.at("sessions").is_array())
                    throw Damaged{where + ".sessions"};
                for (const json& s : p.at("sessions"))
                    in.sessions.push_back(read_session(s, where + ".sessions[" + std::to_string(si++) + "]"));
            }
            if (p.contains("lesson_progress")) {
                if (!p.at("lesson_progress").is_array())
                    throw Damaged{where + ".lesson_progress"};
                for (const json& r : p.at("lesson_progress")) {
                    ProgressIn g;
                    g.lesson_file = text_field(r, "lesson_file", where + ".lesson_progress");
                    g.best_cpm = int_field(r, "best_cpm", where + ".lesson_progress");
                    g.best_accuracy = real_field(r, "best_accuracy", where + ".lesson_progress", 0, 100);
                    g.attempts = int_field(r, "attempts", where + ".lesson_progress");
                    g.last_played = nullable_text(r, "last_played", where + ".lesson_progress");
                    g.completed = int_field(r, "completed", where + ".lesson_progress") != 0 ? 1 : 0;
                    in.progress.push_back(std::move(g));
                }
            }
            profiles.push_back(std::move(in));
        }
    } catch (const Damaged& d) {
        refuse(path, _("l'entrée {entry} est endommagée.").replace(QStringLiteral("{entry}"), qs(d.where)));
    } catch (const json::exception&) {
        refuse(path, _("ce n'est pas un fichier JSON valide (il est peut-être endommagé)."));
    }
    return profiles;
}

// ---- database rows -------------------------------------------------------

std::optional<std::string> opt_text(const SQLite::Column& c)
{
    if (c.isNull())
        return std::nullopt;
    return std::string(c.getText());
}

json opt_json(const std::optional<std::string>& s)
{
    return s ? json(*s) : json(nullptr);
}

// What makes two sessions of one profile the same recorded attempt.
using SessionKey = std::tuple<std::string, std::string, std::optional<std::string>, int, int, double, int, double, int,
                              std::optional<std::string>, std::string>;

SessionKey key_of(const SessionIn& s)
{
    return {s.date,     s.lesson_name, s.lesson_file,      s.cpm,         s.wpm,
            s.accuracy, s.errors,      s.duration_seconds, s.chars_typed, s.keyboard_layout, s.error_mode};
}

SQLite::Database open(const QString& path, int flags)
{
    return SQLite::Database(path.toUtf8().toStdString(), flags, Database::BUSY_TIMEOUT_MS);
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw TransferError(_("Impossible d'écrire {path} : {reason}")
                                .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
                                .replace(QStringLiteral("{reason}"), out.errorString())
                                .toStdString());
    }
}

}  // namespace

// ---------------------------------------------------------------------------

void export_progress_json(const Database& database, const QString& path)
{
    json doc;
    try {
        SQLite::Database db = open(database.path(), SQLite::OPEN_READONLY);
        // Key records by session, read once each.
        std::map<std::int64_t, json> keys, errors, pairs, rhythm;
        {
            SQLite::Statement q(db,
                                "SELECT session_id, ch, presses, errors, interval_count, interval_sum_ms, median_ms "
                                "FROM session_keys ORDER BY session_id, ch");
            while (q.executeStep())
                keys[q.getColumn(0).getInt64()].push_back({{"ch", q.getColumn(1).getString()},
                                                           {"presses", q.getColumn(2).getInt()},
                                                           {"errors", q.getColumn(3).getInt()},
                                                           {"interval_count", q.getColumn(4).getInt()},
                                                           {"interval_sum_ms", q.getColumn(5).getDouble()},
                                                           {"median_ms", q.getColumn(6).getDouble()}});
        }
        {
            SQLite::Statement q(db,
                                "SELECT session_id, expected, typed, count FROM session_key_errors "
                                "ORDER BY session_id, expected, typed");
            while (q.executeStep())
                errors[q.getColumn(0).getInt64()].push_back({{"expected", q.getColumn(1).getString()},
                                                             {"typed", q.getColumn(2).getString()},
                                                             {"count", q.getColumn(3).getInt()}});
        }
        {
            SQLite::Statement q(db,
                                "SELECT session_id, pair, count, sum_ms FROM session_bigrams "
                                "ORDER BY session_id, pair");
            while (q.executeStep())
                pairs[q.getColumn(0).getInt64()].push_back({{"pair", q.getColumn(1).getString()},
                                                            {"count", q.getColumn(2).getInt()},
                                                            {"sum_ms", q.getColumn(3).getDouble()}});
        }
        {
            SQLite::Statement q(db, "SELECT session_id, consistency_cv, interval_mean_ms FROM session_rhythm");
            while (q.executeStep())
                rhythm[q.getColumn(0).getInt64()] = {{"consistency_cv", q.getColumn(1).getDouble()},
                                                     {"interval_mean_ms", q.getColumn(2).getDouble()}};
        }

        json profiles = json::array();
        SQLite::Statement users(db, "SELECT id, name, created FROM users ORDER BY id");
        while (users.executeStep()) {
            const int uid = users.getColumn(0).getInt();
            json p = {{"name", users.getColumn(1).getString()}, {"created", users.getColumn(2).getString()}};
            json sessions = json::array();
            SQLite::Statement q(db,
                                "SELECT id, date, lesson_name, lesson_file, cpm, wpm, accuracy, errors, "
                                "duration_seconds, chars_typed, keyboard_layout, error_mode FROM sessions "
                                "WHERE user_id = ? ORDER BY id");
            q.bind(1, uid);
            while (q.executeStep()) {
                const std::int64_t sid = q.getColumn(0).getInt64();
                json s = {{"date", q.getColumn(1).getString()},
                          {"lesson_name", q.getColumn(2).getString()},
                          {"lesson_file", opt_json(opt_text(q.getColumn(3)))},
                          {"cpm", q.getColumn(4).getInt()},
                          {"wpm", q.getColumn(5).getInt()},
                          {"accuracy", q.getColumn(6).getDouble()},
                          {"errors", q.getColumn(7).getInt()},
                          {"duration_seconds", q.getColumn(8).getDouble()},
                          {"chars_typed", q.getColumn(9).getInt()},
                          {"keyboard_layout", opt_json(opt_text(q.getColumn(10)))},
                          {"error_mode", q.getColumn(11).getString()}};
                if (auto it = keys.find(sid); it != keys.end())
                    s["keys"] = std::move(it->second);
                if (auto it = errors.find(sid); it != errors.end())
                    s["key_errors"] = std::move(it->second);
                if (auto it = pairs.find(sid); it != pairs.end())
                    s["bigrams"] = std::move(it->second);
                if (auto it = rhythm.find(sid); it != rhythm.end())
                    s["rhythm"] = std::move(it->second);
                sessions.push_back(std::move(s));
            }
            json progress = json::array();
            SQLite::Statement g(db,
                                "SELECT lesson_file, best_cpm, best_accuracy, attempts, last_played, completed "
                                "FROM lesson_progress WHERE user_id = ? ORDER BY id");
            g.bind(1, uid);
            while (g.executeStep())
                progress.push_back({{"lesson_file", g.getColumn(0).getString()},
                                    {"best_cpm", g.getColumn(1).getInt()},
                                    {"best_accuracy", g.getColumn(2).getDouble()},
                                    {"attempts", g.getColumn(3).getInt()},
                                    {"last_played", opt_json(opt_text(g.getColumn(4)))},
                                    {"completed", g.getColumn(5).getInt()}});
            p["sessions"] = std::move(sessions);
            p["lesson_progress"] = std::move(progress);
            profiles.push_back(std::move(p));
        }
        doc = {{"format", PROGRESS_FORMAT},
               {"version", PROGRESS_FORMAT_VERSION},
               {"exported", QDateTime::currentDateTime().toString(Qt::ISODate).toStdString()},
               {"profiles", std::move(profiles)}};
    } catch (const SQLite::Exception& e) {
        engine_failed(database.path(), e);
    }
    const std::string text = doc.dump(1, '\t', false, json::error_handler_t::replace);
    write_file(path, QByteArray::fromStdString(text));
}

ImportReport import_progress_json(Database& database, const QString& path)
{
    const std::vector<ProfileIn> profiles = read_file(path);
    ImportReport report;
    try {
        SQLite::Database db = open(database.path(), SQLite::OPEN_READWRITE);
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        for (const ProfileIn& p : profiles) {
            int uid = 0;
            {
                SQLite::Statement find(db, "SELECT id FROM users WHERE name = ?");
                find.bind(1, p.name);
                if (find.executeStep()) {
                    uid = find.getColumn(0).getInt();
                } else {
                    SQLite::Statement add(db, "INSERT INTO users (name, created) VALUES (?, ?)");
                    add.bind(1, p.name);
                    add.bind(2, p.created);
                    add.exec();
                    uid = int(db.getLastInsertRowid());
                    ++report.profiles_added;
                }
            }
            // The profile's sessions already stored, to skip them.
            std::set<SessionKey> present;
            {
                SQLite::Statement q(db,
                                    "SELECT date, lesson_name, lesson_file, cpm, wpm, accuracy, errors, "
                                    "duration_seconds, chars_typed, keyboard_layout, error_mode FROM sessions "
                                    "WHERE user_id = ?");
                q.bind(1, uid);
                while (q.executeStep())
                    present.insert({q.getColumn(0).getString(), q.getColumn(1).getString(), opt_text(q.getColumn(2)),
                                    q.getColumn(3).getInt(), q.getColumn(4).getInt(), q.getColumn(5).getDouble(),
                                    q.getColumn(6).getInt(), q.getColumn(7).getDouble(), q.getColumn(8).getInt(),
                                    opt_text(q.getColumn(9)), q.getColumn(10).getString()});
            }
            std::map<std::string, int> added_per_lesson;
            SQLite::Statement insert(db,
                                     "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, "
                                     "accuracy, errors, duration_seconds, chars_typed, keyboard_layout, error_mode) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            SQLite::Statement key(db,
                                  "INSERT OR REPLACE INTO session_keys (session_id, ch, presses, errors, "
                                  "interval_count, interval_sum_ms, median_ms) VALUES (?, ?, ?, ?, ?, ?, ?)");
            SQLite::Statement err(db,
                                  "INSERT OR REPLACE INTO session_key_errors (session_id, expected, typed, count) "
                                  "VALUES (?, ?, ?, ?)");
            SQLite::Statement pair(db,
                                   "INSERT OR REPLACE INTO session_bigrams (session_id, pair, count, sum_ms) "
                                   "VALUES (?, ?, ?, ?)");
            SQLite::Statement rhythm(db,
                                     "INSERT OR REPLACE INTO session_rhythm (session_id, consistency_cv, "
                                     "interval_mean_ms) VALUES (?, ?, ?)");
            for (const SessionIn& s : p.sessions) {
                if (!present.insert(key_of(s)).second) {
                    ++report.sessions_skipped;
                    continue;
                }
                insert.bind(1, uid);
                insert.bind(2, s.date);
                insert.bind(3, s.lesson_name);
                if (s.lesson_file)
                    insert.bind(4, *s.lesson_file);
                else
                    insert.bind(4);
                insert.bind(5, s.cpm);
                insert.bind(6, s.wpm);
                insert.bind(7, s.accuracy);
                insert.bind(8, s.errors);
                insert.bind(9, s.duration_seconds);
                insert.bind(10, s.chars_typed);
                if (s.keyboard_layout)
                    insert.bind(11, *s.keyboard_layout);
                else
                    insert.bind(11);
                insert.bind(12, s.error_mode);
                insert.exec();
                insert.reset();
                const std::int64_t sid = db.getLastInsertRowid();
                for (const KeyRow& k : s.keys)
                    insert_row(key, sid, k.ch, k.presses, k.errors, k.interval_count, k.interval_sum_ms, k.median_ms);
                for (const KeyErrorRow& e : s.key_errors)
                    insert_row(err, sid, e.expected, e.typed, e.count);
                for (const PairRow& b : s.bigrams)
                    insert_row(pair, sid, b.pair, b.count, b.sum_ms);
                if (s.rhythm)
                    insert_row(rhythm, sid, s.rhythm->consistency_cv, s.rhythm->interval_mean_ms);
                ++report.sessions_added;
                if (s.lesson_file)
                    ++added_per_lesson[*s.lesson_file];
            }
            // Lesson progress: a lesson new to the profile takes the file's row;
            // a known one keeps the better values and counts the sessions added.
            for (const ProgressIn& g : p.progress) {
                SQLite::Statement find(db, "SELECT 1 FROM lesson_progress WHERE user_id = ? AND lesson_file = ?");
                find.bind(1, uid);
                find.bind(2, g.lesson_file);
                const bool known = find.executeStep();
                if (!known) {
                    SQLite::Statement add(
                        db,
                        "INSERT INTO lesson_progress (user_id, lesson_file, best_cpm, "
                        "best_accuracy, attempts, last_played, completed) VALUES (?, ?, ?, ?, ?, ?, ?)");
                    add.bind(1, uid);
                    add.bind(2, g.lesson_file);
                    add.bind(3, g.best_cpm);
                    add.bind(4, g.best_accuracy);
                    add.bind(5, g.attempts);
                    if (g.last_played)
                        add.bind(6, *g.last_played);
                    else
                        add.bind(6);
                    add.bind(7, g.completed);
                    add.exec();
                    continue;
                }
                SQLite::Statement merge(
                    db,
                    "UPDATE lesson_progress SET best_cpm = MAX(COALESCE(best_cpm, 0), ?), "
                    "best_accuracy = MAX(COALESCE(best_accuracy, 0), ?), attempts = COALESCE(attempts, 0) + ?, "
                    "last_played = CASE WHEN last_played IS NULL OR ? > last_played THEN ? ELSE last_played END, "
                    "completed = MAX(COALESCE(completed, 0), ?) WHERE user_id = ? AND lesson_file = ?");
                merge.bind(1, g.best_cpm);
                merge.bind(2, g.best_accuracy);
                const auto added = added_per_lesson.find(g.lesson_file);
                merge.bind(3, added == added_per_lesson.end() ? 0 : added->second);
                if (g.last_played) {
                    merge.bind(4, *g.last_played);
                    merge.bind(5, *g.last_played);
                } else {
                    merge.bind(4);
                    merge.bind(5);
                }
                merge.bind(6, g.completed);
                merge.bind(7, uid);
                merge.bind(8, g.lesson_file);
                merge.exec();
            }
        }
        tx.commit();
    } catch (const SQLite::Exception& e) {
        engine_failed(database.path(), e);
    }
    return report;
}

QString csv_cell(const QString& text, bool is_text)
{
    QString v = text;
    if (is_text && !v.isEmpty()
        && (v.front() == u'=' || v.front() == u'+' || v.front() == u'-' || v.front() == u'@' || v.front() == u'\t'
            || v.front() == u'\r'))
        v.prepend(u'\'');
    if (v.contains(u',') || v.contains(u'"') || v.contains(u'\n') || v.contains(u'\r')) {
        v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        v = u'"' + v + u'"';
    }
    return v;
}

void export_sessions_csv(const Database& database, int user_id, const QString& path)
{
    QString out = QStringLiteral(
        "date,lesson_name,lesson_file,cpm,raw_cpm,wpm,accuracy,errors,duration_seconds,chars_typed,"
        "keyboard_layout,consistency_cv,error_mode\r\n");
    try {
        SQLite::Database db = open(database.path(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db,
                            "SELECT s.date, s.lesson_name, s.lesson_file, s.cpm, s.wpm, s.accuracy, s.errors, "
                            "s.duration_seconds, s.chars_typed, s.keyboard_layout, r.consistency_cv, s.error_mode "
                            "FROM sessions s LEFT JOIN session_rhythm r ON r.session_id = s.id "
                            "WHERE s.user_id = ? ORDER BY s.id");
        q.bind(1, user_id);
        auto text = [&](int c) {
            return q.getColumn(c).isNull() ? QString() : QString::fromUtf8(q.getColumn(c).getText());
        };
        auto number = [](double d) { return QString::number(d, 'g', 10); };
        while (q.executeStep()) {
            const double duration = q.getColumn(7).getDouble();
            const int chars = q.getColumn(8).getInt();
            const int raw = duration > 0 ? int(chars / duration * 60.0) : 0;
            QStringList cells{csv_cell(text(0)),
                              csv_cell(text(1)),
                              csv_cell(text(2)),
                              QString::number(q.getColumn(3).getInt()),
                              QString::number(raw),
                              QString::number(q.getColumn(4).getInt()),
                              number(q.getColumn(5).getDouble()),
                              QString::number(q.getColumn(6).getInt()),
                              number(duration),
                              QString::number(chars),
                              csv_cell(text(9)),
                              q.getColumn(10).isNull() ? QString() : number(q.getColumn(10).getDouble()),
                              csv_cell(text(11))};
            out += cells.join(u',') + QStringLiteral("\r\n");
        }
    } catch (const SQLite::Exception& e) {
        engine_failed(database.path(), e);
    }
    // A byte-order mark lets spreadsheets read the accents as UTF-8.
    write_file(path, QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8());
}

}  // namespace clavora
