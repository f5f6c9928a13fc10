#pragma once
// The rows the progress stores hand to the pages: profiles, sessions, lesson
// progress, a profile's global figures, and the values of a finished attempt.

#include <QString>

namespace clavora {

// One row of `users` (a learner profile).
struct UserRow {
    int id = 0;
    QString name;
    QString created;  // local creation date, "YYYY-MM-DD"
};

// One row of `sessions` (a recorded lesson attempt). Used for the recent
// sessions of the home page and for the chart rows of the statistics.
struct SessionRow {
    int id = 0;
    int user_id = 1;
    QString date;  // local time of recording, "YYYY-MM-DD HH:MM"
    QString lesson_name;
    QString lesson_file;  // null when the stored value is NULL
    int cpm = 0;
    int wpm = 0;
    double accuracy = 0.0;  // percent, 0 to 100
    int errors = 0;
    double duration_seconds = 0.0;
    int chars_typed = 0;
    QString keyboard_layout;  // null when the stored value is NULL
    QString error_mode = QStringLiteral("continue");  // "continue", "block" or "correct"
};
using ChartRow = SessionRow;

// One row of `lesson_progress` (a profile's results on one lesson file).
struct LessonProgress {
    int id = 0;
    int user_id = 1;
    QString lesson_file;
    int best_cpm = 0;
    double best_accuracy = 0.0;
    int attempts = 0;
    QString last_played;  // "YYYY-MM-DD HH:MM", null when never set
    int completed = 0;    // 1 once a session reached an accuracy of at least 90
};

// A profile's global figures; all zero when it has no session.
struct GlobalStats {
    int sessions = 0;
    int best_cpm = 0;
    double avg_accuracy = 0.0;
    double total_seconds = 0.0;
};

// The values of one finished attempt, as the exercise engine hands them over.
struct SessionValues {
    QString lesson_name;
    QString lesson_file;
    int cpm = 0;
    int wpm = 0;
    double accuracy = 0.0;
    int errors = 0;
    double duration_seconds = 0.0;
    int chars_typed = 0;
    QString keyboard_layout;
    QString error_mode = QStringLiteral("continue");  // the error policy's key (error_policy.h)
};

}  // namespace clavora
