// Faults on the way to the server: the server stopped while attempts are
// typed and in the middle of a send, and the sending program killed with
// SIGKILL. After each, every typed session is on the server exactly once.

#include "core/school/outbox.h"
#include "core/school/school_sync.h"
#include "pg_test_server.h"
#include "school_samples.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace clavora::school::test {
namespace {

constexpr const char* PASSWORD = "faults-password-1";

void expect_each_once(TestDatabase& db, const QString& login, const std::vector<QString>& uuids)
{
    auto su = db.su();
    QSqlQuery q = su->exec(QStringLiteral("SELECT uuid::text FROM clavora.sessions WHERE login = ?"), {login});
    QSet<QString> seen;
    int rows = 0;
    while (q.next()) {
        seen.insert(q.value(0).toString());
        ++rows;
    }
    EXPECT_EQ(rows, int(uuids.size())) << "rows on the server";
    EXPECT_EQ(seen.size(), qsizetype(uuids.size())) << "distinct sessions on the server";
    for (const QString& u : uuids)
        EXPECT_TRUE(seen.contains(u)) << "missing " << u.toStdString();
    // Key records came with each session, once.
    EXPECT_EQ(su->value(QStringLiteral("SELECT count(*) FROM clavora.session_keys WHERE login = ?"), {login}).toInt(),
              3 * int(uuids.size()));
}

TEST(SchoolFaults, ServerStoppedWhileTypingAndDuringASend)
{
    auto server = TestServer::start_private();
    TestDatabase db(*server);
    db.add_class(QStringLiteral("CM1"));
    db.add_learner(QStringLiteral("lea"), QString::fromLatin1(PASSWORD), QStringLiteral("CM1"));
    const QString login = db.login(QStringLiteral("lea"));
    QTemporaryDir folder;
    Outbox outbox(folder.path());

    // Stopped before anything is sent: attempts are committed locally all the same.
    server->halt();
    std::vector<QString> uuids = add_attempts(outbox, login, 30);
    SchoolSync sync(db.config(), {login, QString::fromLatin1(PASSWORD)}, folder.path());
    sync.set_retry_delays(50, 400, 200);
    sync.start();
    ASSERT_TRUE(wait_until([&] { return !sync.state().reachable && sync.state().waiting == 30; }));
    server->resume();
    ASSERT_TRUE(wait_until([&] { return sync.state().reachable && sync.state().waiting == 0; }))
        << sync.state().error.toStdString();
    expect_each_once(db, login, uuids);

    // Stopped in the middle of a long send: some batches are in, one is cut.
    const std::vector<QString> more = add_attempts(outbox, login, 600, 1000);
    uuids.insert(uuids.end(), more.begin(), more.end());
    sync.wake();
    ASSERT_TRUE(wait_until([&] { return db.session_count(login) > 30; }, 60000));
    server->halt();
    ASSERT_TRUE(wait_until([&] { return !sync.state().reachable; }));
    EXPECT_GT(sync.state().waiting, 0);
    server->resume();
    ASSERT_TRUE(wait_until([&] { return sync.state().reachable && sync.state().waiting == 0; }, 60000))
        << sync.state().error.toStdString();
    expect_each_once(db, login, uuids);

    // Stopped while nothing is being sent: the sidebar learns it all the same.
    server->halt();
    EXPECT_TRUE(wait_until([&] { return !sync.state().reachable; }));
    EXPECT_EQ(sync.state().waiting, 0);
    server->resume();
    EXPECT_TRUE(wait_until([&] { return sync.state().reachable; }));
    sync.stop();
}

TEST(SchoolFaults, SenderKilledWhileSendingLosesAndDuplicatesNothing)
{
    TestDatabase db;
    db.add_class(QStringLiteral("CE2"));
    db.add_learner(QStringLiteral("tom"), QString::fromLatin1(PASSWORD), QStringLiteral("CE2"));
    const QString login = db.login(QStringLiteral("tom"));
    QTemporaryDir folder;
    std::vector<QString> uuids;
    {
        Outbox outbox(folder.path());
        uuids = add_attempts(outbox, login, 1500);
    }
    auto child = [&] {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CLAVORA_TEST_PASSWORD"), QString::fromLatin1(PASSWORD));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(CLAVORA_SEND_CHILD), {db.config().conninfo, login, folder.path()});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    };
    // Three kills, each once the server has more than before.
    int before = 0;
    for (int round = 0; round < 3; ++round) {
        auto p = child();
        const bool progressed = wait_until([&] { return db.session_count(login) > before; }, 60000);
        p->kill();  // SIGKILL
        p->waitForFinished();
        ASSERT_TRUE(progressed) << "round " << round;
        before = db.session_count(login);
        if (before == int(uuids.size()))
            break;
    }
    auto last = child();
    ASSERT_TRUE(last->waitForFinished(120000));
    EXPECT_EQ(last->exitCode(), 0);
    expect_each_once(db, login, uuids);
    EXPECT_EQ(Outbox(folder.path()).waiting(login), 0);
}

}  // namespace
}  // namespace clavora::school::test
