#pragma once
// The school server from the program's side: signing in, sending the outbox,
// and pulling the learner's history into a local copy.
//
//   auto config = system_server_config();            // server_config.h
//   SignInResult r = sign_in(*config.server, {login, password});  // blocks up to connect_timeout
//   if (r.outcome == SignInOutcome::Ok) {
//       pull_history(*config.server, creds, outbox, data_dir);   // data_dir/progress.db: a regular
//                                                                 // Clavora file, profile 1 = the learner
//       SchoolSync sync(*config.server, creds, outbox_folder);
//       connect(&sync, &SchoolSync::state_changed, ...);      // "Serveur injoignable — N séances en attente"
//       sync.start();
//       ... on each finished attempt: Outbox(outbox_folder).add(...); sync.wake();
//   }
//
// Connections go through Qt SQL's QPSQL driver; each thread uses its own
// connection name. The password stays in memory (Credentials) and is never
// written anywhere.
//
// Library: clavora_school (src/core/school/CMakeLists.txt), on clavora_core and Qt6::Sql.

#include "core/school/server_config.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace clavora::school {

class Outbox;
class SyncWorker;

struct Credentials {
    QString login;
    QString password;
};

enum class SignInOutcome {
    Ok,           // the password is right and the role is a learner (or a teacher)
    Refused,      // wrong login or password (the server does not say which)
    NotALearner,  // the role exists but is neither a learner nor a teacher of Clavora
    NoSchema,     // the database has no Clavora schema (clavora-admin init not run)
    Unreachable,  // no answer: network, server stopped, TLS refused
};

struct SignInResult {
    SignInOutcome outcome = SignInOutcome::Unreachable;
    QString name;    // the learner's display name (from the roster)
    bool teacher = false;
    QString detail;  // the driver's message, for a log line; never shown with the password
};

// Checks the login and password against the server. Blocks up to the
// connection timeout: call it off the window's thread.
SignInResult sign_in(const ServerConfig& server, const Credentials& credentials);

struct PullResult {
    bool ok = false;
    int sessions = 0;  // sessions in the local copy (server and outbox)
    QString error;
};

// Replaces `data_dir`/progress.db with the signed-in learner's history: the
// server's sessions with their key records, lesson progress and adaptive
// state, plus the outbox entries not yet sent, as profile 1 renamed to the
// learner's name. The file is written aside and renamed over the old one, so a
// failure leaves the previous copy. Blocks: call it off the window's thread.
PullResult pull_history(const ServerConfig& server, const Credentials& credentials, const Outbox& outbox,
                        const QString& data_dir, const QString& learner_name);

// What the sidebar shows.
struct SyncState {
    bool reachable = true;  // the last attempt to reach the server succeeded (true before any)
    bool refused = false;   // the server answered but refused the login (password changed, role removed)
    int waiting = 0;        // sessions of this learner in the outbox
    qint64 sent = 0;        // sessions sent since start()
    QString error;          // the last failure, for a log line
};

// Sends the learner's outbox on a worker thread: at start(), at every wake(),
// and after a failure again with back-off (1 s doubling up to 30 s). When idle
// it checks the connection every HEARTBEAT_MS, so a server that went away is
// shown before anything is typed. The state goes out through state_changed
// (queued to the thread that made this object).
class SchoolSync : public QObject {
    Q_OBJECT
public:
    static constexpr int FIRST_RETRY_MS = 1000;
    static constexpr int LAST_RETRY_MS = 30000;
    static constexpr int BATCH = 50;  // sessions per transaction
    static constexpr int HEARTBEAT_MS = 30000;

    SchoolSync(ServerConfig server, Credentials credentials, QString outbox_folder, QObject* parent = nullptr);
    ~SchoolSync() override;  // stops the thread (waits for the send in progress)

    void start();
    void stop();
    // Something was added to the outbox: send now (cancels a back-off wait).
    void wake();
    SyncState state() const;

    // Tests only: the retry delays (first, last) in milliseconds; and the
    // next `count` sends lose their reply after the server's commit (the
    // sender sees a failure, keeps the rows and sends them again).
    void set_retry_delays(int first_ms, int last_ms, int heartbeat_ms = HEARTBEAT_MS);
    void lose_replies_for_tests(int count);

signals:
    void state_changed(const clavora::school::SyncState& state);

private:
    std::unique_ptr<QThread> thread_;
    SyncWorker* worker_ = nullptr;  // lives on thread_
    ServerConfig server_;
    Credentials credentials_;
    QString outbox_folder_;
    int first_retry_ms_ = FIRST_RETRY_MS;
    int last_retry_ms_ = LAST_RETRY_MS;
    int heartbeat_ms_ = HEARTBEAT_MS;
    std::shared_ptr<std::atomic<int>> lost_replies_ = std::make_shared<std::atomic<int>>(0);
    SyncState state_;
};

}  // namespace clavora::school
