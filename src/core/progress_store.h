#pragma once
// What the pages ask of the learners' progress, whoever keeps it: the
// profiles, the sessions with their key records, the lesson progress, the
// adaptive course, and moving progress in and out as files. Two stores answer:
// the SQLite file of a learner at home (Database, the default) and the school
// store (school/school_store.h), which reads a local copy of the learner's
// history and sends each finished attempt to the school's server. No page
// knows which one it talks to.
//
// Errors are thrown as std::runtime_error (TransferError for the files) whose
// message is a sentence for the learner; a failed write changes nothing.

#include "core/key_stats_store.h"
#include "core/progress_transfer.h"
#include "core/progress_types.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace clavora {

class AdaptiveCourse;
struct CourseKey;

class ProgressStore {
public:
    // Local "now"; replaceable so that tests can drive dates exactly.
    using Clock = std::function<QDateTime()>;

    // The profile every store has and that cannot be deleted.
    static constexpr int DEFAULT_USER_ID = 1;
    static constexpr const char* DEFAULT_USER_NAME = "Défaut";  // UTF-8
    static constexpr int RECENT_DEFAULT = 5;
    static constexpr int CHART_DEFAULT = 30;

    virtual ~ProgressStore() = default;

    // The SQLite file the figures are read from: the progress file at home,
    // the local copy of the learner's history at school.
    virtual const QString& path() const = 0;
    virtual void set_clock(Clock clock) = 0;

    // ---- the current profile, held only in memory ----
    virtual int current_user_id() const = 0;
    virtual const QString& current_user_name() const = 0;
    virtual void set_current_user(int user_id, const QString& user_name) = 0;

    // ---- sessions and progress ----
    // Records a finished attempt with its per-key records for the current
    // profile and updates the lesson's progress.
    virtual void save_session(const SessionValues& values, const SessionKeyStats& keys) = 0;
    // The same without key records.
    void save_session(const SessionValues& values) { save_session(values, SessionKeyStats{}); }
    void save_session(const QString& lesson_name, const QString& lesson_file, int cpm, int wpm, double accuracy,
                      int errors, double duration_seconds, int chars_typed, const QString& keyboard_layout)
    {
        save_session(SessionValues{lesson_name, lesson_file, cpm, wpm, accuracy, errors, duration_seconds, chars_typed,
                                   keyboard_layout});
    }
    virtual GlobalStats get_global_stats_for(int user_id) const = 0;
    GlobalStats get_global_stats() const { return get_global_stats_for(current_user_id()); }
    // The `n` newest sessions of the current profile, newest first.
    virtual std::vector<SessionRow> get_recent_sessions(int n = RECENT_DEFAULT) const = 0;
    // The `limit` newest sessions of the profile `user_id`, oldest first.
    virtual std::vector<ChartRow> get_sessions_for_chart_of(int user_id, int limit = CHART_DEFAULT) const = 0;
    std::vector<ChartRow> get_sessions_for_chart(int limit = CHART_DEFAULT) const
    {
        return get_sessions_for_chart_of(current_user_id(), limit);
    }
    virtual std::optional<LessonProgress> get_lesson_progress(const QString& lesson_file) const = 0;
    // lesson_file -> progress row, for every lesson the current profile has played.
    virtual QHash<QString, LessonProgress> get_all_lesson_progress() const = 0;
    // Key figures of profile `user_id` over its `last_sessions` newest sessions.
    virtual KeySummary key_summary(int user_id, int last_sessions = KeyStatsStore::DEFAULT_SESSIONS) const = 0;

    // ---- the adaptive course of a profile (adaptive/adaptive_store.h) ----
    virtual bool load_adaptive(int user_id, const CourseKey& key, AdaptiveCourse& course) const = 0;
    virtual void save_adaptive(int user_id, const CourseKey& key, const AdaptiveCourse& course) = 0;

    // ---- profiles ----
    // Every profile, ordered by name byte-wise.
    virtual std::vector<UserRow> get_users() const = 0;
    // Creates a profile named `name` trimmed; returns its id.
    virtual int create_user(const QString& name) = 0;
    // Deletes a profile with its sessions and progress; the default profile stays.
    virtual void delete_user(int user_id) = 0;
    // Deletes the sessions and progress of profile `user_id`; the profile stays.
    virtual void clear_all_of(int user_id) = 0;
    void clear_all() { clear_all_of(current_user_id()); }

    // ---- moving progress between computers (progress_transfer.h) ----
    // Both may run on another thread than the window's (a connection of their
    // own); `progress` is told how far they have gone and may stop them.
    virtual void export_progress(const QString& path, const TransferProgress& progress = {}) const = 0;
    virtual ImportReport import_progress(const QString& path, const TransferProgress& progress = {}) = 0;
    virtual void export_sessions_csv(int user_id, const QString& path, CsvSeparator separator) const = 0;
};

}  // namespace clavora
