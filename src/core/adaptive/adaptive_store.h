#pragma once
// The adaptive courses of each profile in the progress database, one per text
// language and keyboard layout: its unlocked letters, targets, options, the
// speed of its recent texts and the faded figures of every key.
//
// Tables (created when opening the file, like the others):
//   adaptive_courses(user_id, language, layout, letters, target_cpm,
//                    target_accuracy, capitals, punctuation, digits, speeds)
//   adaptive_course_keys(user_id, language, layout, ch, presses, errors,
//                        timed, sum_ms, best_ms, last_ms)
// The single course per profile that earlier files kept (adaptive_progress,
// adaptive_keys) is read as the start of a language and layout the profile has
// not trained yet, so nothing learnt there is lost. Clearing a profile's data
// or deleting the profile removes all of its rows.

#include "core/adaptive/adaptive_course.h"

#include <QString>

namespace SQLite {
class Database;
}

namespace clavora {

class Database;

// Creates the tables when missing (part of opening the file).
void create_adaptive_tables(SQLite::Database& db);
// Deletes the rows of profile `user_id`, inside the caller's transaction.
void clear_adaptive_rows(SQLite::Database& db, int user_id);

// Which of a profile's courses: the language of its texts and the keyboard layout.
struct CourseKey {
    QString language;
    QString layout;
};

class AdaptiveStore {
public:
    explicit AdaptiveStore(const Database& db);

    // Fills `course` with what profile `user_id` stored for `key`; returns
    // false (and leaves the course as it is) when the profile has never
    // trained. Throws std::runtime_error naming the file on an engine error.
    bool load(int user_id, const CourseKey& key, AdaptiveCourse& course) const;
    // Replaces what profile `user_id` stored for `key` with `course`, in one transaction.
    void save(int user_id, const CourseKey& key, const AdaptiveCourse& course) const;

private:
    QString path_;
};

}  // namespace clavora
