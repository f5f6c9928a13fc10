/*
 * Checks a login against the school's PostgreSQL server and empties the learner's outbox towards
 * it from a background thread. SchoolSync stays on its owner's thread and reaches SyncWorker by
 * calls posted to the worker's thread; states come back as queued signals. The worker's start,
 * wakes, retries and heartbeats all lead to attempt(), which connects when needed, sends a batch
 * of sessions and then the adaptive course. Any exception there goes to fail(), which drops the
 * connection and sets the next retry. Rows leave the outbox only after the server's commit, so a
 * session may be sent twice under the same UUID but is not dropped unsent.
 */
#include "core/school/school_sync.h"

#include "core/school/outbox.h"
#include "core/school/pg_connection.h"
#include "core/school/school_schema.h"

#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace clavora::school {

namespace {

// A typed null variant is bound as SQL NULL, while an empty but non-null string stays an empty
// string.
QVariant text_or_null(const QString& s)
{
    return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Signing in

SignInResult sign_in(const ServerConfig& server, const Credentials& credentials)
{
    SignInResult result;
    // An empty password would let libpq fall back to ~/.pgpass or PGPASSWORD.
    if (credentials.login.isEmpty() || credentials.password.isEmpty()) {
        result.outcome = SignInOutcome::Refused;
        return result;
    }
    try {
        PgConnection pg(server.options_text(), credentials.login, credentials.password);
        // pg_has_role raises an error for an unknown role name, so each test is paired with a
        // lookup in pg_roles. to_regclass gives NULL for a missing table instead of an error. One
        // round trip answers all three questions.
        QSqlQuery q = pg.exec(QStringLiteral(
            "SELECT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'clavora_learner') "
            "AND pg_has_role(current_user, 'clavora_learner', 'MEMBER'), "
            "EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'clavora_teacher') "
            "AND pg_has_role(current_user, 'clavora_teacher', 'MEMBER'), "
            "to_regclass('clavora.learners') IS NOT NULL"));
        q.next();
        const bool learner = q.value(0).toBool();
        const bool teacher = q.value(1).toBool();
        // Tested before the roles: a database that was never set up may lack the roles too, and
        // would otherwise be reported as NotALearner.
        if (!q.value(2).toBool()) {
            result.outcome = SignInOutcome::NoSchema;
            return result;
        }
        if (!learner && !teacher) {
            result.outcome = SignInOutcome::NotALearner;
            return result;
        }
        // An account with both roles signs in as a learner.
        result.teacher = teacher && !learner;
        // current_user is the role of this connection, so no login text has to be put into the
        // SQL.
        result.name = pg.value(result.teacher
                                   ? QStringLiteral("SELECT name FROM clavora.teachers WHERE login = current_user")
                                   : QStringLiteral("SELECT name FROM clavora.learners WHERE login = current_user"))
                          .toString();
        if (result.name.isEmpty())
            result.name = credentials.login;
        // Set last, so an error from the name query still ends in one of the failures below.
        // teacher may already be set by then, so callers must look at outcome first.
        result.outcome = SignInOutcome::Ok;
    } catch (const PgError& e) {
        result.detail = e.message();
        switch (e.fault()) {
        case PgFault::AuthFailed:
            result.outcome = SignInOutcome::Refused;
            break;
        case PgFault::NoSchema:
            result.outcome = SignInOutcome::NoSchema;
            break;
        case PgFault::NotAllowed:
            result.outcome = SignInOutcome::NotALearner;
            break;
        // Every other fault counts as Unreachable; detail keeps the driver's message to tell them
        // apart.
        default:
            result.outcome = SignInOutcome::Unreachable;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// The worker: lives on the sender's thread with its own connection.

class SyncWorker : public QObject {
    Q_OBJECT
public:
    // Runs on the creating thread, so it only stores values. Timers, outbox and connection are
    // made later on the worker's thread: a QTimer must be started on its own thread, and a Qt SQL
    // connection used on the one that made it.
    SyncWorker(ServerConfig server, Credentials credentials, QString outbox_folder, int first_ms, int last_ms,
               int heartbeat_ms, std::shared_ptr<std::atomic<int>> lost_replies)
        : server_(std::move(server)),
          credentials_(std::move(credentials)),
          outbox_folder_(std::move(outbox_folder)),
          first_ms_(first_ms),
          last_ms_(last_ms),
          delay_ms_(first_ms),
          heartbeat_ms_(heartbeat_ms),
          lost_replies_(std::move(lost_replies))
    {
    }

    // Runs on the worker thread.
    void begin()
    {
        retry_ = new QTimer(this);
        retry_->setSingleShot(true);
        connect(retry_, &QTimer::timeout, this, &SyncWorker::attempt);
        heartbeat_ = new QTimer(this);
        heartbeat_->setInterval(heartbeat_ms_);
        connect(heartbeat_, &QTimer::timeout, this, &SyncWorker::check);
        heartbeat_->start();
        // The first attempt does not wait for a timer, so entries left from an earlier run go out
        // at once.
        attempt();
    }

    // Stopping the timer avoids a second attempt right after this one. The back-off is not reset:
    // if the first failure set a 1000 ms wait and this attempt fails too, the next wait is 2000
    // ms.
    void wake()
    {
        if (retry_)
            retry_->stop();
        attempt();
    }

    // Drops the connection on the thread that made it.
    void finish()
    {
        if (retry_)
            retry_->stop();
        if (heartbeat_)
            heartbeat_->stop();
        // The prepared query goes before the connection it was made on.
        put_.reset();
        pg_.reset();
        outbox_.reset();
    }

signals:
    void state(const clavora::school::SyncState& state);

private:
    // While idle and connected: is the server still there?
    void check()
    {
        if (retry_->isActive())
            return;  // a retry is already due
        if (pg_ && !pg_->alive()) {
            // Handled like a failed send, so the lost connection is dropped and a retry is set.
            fail(PgError(PgFault::Unreachable, QStringLiteral("the connection to the server was lost")));
            emit state(state_);
            return;
        }
        // A heartbeat is also a full attempt, so entries added without a wake are picked up here.
        attempt();
    }

    void fail(const std::exception& e)
    {
        drop_connection();
        state_.reachable = false;
        // An error from the outbox file is not a PgError; the cast then gives null and refused
        // stays false.
        const auto* pg = dynamic_cast<const PgError*>(&e);
        state_.refused = pg && pg->fault() == PgFault::AuthFailed;
        state_.error = QString::fromUtf8(e.what());
        // Waits the current delay, then doubles it for the next failure. With the default limits
        // the waits are 1, 2, 4, 8, 16 and then 30 s, since 32 is cut to the maximum.
        retry_->start(delay_ms_);
        delay_ms_ = std::min(delay_ms_ * 2, last_ms_);
    }

    void attempt()
    {
        bool more = false;
        try {
            // Opened on first use on this thread. If opening throws, outbox_ stays null and a
            // later attempt tries again.
            if (!outbox_)
                outbox_ = std::make_unique<Outbox>(outbox_folder_);
            connect_if_needed();
            const std::vector<OutboxEntry> batch = outbox_->oldest(credentials_.login, SchoolSync::BATCH);
            if (!batch.empty()) {
                send(batch);
                // A full batch may have more behind it. With 120 waiting, the batches are 50, 50
                // and 20, and the last one ends the chain; with exactly 100, a third attempt finds
                // nothing.
                more = batch.size() == std::size_t(SchoolSync::BATCH);
            }
            send_adaptive();
            state_.reachable = true;
            state_.refused = false;
            state_.error.clear();
            // The back-off returns to its first step only after the sessions and the adaptive
            // course have both gone through.
            delay_ms_ = first_ms_;
        } catch (const std::exception& e) {
            // PgError (server) or std::runtime_error (the outbox file).
            fail(e);
        }
        // Counted after a failure too, so the state shows the backlog while the server is away. If
        // counting fails, the previous number stays.
        try {
            if (outbox_)
                state_.waiting = outbox_->waiting(credentials_.login);
        } catch (const std::exception&) {
        }
        emit state(state_);
        // Goes through the event loop instead of looping here, so a wake or finish() can run
        // between two batches.
        if (more)
            QTimer::singleShot(0, this, &SyncWorker::attempt);
    }

    void connect_if_needed()
    {
        if (pg_ && pg_->is_open())
            return;
        pg_ = std::make_unique<PgConnection>(server_.options_text(), credentials_.login, credentials_.password);
        // Prepared once per connection and reused for each session.
        put_ = std::make_unique<QSqlQuery>(pg_->db());
        // The 14 placeholders are filled by position from the array in send(); the two must change
        // together. A failed prepare goes through fail(), which drops the connection, so no later
        // attempt meets an open connection without its query.
        if (!put_->prepare(QStringLiteral("SELECT clavora.put_session(?::uuid, ?::timestamptz, ?, ?, ?, ?, ?, ?, ?, "
                                          "?, ?, ?, ?, ?::jsonb)")))
            throw pg_error(put_->lastError());
    }

    void drop_connection()
    {
        // Ends a transaction that an error in send() or send_adaptive() left open.
        if (pg_)
            pg_->rollback();
        put_.reset();
        pg_.reset();
    }

    // One transaction for the batch: either the server has all of it or none.
    void send(const std::vector<OutboxEntry>& batch)
    {
        pg_->begin();
        for (const OutboxEntry& e : batch) {
            const SessionValues& v = e.values;
            // The time is written in UTC with its Z suffix, so the server's time zone setting
            // cannot shift it. The order must match the arguments of put_session.
            const QVariant values[] = {e.uuid,
                                       e.typed_at.toUTC().toString(Qt::ISODateWithMs),
                                       e.date,
                                       v.lesson_name,
                                       text_or_null(v.lesson_file),
                                       v.cpm,
                                       v.wpm,
                                       v.accuracy,
                                       v.errors,
                                       v.duration_seconds,
                                       v.chars_typed,
                                       text_or_null(v.keyboard_layout),
                                       v.error_mode,
                                       QString::fromStdString(key_records_json(e.keys))};
            for (int i = 0; i < int(std::size(values)); ++i)
                put_->bindValue(i, values[i]);
            // The throw leaves the transaction open; fail() rolls it back and the whole batch
            // stays in the outbox.
            if (!put_->exec())
                throw pg_error(put_->lastError());
            // Releases the result so the statement can run again.
            put_->finish();
        }
        pg_->commit();
        // Thrown after the commit but before the removal, which is what a connection lost at that
        // moment looks like to the sender.
        if (lost_replies_->load() > 0) {
            lost_replies_->fetch_sub(1);
            throw PgError(PgFault::Unreachable, QStringLiteral("the reply to the commit was lost (test)"));
        }
        std::vector<QString> uuids;
        uuids.reserve(batch.size());
        for (const OutboxEntry& e : batch)
            uuids.push_back(e.uuid);
        // Must follow the commit: removing first would lose the batch if the commit failed. A stop
        // between the two only sends the same UUIDs again.
        outbox_->remove(uuids);
        // A batch whose reply was lost is not counted until its resend succeeds: 50 such sessions
        // add 50, not 100.
        state_.sent += qint64(batch.size());
    }

    // The latest adaptive course, when one waits (after the sessions it came from).
    void send_adaptive()
    {
        const auto [course, version] = outbox_->adaptive(credentials_.login);
        // An empty text means no course is waiting.
        if (course.empty())
            return;
        // A transaction of its own, so a failure here does not undo the sessions already
        // committed.
        pg_->begin();
        pg_->exec(QStringLiteral("SELECT clavora.put_adaptive(?::jsonb)"), {QString::fromStdString(course)});
        pg_->commit();
        // The version read with the course goes back with it, so the outbox can tell the state
        // just sent from one saved in the meantime.
        outbox_->adaptive_sent(credentials_.login, version);
    }

    ServerConfig server_;
    Credentials credentials_;
    QString outbox_folder_;
    int first_ms_;
    int last_ms_;
    // The wait the next failure will use, not the one now running.
    int delay_ms_;
    int heartbeat_ms_;
    // Shared with SchoolSync, which sets it from its own thread while this one counts down; hence
    // the atomic.
    std::shared_ptr<std::atomic<int>> lost_replies_;
    QTimer* retry_ = nullptr;
    QTimer* heartbeat_ = nullptr;
    std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<PgConnection> pg_;
    std::unique_ptr<QSqlQuery> put_;
    SyncState state_;
};

// ---------------------------------------------------------------------------
// SchoolSync

SchoolSync::SchoolSync(ServerConfig server, Credentials credentials, QString outbox_folder, QObject* parent)
    : QObject(parent),
      server_(std::move(server)),
      credentials_(std::move(credentials)),
      outbox_folder_(std::move(outbox_folder))
{
    // Needed for the state to be carried by a queued signal between threads.
    qRegisterMetaType<clavora::school::SyncState>();
}

SchoolSync::~SchoolSync()
{
    // The thread must have ended before the members go; destroying a running QThread aborts the
    // program.
    stop();
}

void SchoolSync::set_retry_delays(int first_ms, int last_ms, int heartbeat_ms)
{
    // Keeps the delays at 1 ms or more and the last no shorter than the first: 500 and 200 become
    // 500 and 500. The worker copies them when it is made, so a change takes effect at the next
    // start().
    first_retry_ms_ = std::max(1, first_ms);
    last_retry_ms_ = std::max(first_retry_ms_, last_ms);
    heartbeat_ms_ = std::max(1, heartbeat_ms);
}

void SchoolSync::lose_replies_for_tests(int count)
{
    lost_replies_->store(count);
}

void SchoolSync::start()
{
    if (thread_)
        return;
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("clavora-school-sync"));
    // Made without a parent, because moveToThread refuses an object that has one. Each start()
    // makes a new worker, so its state and sent count begin afresh.
    worker_ = new SyncWorker(server_, credentials_, outbox_folder_, first_retry_ms_, last_retry_ms_, heartbeat_ms_,
                             lost_replies_);
    worker_->moveToThread(thread_.get());
    // All connections are made before the thread starts, so neither its started signal nor the
    // first state is missed.
    connect(thread_.get(), &QThread::started, worker_, &SyncWorker::begin);
    connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
    // With this as context the lambda runs on this object's thread, so state_ needs no lock. It is
    // stored before the signal goes on, so a slot that calls state() gets the new value.
    connect(worker_, &SyncWorker::state, this, [this](const SyncState& s) {
        state_ = s;
        emit state_changed(s);
    });
    thread_->start();
}

void SchoolSync::stop()
{
    if (!thread_)
        return;
    // Blocks until the attempt in progress is over and the connection is closed on its own thread.
    // It must come before quit(), since the call needs the worker's event loop, and must not be
    // made from the worker's thread, where it would deadlock.
    QMetaObject::invokeMethod(worker_, &SyncWorker::finish, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    thread_.reset();
    // Makes wake() do nothing until the next start().
    worker_ = nullptr;
}

void SchoolSync::wake()
{
    // Only posts the call and returns, so the caller does not wait for the network. Before start()
    // there is nothing to wake, and begin() makes an attempt anyway.
    if (worker_)
        QMetaObject::invokeMethod(worker_, &SyncWorker::wake, Qt::QueuedConnection);
}

SyncState SchoolSync::state() const
{
    return state_;
}

}  // namespace clavora::school

#include "school_sync.moc"
