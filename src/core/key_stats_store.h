#pragma once
// Per-key records of the progress database: for every stored session the
// figures of each expected character, the characters typed instead, the time
// of each pair of characters and the regularity of the keys. Written in the
// transaction that stores the session; read back summed over a profile's last
// sessions for the heat map, the weak-key lists and the drills.
//
// Tables (session_id is the id of the row in `sessions`; a trigger removes a
// session's key rows with it, so clearing or deleting a profile needs nothing
// more):
//   session_keys(session_id, ch, presses, errors, interval_count, interval_sum_ms, median_ms)
//   session_key_errors(session_id, expected, typed, count)
//   session_bigrams(session_id, pair, count, sum_ms)
//   session_rhythm(session_id, consistency_cv, interval_mean_ms)
// Sessions recorded before these tables existed simply have no rows in them.

#include "core/practice/key_stats.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace SQLite {
class Database;
}

namespace clavora {

class Database;

// Creates the key tables and their trigger when missing (part of opening the file).
void create_key_tables(SQLite::Database& db);
// Writes the key records of session `session_id` on an open connection, inside
// the caller's transaction.
void write_session_key_data(SQLite::Database& db, std::int64_t session_id, const SessionKeyStats& stats);
// Reads back what write_session_key_data wrote for session `session_id`
// (empty when the session has no key records).
SessionKeyStats read_session_key_data(SQLite::Database& db, std::int64_t session_id);

// One key summed over several sessions.
struct KeyFigures {
    char32_t ch = 0;
    int presses = 0;
    int errors = 0;
    int timed = 0;           // presses with a measured interval
    double mean_ms = 0;      // mean time from the previous key, 0 when none was timed
    double median_ms = 0;    // median of the sessions' medians, 0 when none was timed
    char32_t top_wrong = 0;  // the character most often typed instead, 0 when none
    int top_wrong_count = 0;

    double error_rate() const { return presses > 0 ? double(errors) / presses : 0.0; }
};

// One pair of characters summed over several sessions.
struct PairFigures {
    char32_t first = 0;
    char32_t second = 0;
    int count = 0;
    double mean_ms = 0;
};

// A profile's key figures over its last sessions.
struct KeySummary {
    int sessions = 0;                // sessions looked at
    int sessions_with_keys = 0;      // of which have key records
    std::vector<KeyFigures> keys;    // by character
    std::vector<PairFigures> pairs;  // by pair
    double mean_ms = 0;              // over every timed key
    double consistency_cv = -1;      // mean of the sessions' coefficients; negative when none
    double raw_cpm = 0;              // mean over the sessions (every key)
    double net_cpm = 0;              // mean over the sessions (correct keys)

    const KeyFigures* find(char32_t ch) const;
};

class KeyStatsStore {
public:
    static constexpr int DEFAULT_SESSIONS = 50;

    explicit KeyStatsStore(const Database& db);

    // Key figures of profile `user_id` over its `last_sessions` newest sessions.
    // Throws std::runtime_error naming the file on an engine error.
    KeySummary summary(int user_id, int last_sessions = DEFAULT_SESSIONS) const;

private:
    QString path_;
};

// The keys to work on: at least `min_presses` presses, ranked by a weakness
// score that adds the error rate (weighted 3) and how much slower than the
// learner's mean time the key is (a key at twice the mean adds 1). At most `n`.
struct WeakKey {
    KeyFigures figures;
    double score = 0;
};
std::vector<WeakKey> weakest_keys(const KeySummary& summary, int n, int min_presses = 5);
// The slowest pairs typed at least `min_count` times, slowest first. At most `n`.
std::vector<PairFigures> slowest_pairs(const KeySummary& summary, int n, int min_count = 3);

// A character as stored in the key tables (its UTF-8 text), and back (0 when
// the text is not exactly one character).
QString char_text(char32_t ch);
char32_t char_of(const QString& text);

}  // namespace clavora
