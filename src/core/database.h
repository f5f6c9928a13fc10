#pragma once
// The progress database: learner profiles, recorded sessions and per-lesson
// progress in one SQLite 3 file, data/progress.db.
//
// Every operation opens its own connection, runs its statements (inside one
// transaction when it writes) and closes the connection before returning, so
// the file can be copied or replaced while the program is idle. Errors of the
// engine are thrown as std::runtime_error naming the file and SQLite's reason;
// a failed write leaves nothing of itself in the file.

#include "core/progress_store.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <string>
#include <optional>
#include <vector>

namespace SQLite {
class Database;
}

namespace clavora {

// The progress store of a learner at home, and the local copy of a school
// learner's history (school/school_store.h).
class Database : public ProgressStore {
public:
    static constexpr const char* FILE_NAME = "progress.db";
    // How long a write waits for another program's lock before giving up.
    static constexpr int BUSY_TIMEOUT_MS = 1000;

    // Opens (creating if needed) `data_dir`/progress.db and brings its schema up
    // to date; the current profile is 1, "Défaut". Throws std::runtime_error.
    explicit Database(const QString& data_dir, Clock clock = {});

    const QString& path() const override { return path_; }
    void set_clock(Clock clock) override;

    // The current profile, held only in memory.
    int current_user_id() const override { return current_user_id_; }
    const QString& current_user_name() const override { return current_user_name_; }
    void set_current_user(int user_id, const QString& user_name) override;

    // Records a session for the current profile and updates the lesson's
    // progress, with the attempt's per-key records written in the same
    // transaction (key_stats_store.h).
    using ProgressStore::save_session;
    void save_session(const SessionValues& values, const SessionKeyStats& keys) override;
    // The same with the time of recording given ("YYYY-MM-DD HH:MM"): a session
    // typed elsewhere or at another moment (the school store's local copy).
    void save_session_at(const QString& date, const SessionValues& values, const SessionKeyStats& keys);

    GlobalStats get_global_stats_for(int user_id) const override;
    // The `n` newest sessions of the current profile, newest first.
    std::vector<SessionRow> get_recent_sessions(int n = RECENT_DEFAULT) const override;
    // The `limit` newest sessions of the profile `user_id`, oldest first.
    std::vector<ChartRow> get_sessions_for_chart_of(int user_id, int limit = CHART_DEFAULT) const override;
    std::optional<LessonProgress> get_lesson_progress(const QString& lesson_file) const override;
    // lesson_file -> progress row, for every lesson the current profile has played.
    QHash<QString, LessonProgress> get_all_lesson_progress() const override;
    // Deletes the sessions and progress rows of profile `user_id`; the profile stays.
    void clear_all_of(int user_id) override;

    // Every profile, ordered by name byte-wise (SQLite's BINARY collation).
    std::vector<UserRow> get_users() const override;
    // Creates a profile named `name` trimmed; returns its id. A name already
    // present (exact, case-sensitive) throws.
    int create_user(const QString& name) override;
    // Deletes a profile with its sessions and progress; id 1 is left alone.
    void delete_user(int user_id) override;

    // Through KeyStatsStore, AdaptiveStore and the progress files on this file.
    KeySummary key_summary(int user_id, int last_sessions = KeyStatsStore::DEFAULT_SESSIONS) const override;
    bool load_adaptive(int user_id, const CourseKey& key, AdaptiveCourse& course) const override;
    void save_adaptive(int user_id, const CourseKey& key, const AdaptiveCourse& course) override;
    void export_progress(const QString& path, const TransferProgress& progress = {}) const override;
    ImportReport import_progress(const QString& path, const TransferProgress& progress = {}) override;
    void export_sessions_csv(int user_id, const QString& path, CsvSeparator separator) const override;

private:
    void save_session_(const std::string& when, const SessionValues& values, const SessionKeyStats* keys);
    QString now_text_() const;
    QString today_text_() const;

    QString path_;
    Clock clock_;
    int current_user_id_ = DEFAULT_USER_ID;
    QString current_user_name_;
};

}  // namespace clavora
