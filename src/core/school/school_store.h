#pragma once
// The progress store of a learner signed in to the school's server. The pages
// read the local copy of the learner's history (a regular progress file that
// pull_history refreshes from the server at sign-in, school_sync.h); every
// finished attempt is committed first to the machine's outbox, then to the
// local copy, and the sender is told, so nothing on the key path waits for the
// network. The learner is the copy's one profile (id 1, under their name);
// profiles are made by the school's administrator, not here.

#include "core/database.h"
#include "core/school/outbox.h"

#include <QString>

#include <functional>

namespace clavora::school {

class SchoolStore : public ProgressStore {
public:
    // Called after an attempt went into the outbox (the sender's wake()).
    using Wake = std::function<void()>;

    // `copy_dir` holds the local copy (progress.db, made when missing);
    // `outbox_folder` the machine's outbox. Throws std::runtime_error naming
    // the file when either cannot be opened.
    SchoolStore(const QString& copy_dir, const QString& outbox_folder, QString login, QString learner_name,
                Wake wake = {}, Clock clock = {});

    const QString& login() const { return login_; }
    const Outbox& outbox() const { return outbox_; }

    const QString& path() const override { return copy_.path(); }
    void set_clock(Clock clock) override;

    int current_user_id() const override { return copy_.current_user_id(); }
    const QString& current_user_name() const override { return copy_.current_user_name(); }
    void set_current_user(int user_id, const QString& user_name) override;

    using ProgressStore::save_session;
    void save_session(const SessionValues& values, const SessionKeyStats& keys) override;
    GlobalStats get_global_stats_for(int user_id) const override { return copy_.get_global_stats_for(user_id); }
    std::vector<SessionRow> get_recent_sessions(int n = RECENT_DEFAULT) const override
    {
        return copy_.get_recent_sessions(n);
    }
    std::vector<ChartRow> get_sessions_for_chart_of(int user_id, int limit = CHART_DEFAULT) const override
    {
        return copy_.get_sessions_for_chart_of(user_id, limit);
    }
    std::optional<LessonProgress> get_lesson_progress(const QString& lesson_file) const override
    {
        return copy_.get_lesson_progress(lesson_file);
    }
    QHash<QString, LessonProgress> get_all_lesson_progress() const override { return copy_.get_all_lesson_progress(); }
    KeySummary key_summary(int user_id, int last_sessions = KeyStatsStore::DEFAULT_SESSIONS) const override
    {
        return copy_.key_summary(user_id, last_sessions);
    }

    bool load_adaptive(int user_id, const CourseKey& key, AdaptiveCourse& course) const override
    {
        return copy_.load_adaptive(user_id, key, course);
    }
    // The course goes to the copy and, its latest state only, to the outbox.
    void save_adaptive(int user_id, const CourseKey& key, const AdaptiveCourse& course) override;

    // The learner alone; creating, deleting and clearing profiles are refused
    // with a sentence saying who does it.
    std::vector<UserRow> get_users() const override { return copy_.get_users(); }
    int create_user(const QString& name) override;
    void delete_user(int user_id) override;
    void clear_all_of(int user_id) override;

    // The learner's history, as the home program writes it.
    void export_progress(const QString& path, const TransferProgress& progress = {}) const override
    {
        copy_.export_progress(path, progress);
    }
    void export_sessions_csv(int user_id, const QString& path, CsvSeparator separator) const override
    {
        copy_.export_sessions_csv(user_id, path, separator);
    }
    // Brings the sessions of a progress file written at home into the
    // learner's own rows: the file is checked whole by the home import first
    // (a refusal changes nothing), then the sessions of its one profile with
    // sessions (or, when it has several, of the one bearing the learner's
    // name) not yet in the copy go to the outbox and the copy. Their UUIDs are
    // made from the login and the session, so importing a file twice, here or
    // on another machine, stores each session once on the server.
    // `progress` follows the check of the file.
    ImportReport import_progress(const QString& path, const TransferProgress& progress = {}) override;

private:
    void adopt_learner_name_();
    bool in_copy_(const SessionRow& session) const;
    void wake_() const;

    QString login_;
    QString learner_name_;
    Wake wake_fn_;
    Clock clock_;
    Outbox outbox_;
    Database copy_;
};

// The UUID of a session brought by an import: the same for the same login
// and session, wherever and however often it is imported.
QString imported_session_uuid(const QString& login, const QString& date, const SessionValues& values);

// The folder of `login`'s local copy under the program's data folder.
QString copy_folder(const QString& data_dir, const QString& login);

}  // namespace clavora::school
