/*
 * Keeps the typing figures of each session in four SQLite tables and reads them back, either for
 * one session or summed over a profile's newest sessions. The write and single-session read
 * functions work on the caller's connection, while KeyStatsStore::summary opens its own read-only
 * one at each call. create_key_tables must have run on the database before the others query it.
 * Characters are stored as UTF-8 text and handled as code points, with char_text and char_of
 * converting between the two. weakest_keys and slowest_pairs rank a finished summary without
 * touching the database.
 */
#include "core/key_stats_store.h"

#include "core/database.h"
#include "core/i18n.h"
#include "core/sql_rows.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace clavora {

namespace {

// The primary key allows one row per character and session, so inserting the same character twice
// for a session fails. WITHOUT ROWID stores the rows in key order, which keeps a session's rows
// together.
constexpr const char* CREATE_SESSION_KEYS =
    "CREATE TABLE IF NOT EXISTS session_keys (\n"
    "    session_id INTEGER NOT NULL,\n"
    "    ch TEXT NOT NULL,\n"
    "    presses INTEGER NOT NULL,\n"
    "    errors INTEGER NOT NULL,\n"
    "    interval_count INTEGER NOT NULL,\n"
    "    interval_sum_ms REAL NOT NULL,\n"
    "    median_ms REAL NOT NULL,\n"
    "    PRIMARY KEY (session_id, ch)\n"
    ") WITHOUT ROWID";

constexpr const char* CREATE_SESSION_KEY_ERRORS =
    "CREATE TABLE IF NOT EXISTS session_key_errors (\n"
    "    session_id INTEGER NOT NULL,\n"
    "    expected TEXT NOT NULL,\n"
    "    typed TEXT NOT NULL,\n"
    "    count INTEGER NOT NULL,\n"
    "    PRIMARY KEY (session_id, expected, typed)\n"
    ") WITHOUT ROWID";

constexpr const char* CREATE_SESSION_BIGRAMS =
    "CREATE TABLE IF NOT EXISTS session_bigrams (\n"
    "    session_id INTEGER NOT NULL,\n"
    "    pair TEXT NOT NULL,\n"
    "    count INTEGER NOT NULL,\n"
    "    sum_ms REAL NOT NULL,\n"
    "    PRIMARY KEY (session_id, pair)\n"
    ") WITHOUT ROWID";

// At most one row per session; a session without a rhythm figure has none.
constexpr const char* CREATE_SESSION_RHYTHM =
    "CREATE TABLE IF NOT EXISTS session_rhythm (\n"
    "    session_id INTEGER PRIMARY KEY,\n"
    "    consistency_cv REAL NOT NULL,\n"
    "    interval_mean_ms REAL NOT NULL\n"
    ")";

// A session's key rows go with it, whoever deletes it.
constexpr const char* CREATE_CLEANUP_TRIGGER =
    "CREATE TRIGGER IF NOT EXISTS sessions_delete_key_data AFTER DELETE ON sessions BEGIN\n"
    "    DELETE FROM session_keys WHERE session_id = OLD.id;\n"
    "    DELETE FROM session_key_errors WHERE session_id = OLD.id;\n"
    "    DELETE FROM session_bigrams WHERE session_id = OLD.id;\n"
    "    DELETE FROM session_rhythm WHERE session_id = OLD.id;\n"
    "END";

// The profile's newest sessions, as a subquery with two parameters (profile, count).
constexpr const char* RECENT = "(SELECT id FROM sessions WHERE user_id = ?1 ORDER BY id DESC LIMIT ?2)";

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// A 64-bit sum as an int figure, held at the int's limits.
int saturated(std::int64_t n)
{
    return int(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString text_of(const SQLite::Column& c)
{
    return c.isNull() ? QString() : QString::fromUtf8(c.getText());
}

}  // namespace

QString char_text(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}

// Gives 0, meaning no character, for an empty text or one of several code points. The count is in
// code points because a character above U+FFFF takes two QString units.
char32_t char_of(const QString& text)
{
    const QList<uint> u = text.toUcs4();
    return u.size() == 1 ? char32_t(u[0]) : 0;
}

// The `sessions` table must already exist, because SQLite refuses a trigger on an unknown table.
// Running this again is harmless: each statement says IF NOT EXISTS.
void create_key_tables(SQLite::Database& db)
{
    for (const char* sql : {CREATE_SESSION_KEYS, CREATE_SESSION_KEY_ERRORS, CREATE_SESSION_BIGRAMS,
                            CREATE_SESSION_RHYTHM, CREATE_CLEANUP_TRIGGER})
        db.exec(sql);
}

// Opens no transaction itself, so keeping a session's rows all-or-nothing is up to the caller.
// Since the tables' keys admit no duplicates, a session is written once.
void write_session_key_data(SQLite::Database& db, std::int64_t session_id, const SessionKeyStats& stats)
{
    if (stats.empty())
        return;
    SQLite::Statement key(db,
                          "INSERT INTO session_keys (session_id, ch, presses, errors, interval_count, "
                          "interval_sum_ms, median_ms) VALUES (?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement wrong(db,
                            "INSERT INTO session_key_errors (session_id, expected, typed, count) VALUES (?, ?, ?, ?)");
    for (const KeyRecord& k : stats.keys) {
        const std::string ch = utf8(char_text(k.ch));
        insert_row(key, session_id, ch, k.presses, k.errors, k.interval_count, k.interval_sum_ms, k.median_ms);
        for (const WrongCount& w : k.wrong)
            insert_row(wrong, session_id, ch, utf8(char_text(w.typed)), w.count);
    }
    SQLite::Statement pair(db, "INSERT INTO session_bigrams (session_id, pair, count, sum_ms) VALUES (?, ?, ?, ?)");
    for (const BigramRecord& b : stats.bigrams)
        insert_row(pair, session_id, utf8(char_text(b.first) + char_text(b.second)), b.count, b.sum_ms);
    // A negative consistency_cv means there is no figure: no row is written, and
    // read_session_key_data then leaves its defaults in place.
    if (stats.consistency_cv >= 0) {
        SQLite::Statement rhythm(
            db, "INSERT INTO session_rhythm (session_id, consistency_cv, interval_mean_ms) VALUES (?, ?, ?)");
        insert_row(rhythm, session_id, stats.consistency_cv, stats.interval_mean_ms);
    }
}

SessionKeyStats read_session_key_data(SQLite::Database& db, std::int64_t session_id)
{
    SessionKeyStats stats;
    SQLite::Statement key(db,
                          "SELECT ch, presses, errors, interval_count, interval_sum_ms, median_ms "
                          "FROM session_keys WHERE session_id = ? ORDER BY ch");
    key.bind(1, session_id);
    while (key.executeStep()) {
        KeyRecord k;
        k.ch = char_of(QString::fromUtf8(key.getColumn(0).getText()));
        k.presses = key.getColumn(1).getInt();
        k.errors = key.getColumn(2).getInt();
        k.interval_count = key.getColumn(3).getInt();
        k.interval_sum_ms = key.getColumn(4).getDouble();
        k.median_ms = key.getColumn(5).getDouble();
        stats.interval_count += k.interval_count;
        stats.keys.push_back(std::move(k));
    }
    // The binary search below needs the order of `ch` itself. SQL sorted by text, and a text such
    // as `ab`, which char_of turns into 0, would sit between `a` and `b`.
    std::sort(stats.keys.begin(), stats.keys.end(), [](const KeyRecord& a, const KeyRecord& b) { return a.ch < b.ch; });
    SQLite::Statement wrong(db, "SELECT expected, typed, count FROM session_key_errors WHERE session_id = ? "
                                "ORDER BY count DESC, typed");
    wrong.bind(1, session_id);
    while (wrong.executeStep()) {
        const char32_t expected = char_of(QString::fromUtf8(wrong.getColumn(0).getText()));
        auto it = std::lower_bound(stats.keys.begin(), stats.keys.end(), expected,
                                   [](const KeyRecord& k, char32_t c) { return k.ch < c; });
        // A wrong key whose expected character has no key row is dropped. The others arrive most
        // frequent first, so each `wrong` list keeps that order.
        if (it != stats.keys.end() && it->ch == expected)
            it->wrong.push_back(
                WrongCount{char_of(QString::fromUtf8(wrong.getColumn(1).getText())), wrong.getColumn(2).getInt()});
    }
    SQLite::Statement pair(db, "SELECT pair, count, sum_ms FROM session_bigrams WHERE session_id = ? ORDER BY pair");
    pair.bind(1, session_id);
    while (pair.executeStep()) {
        const QList<uint> chars = QString::fromUtf8(pair.getColumn(0).getText()).toUcs4();
        if (chars.size() != 2)
            continue;
        stats.bigrams.push_back(
            BigramRecord{char32_t(chars[0]), char32_t(chars[1]), pair.getColumn(1).getInt(), pair.getColumn(2).getDouble()});
    }
    SQLite::Statement rhythm(db, "SELECT consistency_cv, interval_mean_ms FROM session_rhythm WHERE session_id = ?");
    rhythm.bind(1, session_id);
    if (rhythm.executeStep()) {
        stats.consistency_cv = rhythm.getColumn(0).getDouble();
        stats.interval_mean_ms = rhythm.getColumn(1).getDouble();
    }
    return stats;
}

// Binary search, so `keys` must be sorted by `ch`, as summary leaves it. The pointer leads into
// `keys` and is valid only while that vector is unchanged; null means the character has no
// figures.
const KeyFigures* KeySummary::find(char32_t ch) const
{
    auto it = std::lower_bound(keys.begin(), keys.end(), ch, [](const KeyFigures& k, char32_t c) { return k.ch < c; });
    return it != keys.end() && it->ch == ch ? &*it : nullptr;
}

KeyStatsStore::KeyStatsStore(const Database& db) : path_(db.path()) {}

// Newest means highest session id, not latest date. The same RECENT subquery limits each query, so
// ?1 and ?2 are bound alike every time.
KeySummary KeyStatsStore::summary(int user_id, int last_sessions) const
{
    // SQLite reads a negative LIMIT as no limit, so without this a negative count would take in
    // the whole history.
    const int limit = std::max(last_sessions, 0);
    try {
        SQLite::Database db(path_.toUtf8().toStdString(), SQLite::OPEN_READONLY, Database::BUSY_TIMEOUT_MS);
        KeySummary out;

        // Both speeds are averages over sessions, each weighing the same whatever its length. The
        // raw speed is worked out per session: 300 characters in 90 seconds give 300 * 60 / 90 =
        // 200. A zero duration counts as 0 instead of dividing by it.
        SQLite::Statement sessions(db, std::string("SELECT COUNT(*), AVG(cpm), "
                                                   "AVG(CASE WHEN duration_seconds > 0 THEN chars_typed * 60.0 / "
                                                   "duration_seconds ELSE 0 END) FROM sessions WHERE id IN ")
                                           + RECENT);
        sessions.bind(1, user_id);
        sessions.bind(2, limit);
        if (sessions.executeStep()) {
            out.sessions = sessions.getColumn(0).getInt();
            out.net_cpm = sessions.getColumn(1).getDouble();
            out.raw_cpm = sessions.getColumn(2).getDouble();
        }
        if (out.sessions == 0)
            return out;

        // Counts are summed in 64 bits and saturated into the figures: rows of
        // any size cannot overflow them.
        struct Acc {
            KeyFigures f;
            std::int64_t presses = 0, errors = 0, timed = 0;
            double sum_ms = 0;
            std::vector<double> medians;
        };
        std::unordered_map<char32_t, Acc> acc;
        // Serves as a set: only its size is used. The id is noted before the character is checked,
        // so a session counts even if its rows are skipped.
        std::unordered_map<std::int64_t, bool> with_keys;
        SQLite::Statement keys(db, std::string("SELECT session_id, ch, presses, errors, interval_count, "
                                               "interval_sum_ms, median_ms FROM session_keys WHERE session_id IN ")
                                       + RECENT);
        keys.bind(1, user_id);
        keys.bind(2, limit);
        double all_sum = 0;
        std::int64_t all_count = 0;
        while (keys.executeStep()) {
            with_keys[keys.getColumn(0).getInt64()] = true;
            const char32_t ch = char_of(text_of(keys.getColumn(1)));
            if (ch == 0)
                continue;
            Acc& a = acc[ch];
            a.f.ch = ch;
            a.presses += keys.getColumn(2).getInt64();
            a.errors += keys.getColumn(3).getInt64();
            const std::int64_t timed = keys.getColumn(4).getInt64();
            const double sum = keys.getColumn(5).getDouble();
            a.timed += timed;
            a.sum_ms += sum;
            all_sum += sum;
            all_count += timed;
            // A row without timed intervals has no median to offer and must not pull the figure
            // down.
            if (timed > 0)
                a.medians.push_back(keys.getColumn(6).getDouble());
        }
        out.sessions_with_keys = int(with_keys.size());
        // Weighted by intervals, not by key: 100 intervals totalling 20,000 ms and 50 totalling
        // 5,000 ms give 25,000 / 150, about 167 ms, not the 150 midway between the two means.
        if (all_count > 0)
            out.mean_ms = all_sum / double(all_count);

        SQLite::Statement wrong(db, std::string("SELECT expected, typed, TOTAL(count) AS n FROM session_key_errors "
                                                "WHERE session_id IN ")
                                        + RECENT + " GROUP BY expected, typed ORDER BY expected, n DESC, typed");
        wrong.bind(1, user_id);
        wrong.bind(2, limit);
        while (wrong.executeStep()) {
            auto it = acc.find(char_of(text_of(wrong.getColumn(0))));
            // Converting a double beyond the 64-bit range is undefined; 9e18 lies just under that
            // range's top of about 9.22e18.
            const int n = saturated(std::int64_t(std::min(wrong.getColumn(2).getDouble(), 9e18)));
            // Rows come most frequent first for each expected character, so the strict comparison
            // keeps the first. On a tie, 5 `d` and 5 `f`, the earlier typed text, `d`, stays.
            if (it != acc.end() && n > it->second.f.top_wrong_count) {
                it->second.f.top_wrong = char_of(text_of(wrong.getColumn(1)));
                it->second.f.top_wrong_count = n;
            }
        }

        out.keys.reserve(acc.size());
        for (auto& [ch, a] : acc) {
            a.f.presses = saturated(a.presses);
            a.f.errors = saturated(a.errors);
            a.f.timed = saturated(a.timed);
            if (a.timed > 0)
                a.f.mean_ms = a.sum_ms / double(a.timed);
            // Median of the per-session medians. For 120, 200, 150 and 180, nth_element puts 180
            // at index 2 with the smaller values before it; their maximum, 150, is the other
            // middle value, giving 165. With an odd count the middle element is the answer.
            if (!a.medians.empty()) {
                auto mid = a.medians.begin() + std::ptrdiff_t(a.medians.size() / 2);
                std::nth_element(a.medians.begin(), mid, a.medians.end());
                a.f.median_ms = *mid;
                if (a.medians.size() % 2 == 0)
                    a.f.median_ms = (a.f.median_ms + *std::max_element(a.medians.begin(), mid)) / 2.0;
            }
            out.keys.push_back(a.f);
        }
        // The hash map yields no useful order, and KeySummary::find relies on this one.
        std::sort(out.keys.begin(), out.keys.end(),
                  [](const KeyFigures& a, const KeyFigures& b) { return a.ch < b.ch; });

        SQLite::Statement pairs(db, std::string("SELECT pair, TOTAL(count), TOTAL(sum_ms) FROM session_bigrams "
                                                "WHERE session_id IN ")
                                        + RECENT + " GROUP BY pair");
        pairs.bind(1, user_id);
        pairs.bind(2, limit);
        while (pairs.executeStep()) {
            const QList<uint> u = text_of(pairs.getColumn(0)).toUcs4();
            // Floating sums (TOTAL): SQLite's integer SUM fails on overflow.
            const std::int64_t n = std::int64_t(std::min(pairs.getColumn(1).getDouble(), 9e18));
            // Also keeps the division below away from zero.
            if (u.size() != 2 || n <= 0)
                continue;
            out.pairs.push_back({char32_t(u[0]), char32_t(u[1]), saturated(n), pairs.getColumn(2).getDouble() / double(n)});
        }
        std::sort(out.pairs.begin(), out.pairs.end(), [](const PairFigures& a, const PairFigures& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });

        SQLite::Statement rhythm(
            db, std::string("SELECT AVG(consistency_cv) FROM session_rhythm WHERE session_id IN ") + RECENT);
        rhythm.bind(1, user_id);
        rhythm.bind(2, limit);
        // AVG returns one row even without data, holding NULL. The test then keeps the default
        // instead of reading NULL as 0.
        if (rhythm.executeStep() && !rhythm.getColumn(0).isNull())
            out.consistency_cv = rhythm.getColumn(0).getDouble();
        return out;
    } catch (const SQLite::Exception& e) {
        // A SQLite failure above, including a file that cannot be opened, leaves as a
        // runtime_error that names the database and SQLite's reason.
        throw std::runtime_error(utf8(_("Base de progression {path} : {reason}")
                                          .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path_))
                                          .replace(QStringLiteral("{reason}"), QString::fromUtf8(e.what()))));
    }
}

// Ranks by 3 times the error rate plus the relative slowness. With an error rate of 0.05 and a
// mean of 240 ms against 200 ms overall, the score is 0.15 + 0.2 = 0.35. A key faster than the
// average gets slowness 0, so speed cannot make up for errors. The space and keys with fewer than
// `min_presses` presses are left out.
std::vector<WeakKey> weakest_keys(const KeySummary& summary, int n, int min_presses)
{
    std::vector<WeakKey> out;
    for (const KeyFigures& k : summary.keys) {
        if (k.presses < min_presses || k.ch == U' ')
            continue;
        double slowness = 0;
        if (summary.mean_ms > 0 && k.timed > 0)
            slowness = std::max(0.0, k.mean_ms / summary.mean_ms - 1.0);
        const double score = 3.0 * k.error_rate() + slowness;
        // Keys with neither errors nor slowness are not weak, so the result may hold fewer than
        // `n`.
        if (score > 0)
            out.push_back({k, score});
    }
    std::sort(out.begin(), out.end(), [](const WeakKey& a, const WeakKey& b) {
        return a.score != b.score ? a.score > b.score : a.figures.ch < b.figures.ch;
    });
    // A negative `n` cast straight to size_t would become huge and keep everything; held at 0, it
    // gives an empty list.
    if (out.size() > std::size_t(std::max(n, 0)))
        out.resize(std::size_t(std::max(n, 0)));
    return out;
}

// Pairs that touch a space are left out, as are those seen fewer than `min_count` times, whose
// mean rests on few samples.
std::vector<PairFigures> slowest_pairs(const KeySummary& summary, int n, int min_count)
{
    std::vector<PairFigures> out;
    for (const PairFigures& p : summary.pairs)
        if (p.count >= min_count && p.first != U' ' && p.second != U' ')
            out.push_back(p);
    std::sort(out.begin(), out.end(), [](const PairFigures& a, const PairFigures& b) {
        if (a.mean_ms != b.mean_ms)
            return a.mean_ms > b.mean_ms;
        // Equal means fall back to the characters, so the order, and which pairs survive the cut
        // to `n`, is the same at each call.
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    if (out.size() > std::size_t(std::max(n, 0)))
        out.resize(std::size_t(std::max(n, 0)));
    return out;
}

}  // namespace clavora
