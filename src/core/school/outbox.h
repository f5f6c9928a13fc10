#pragma once
// The local outbox of a machine with a school server: every finished attempt
// is committed here first (its values, its key records and a UUID made here,
// in one SQLite transaction), so practice never waits for the network. The
// sender (school_sync.h) takes rows out only after the server has committed
// them; the server keeps a session once by its UUID, so a row sent twice (a
// reply lost after the commit, a machine switched off mid-send) is stored
// once.
//
// File: outbox.db in the folder given (the program's data folder). Rows belong
// to a login: only that learner's connection can send them, so a learner's
// unsent sessions wait on this machine until they sign in here again.

#include "core/adaptive/adaptive_course.h"
#include "core/database.h"
#include "core/practice/key_stats.h"

#include <QDateTime>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace clavora::school {

// One attempt waiting to be sent.
struct OutboxEntry {
    QString uuid;   // lower-case text form, made by Outbox::add
    QString login;  // the learner's PostgreSQL role
    QDateTime typed_at;  // UTC time of the end of the attempt
    QString date;   // local time text "yyyy-MM-dd HH:mm", as the home file stores it
    SessionValues values;
    SessionKeyStats keys;
};

class Outbox {
public:
    static constexpr const char* FILE_NAME = "outbox.db";

    // Opens (creating) `folder`/outbox.db. Throws std::runtime_error naming
    // the file and the reason.
    explicit Outbox(const QString& folder);

    const QString& path() const { return path_; }

    // Commits one attempt and returns its new UUID. `typed_at` is the end of
    // the attempt (UTC); `date` its local text.
    QString add(const QString& login, const QDateTime& typed_at, const QString& date, const SessionValues& values,
                const SessionKeyStats& keys);
    // Commits an entry whose UUID is already made (a test, a re-queue).
    void add(const OutboxEntry& entry);

    // The oldest `limit` entries of `login`, oldest first.
    std::vector<OutboxEntry> oldest(const QString& login, int limit) const;
    // Every entry of `login`, oldest first (the local copy shows them).
    std::vector<OutboxEntry> all(const QString& login) const { return oldest(login, -1); }
    // Forgets entries once the server has them.
    void remove(const std::vector<QString>& uuids);
    // How many entries of `login` wait.
    int waiting(const QString& login) const;

    // The learner's adaptive course, to be sent: only the latest is kept
    // (the server replaces its copy whole).
    void set_adaptive(const QString& login, const AdaptiveCourse& course);
    // The course waiting to be sent as JSON (clavora.put_adaptive's form) with
    // its version, or an empty text when none waits.
    std::pair<std::string, qint64> adaptive(const QString& login) const;
    // Forgets the course sent, unless a newer one was set meanwhile.
    void adaptive_sent(const QString& login, qint64 version);

private:
    QString path_;
};

// A new random UUID (version 4), lower-case text without braces.
QString new_session_uuid();

// Key records as the outbox keeps them and clavora.put_session takes them:
// {"keys": [[code point, presses, errors, timed, sum ms, median ms, [[typed,
// count], ...]], ...], "bigrams": [[first, second, count, sum ms], ...],
// "interval_count": n, "interval_mean_ms": x, "consistency_cv": y}.
std::string key_records_json(const SessionKeyStats& keys);
// The reverse; throws std::runtime_error on a malformed text.
SessionKeyStats key_records_of(const std::string& json);

}  // namespace clavora::school
