#pragma once
// The adaptive course of each profile in the progress database: its unlocked
// letters, target speed and options, and the faded figures of every key.
//
// Tables (created when opening the file, like the others):
//   adaptive_progress(user_id, letters, target_cpm, capitals, punctuation, digits)
//   adaptive_keys(user_id, ch, presses, errors, timed, sum_ms)
// Clearing a profile's data or deleting the profile removes its rows.

#include "core/adaptive/adaptive_course.h"

#include <QString>

namespace SQLite {
class Database;
}

namespace clavora {

class Database;

// Creates the two tables when missing (part of opening the file).
void create_adaptive_tables(SQLite::Database& db);
// Deletes the rows of profile `user_id`, inside the caller's transaction.
void clear_adaptive_rows(SQLite::Database& db, int user_id);

class AdaptiveStore {
public:
    explicit AdaptiveStore(const Database& db);

    // Fills `course` with what profile `user_id` stored; returns false (and
    // leaves the course as it is) when the profile has never trained.
    // Throws std::runtime_error naming the file on an engine error.
    bool load(int user_id, AdaptiveCourse& course) const;
    // Replaces what profile `user_id` stored with `course`, in one transaction.
    void save(int user_id, const AdaptiveCourse& course) const;

private:
    QString path_;
};

}  // namespace clavora
