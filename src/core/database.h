#pragma once
// The progress database: learner profiles, recorded sessions and per-lesson
// progress in one SQLite 3 file, data/progress.db.
//
// Every operation opens its own connection, runs its statements (inside one
// transaction when it writes) and closes the connection before returning, so
// the file can be copied or replaced while the program is idle. Errors of the
// engine are thrown as std::runtime_error naming the file and SQLite's reason;
// a failed write leaves nothing of itself in the file.

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace SQLite {
class Database;
}

namespace clavora {

struct SessionKeyStats;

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

class Database {
public:
    // Local "now"; replaceable so that tests can drive dates exactly.
    using Clock = std::function<QDateTime()>;

    static constexpr const char* FILE_NAME = "progress.db";
    static constexpr int DEFAULT_USER_ID = 1;
    static constexpr const char* DEFAULT_USER_NAME = "Défaut";  // UTF-8
    static constexpr int RECENT_DEFAULT = 5;
    static constexpr int CHART_DEFAULT = 30;
    // How long a write waits for another program's lock before giving up.
    static constexpr int BUSY_TIMEOUT_MS = 1000;

    // Opens (creating if needed) `data_dir`/progress.db and brings its schema up
    // to date; the current profile is 1, "Défaut". Throws std::runtime_error.
    explicit Database(const QString& data_dir, Clock clock = {});

    const QString& path() const { return path_; }
    void set_clock(Clock clock);

    // The current profile, held only in memory.
    int current_user_id() const { return current_user_id_; }
    const QString& current_user_name() const { return current_user_name_; }
    void set_current_user(int user_id, const QString& user_name);

    // Records a session for the current profile and updates the lesson's progress.
    void save_session(const QString& lesson_name, const QString& lesson_file, int cpm, int wpm, double accuracy,
                      int errors, double duration_seconds, int chars_typed, const QString& keyboard_layout);
    void save_session(const SessionValues& values);
    // The same, with the attempt's per-key records written in the same
    // transaction (key_stats_store.h).
    void save_session(const SessionValues& values, const SessionKeyStats& keys);

    GlobalStats get_global_stats() const;
    GlobalStats get_global_stats_for(int user_id) const;
    // The `n` newest sessions of the current profile, newest first.
    std::vector<SessionRow> get_recent_sessions(int n = RECENT_DEFAULT) const;
    // The `limit` newest sessions of the current profile, oldest first.
    std::vector<ChartRow> get_sessions_for_chart(int limit = CHART_DEFAULT) const;
    // The same for the profile `user_id`, whichever is current.
    std::vector<ChartRow> get_sessions_for_chart_of(int user_id, int limit = CHART_DEFAULT) const;
    std::optional<LessonProgress> get_lesson_progress(const QString& lesson_file) const;
    // lesson_file -> progress row, for every lesson the current profile has played.
    QHash<QString, LessonProgress> get_all_lesson_progress() const;
    // Deletes the current profile's sessions and progress rows; profiles stay.
    void clear_all();
    // The same for the profile `user_id`; the current profile is not touched.
    void clear_all_of(int user_id);

    // Every profile, ordered by name byte-wise (SQLite's BINARY collation).
    std::vector<UserRow> get_users() const;
    // Creates a profile named `name` trimmed; returns its id. A name already
    // present (exact, case-sensitive) throws.
    int create_user(const QString& name);
    // Deletes a profile with its sessions and progress; id 1 is left alone.
    void delete_user(int user_id);

private:
    void save_session_(const SessionValues& values, const SessionKeyStats* keys);
    QString now_text_() const;
    QString today_text_() const;

    QString path_;
    Clock clock_;
    int current_user_id_ = DEFAULT_USER_ID;
    QString current_user_name_;
};

}  // namespace clavora
