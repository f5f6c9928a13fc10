// The sender and the sign-in against the real server: every attempt of the
// outbox reaches the server once, with its key records, whatever happens
// between the commit and the reply; the server stopped and started again.

#include "core/adaptive/adaptive_store.h"
#include "core/database.h"
#include "core/key_stats_store.h"
#include "core/school/outbox.h"
#include "core/school/school_sync.h"
#include "pg_test_server.h"
#include "school_samples.h"

#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace clavora::school::test {
namespace {

// Drives the outbox, the sender and the sign-in against a live PostgreSQL server and reads the
// outcome back over the separate connection of db.su(). GoogleTest builds the fixture anew for
// each test: a database, the class CM2, one learner and a temporary folder that serves as the
// outbox. The usual path is add_attempts() into the Outbox, a SchoolSync on the same folder, a
// wait on its state, then counts in the server's tables. The pull tests go one step further and
// open the resulting local Database. PASSWORD both creates the learner and signs her in, so the
// two must stay the same.
constexpr const char* PASSWORD = "correct horse 42";

struct SyncFixture : ::testing::Test {
    // The default argument gives GoogleTest the constructor without arguments it needs, while a
    // derived fixture can pass a server of its own.
    explicit SyncFixture(TestServer& server = TestServer::shared()) : db(server)
    {
        db.add_class(QStringLiteral("CM2"));
        db.add_learner(QStringLiteral("alice"), QString::fromLatin1(PASSWORD), QStringLiteral("CM2"),
                       QStringLiteral("Alice Martin"));
        // Credentials and queries must use the login returned here, not the short name given to
        // add_learner().
        login = db.login(QStringLiteral("alice"));
    }

    Credentials creds() const { return {login, QString::fromLatin1(PASSWORD)}; }

    // Every session of the outbox `uuids` is on the server exactly once.
    void expect_each_once(const std::vector<QString>& uuids)
    {
        auto su = db.su();
        // The total alone would accept one missing session made up for by a foreign one, so the
        // uuids are also compared one by one below.
        EXPECT_EQ(db.session_count(login), int(uuids.size()));
        // The cast gives the server's lower-case form without braces; the outbox has to spell its
        // uuids the same way for the set lookup to match.
        QSqlQuery q = su->exec(QStringLiteral("SELECT uuid::text, count(*) FROM clavora.sessions WHERE login = ? "
                                              "GROUP BY uuid"),
                               {login});
        QSet<QString> seen;
        while (q.next()) {
            EXPECT_EQ(q.value(1).toInt(), 1) << q.value(0).toString().toStdString();
            seen.insert(q.value(0).toString());
        }
        for (const QString& u : uuids)
            EXPECT_TRUE(seen.contains(u)) << "missing " << u.toStdString();
    }

    // An empty queue does not prove that anything was sent, so at least one attempt must count as
    // sent too. Not usable for an outbox that holds no attempts.
    bool drained(SchoolSync& sync) { return wait_until([&] { return sync.state().waiting == 0 && sync.state().sent > 0; }); }

    // Members are destroyed in reverse order, so the database goes last; the senders are locals of
    // the tests and are gone before it.
    TestDatabase db;
    QString login;
    QTemporaryDir folder;
};

TEST_F(SyncFixture, OutboxKeepsAnAttemptWholeWithItsKeyRecords)
{
    Outbox outbox(folder.path());
    const auto uuids = add_attempts(outbox, login, 2);
    // Both learners share one folder, as on a shared machine: counting, listing and removing must
    // keep them apart by login or uuid.
    add_attempts(outbox, QStringLiteral("someone_else"), 1);
    EXPECT_EQ(outbox.waiting(login), 2);
    const auto entries = outbox.all(login);
    ASSERT_EQ(entries.size(), 2u);
    // The entries come back in the order they were added, which the indexes below rely on.
    EXPECT_EQ(entries[0].uuid, uuids[0]);
    const SessionKeyStats expected = sample_keys(0);
    ASSERT_EQ(entries[0].keys.keys.size(), expected.keys.size());
    // This character takes two UTF-16 units; it must come back as one code point, not as two
    // halves.
    EXPECT_EQ(entries[0].keys.keys[2].ch, U'😀');
    EXPECT_EQ(entries[0].keys.keys[1].wrong[0].typed, U'e');
    // The fraction would be lost if the sum were stored as whole milliseconds.
    EXPECT_DOUBLE_EQ(entries[0].keys.bigrams[0].sum_ms, 612.25);
    EXPECT_EQ(entries[0].values.lesson_name, QStringLiteral("Leçon 1"));
    outbox.remove({uuids[0]});
    EXPECT_EQ(outbox.waiting(login), 1);
    EXPECT_EQ(outbox.waiting(QStringLiteral("someone_else")), 1);
}

TEST_F(SyncFixture, SendsEveryAttemptOnceWithKeyRecordsAndProgress)
{
    Outbox outbox(folder.path());
    const auto uuids = add_attempts(outbox, login, 120);  // more than one batch
    SchoolSync sync(db.config(), creds(), folder.path());
    // Connected before start(), so that the first changes of state are counted as well.
    QSignalSpy spy(&sync, &SchoolSync::state_changed);
    sync.start();
    // Waits for the exact count and stops the test here if it is not reached, since the row counts
    // below would then mean nothing.
    ASSERT_TRUE(wait_until([&] { return sync.state().waiting == 0 && sync.state().sent == 120; }))
        << sync.state().error.toStdString();
    EXPECT_TRUE(sync.state().reachable);
    // A lower bound only: the test does not fix how many states the sender reports on the way.
    EXPECT_GE(spy.count(), 3);
    // Stopped before the rows are counted, so no sending runs alongside the queries.
    sync.stop();
    expect_each_once(uuids);

    auto su = db.su();
    // Key records, with characters outside the BMP and quotes, as typed.
    EXPECT_EQ(su->value(QStringLiteral("SELECT count(*) FROM clavora.session_keys WHERE login = ?"), {login}).toInt(),
              360);
    // Each attempt brings three key records, 3 x 120 = 360 rows, and one of the three is for this
    // character.
    EXPECT_EQ(su->value(QStringLiteral("SELECT count(*) FROM clavora.session_keys WHERE login = ? AND ch = ?"),
                        {login, QStringLiteral("😀")})
                  .toInt(),
              120);
    EXPECT_EQ(su->value(QStringLiteral("SELECT count(*) FROM clavora.session_key_errors WHERE login = ? AND typed = ?"),
                        {login, QStringLiteral("\"")})
                  .toInt(),
              120);
    // The pair is two code points but three UTF-16 units, so cutting it by units would not find
    // it.
    EXPECT_EQ(su->value(QStringLiteral("SELECT count(*) FROM clavora.session_bigrams WHERE login = ? AND pair = ?"),
                        {login, QStringLiteral("é😀")})
                  .toInt(),
              120);
    // 120 attempts over 3 lesson files: 40 each.
    EXPECT_EQ(su->value(QStringLiteral("SELECT sum(attempts) FROM clavora.lesson_progress WHERE login = ?"), {login})
                  .toInt(),
              120);
    // This Outbox was opened before the sender ran on the same folder, so it must see the removals
    // made there.
    EXPECT_EQ(outbox.waiting(login), 0);
}

TEST_F(SyncFixture, ARepliesLostAfterTheCommitOrAResendKeepEachSessionOnce)
{
    Outbox outbox(folder.path());
    const auto uuids = add_attempts(outbox, login, 10);
    {
        SchoolSync sync(db.config(), creds(), folder.path());
        // Each lost reply costs a wait before the next try; short delays keep the whole test
        // within the limit of wait_until().
        sync.set_retry_delays(20, 100);
        sync.lose_replies_for_tests(2);  // committed twice without the sender knowing
        sync.start();
        ASSERT_TRUE(drained(sync)) << sync.state().error.toStdString();
    }
    expect_each_once(uuids);
    // Progress is a running sum, so a repeat that stored no second session could still add to it.
    // Ten attempts counted again on each resend would show more than 10 here.
    EXPECT_EQ(db.su()->value(QStringLiteral("SELECT sum(attempts) FROM clavora.lesson_progress WHERE login = ?"),
                             {login}).toInt(),
              10);

    // The same sessions queued again (a machine restored from a copy): still once.
    const QDateTime at = QDateTime::currentDateTimeUtc();
    // Only the uuid ties these three entries to sessions already on the server; it alone must be
    // enough to recognise them.
    for (int i = 0; i < 3; ++i)
        outbox.add(OutboxEntry{uuids[std::size_t(i)], login, at, QStringLiteral("2026-01-01 10:00"), sample_values(i),
                               sample_keys(i)});
    SchoolSync again(db.config(), creds(), folder.path());
    again.start();
    // drained() asks for a sent attempt, so a session the server already has must still count as
    // sent and leave the queue.
    ASSERT_TRUE(drained(again));
    expect_each_once(uuids);
}

TEST_F(SyncFixture, SignInSaysWhoAndWhyNot)
{
    // Roles belong to the whole PostgreSQL server, not to one database, so this name also goes
    // through db.login().
    const QString other_db_login = db.login(QStringLiteral("plain"));
    {
        auto su = db.su();
        // A role with a password that is no learner of Clavora.
        su->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'plain-password-1'").arg(other_db_login));
    }
    struct Case {
        const char* what;
        ServerConfig server;
        Credentials creds;
        SignInOutcome outcome;
    };
    // Nothing is expected to listen on port 1, and the timeout bounds the wait. The credentials
    // are right, so only the server can be the cause.
    const ServerConfig closed{QStringLiteral("host=127.0.0.1 port=1 dbname=x connect_timeout=2"), {}};
    // An unknown login gives the same outcome as a wrong password. NotALearner needs a password
    // the server accepted first.
    const Case cases[] = {
        {"right password", db.config(), creds(), SignInOutcome::Ok},
        {"wrong password", db.config(), {login, QStringLiteral("wrong")}, SignInOutcome::Refused},
        {"empty password", db.config(), {login, {}}, SignInOutcome::Refused},
        {"unknown login", db.config(), {db.login(QStringLiteral("nobody")), QStringLiteral("x")}, SignInOutcome::Refused},
        {"not a learner", db.config(), {other_db_login, QStringLiteral("plain-password-1")},
         SignInOutcome::NotALearner},
        {"server unreachable", closed, creds(), SignInOutcome::Unreachable},
    };
    for (const Case& c : cases) {
        const SignInResult r = sign_in(c.server, c.creds);
        // The outcomes are compared as int so that a failure prints their values.
        EXPECT_EQ(int(r.outcome), int(c.outcome)) << c.what << ": " << r.detail.toStdString();
        if (c.outcome == SignInOutcome::Ok) {
            EXPECT_EQ(r.name, QStringLiteral("Alice Martin"));
            EXPECT_FALSE(r.teacher);
        }
    }
    // A sender whose password no longer works says it was refused, not unreachable.
    SchoolSync sync(db.config(), {login, QStringLiteral("changed")}, folder.path());
    sync.start();
    EXPECT_TRUE(wait_until([&] { return sync.state().refused; }));
    EXPECT_FALSE(sync.state().reachable);
}

TEST_F(SyncFixture, TlsIsUsedWhenOfferedAndVerifyFullWorksWithTheSchoolsCa)
{
    // The host is given as a name because verify-full compares it with the name in the server's
    // certificate.
    const QString base = QStringLiteral("host=localhost port=%1 dbname=%2 connect_timeout=3")
                             .arg(db.server().port())
                             .arg(db.name());
    const ServerConfig verified{base + QStringLiteral(" sslmode=verify-full sslrootcert='%1'").arg(db.server().ca()),
                                {}};
    EXPECT_EQ(int(sign_in(verified, creds()).outcome), int(SignInOutcome::Ok));

    // Another CA than the one that signed the server's certificate: refused.
    QTemporaryDir other;
    const QString ca = other.filePath(QStringLiteral("other.crt"));
    QProcess openssl;
    // With -nodes the key is written without a passphrase, so openssl does not stop to ask for
    // one.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Other CA"), QStringLiteral("-keyout"), other.filePath(QStringLiteral("k")),
                   QStringLiteral("-out"), ca});
    // False also when openssl cannot be started; the exit code then tells whether it made the
    // certificate.
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0);
    const ServerConfig wrong_ca{base + QStringLiteral(" sslmode=verify-full sslrootcert='%1'").arg(ca), {}};
    // Unreachable and not Refused: the TLS handshake fails before the password is checked.
    EXPECT_EQ(int(sign_in(wrong_ca, creds()).outcome), int(SignInOutcome::Unreachable));

    // The default (prefer) takes TLS when the server offers it.
    PgConnection pg(db.config().options_text(), login, QString::fromLatin1(PASSWORD));
    // Asks the server about this very connection, instead of trusting the options it was opened
    // with.
    EXPECT_TRUE(pg.value(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")).toBool());
}

TEST_F(SyncFixture, PullMakesARegularProgressFileOfTheServerAndTheOutbox)
{
    Outbox outbox(folder.path());
    add_attempts(outbox, login, 4);
    {
        // This sender ends with the block, so the two attempts added afterwards stay in the
        // outbox.
        SchoolSync sync(db.config(), creds(), folder.path());
        sync.start();
        ASSERT_TRUE(drained(sync));
    }
    // Another learner's session and two of this learner not sent yet.
    db.add_learner(QStringLiteral("bob"), QStringLiteral("bob-password-1"), QStringLiteral("CM2"));
    // A second Outbox on the same folder: bob's attempt waits beside hers and must not enter her
    // copy.
    Outbox bob_box(folder.path());
    add_attempts(bob_box, db.login(QStringLiteral("bob")), 1);
    // The samples start at number 100, so the last one is number 101 and can be told from those
    // already sent.
    add_attempts(outbox, login, 2, 100);

    QTemporaryDir data;
    const PullResult r = pull_history(db.config(), creds(), outbox, data.path(), QStringLiteral("Alice Martin"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Four sessions from the server and two still waiting.
    EXPECT_EQ(r.sessions, 6);

    Database local(data.path());
    ASSERT_EQ(local.get_users().size(), 1u);
    EXPECT_EQ(local.get_users()[0].name, QStringLiteral("Alice Martin"));
    EXPECT_EQ(local.get_global_stats().sessions, 6);
    const auto chart = local.get_sessions_for_chart(50);
    ASSERT_EQ(chart.size(), 6u);
    EXPECT_EQ(chart.back().cpm, 150 + 101);  // the newest: the last one waiting in the outbox
    EXPECT_EQ(local.get_all_lesson_progress().size(), 3u);
    const KeySummary keys = KeyStatsStore(local).summary(1);
    EXPECT_EQ(keys.sessions_with_keys, 6);
    ASSERT_NE(keys.find(U'😀'), nullptr);
    // Two presses in each of the six sessions.
    EXPECT_EQ(keys.find(U'😀')->presses, 12);

    // A failed pull (wrong password) leaves the copy as it was.
    const PullResult bad =
        pull_history(db.config(), {login, QStringLiteral("wrong")}, outbox, data.path(), QStringLiteral("x"));
    EXPECT_FALSE(bad.ok);
    // Opened anew from the folder, so the count does not come from the object already open.
    EXPECT_EQ(Database(data.path()).get_global_stats().sessions, 6);
}

TEST_F(SyncFixture, TheLatestAdaptiveCourseFollowsTheLearner)
{
    Outbox outbox(folder.path());
    AdaptiveCourse course(U"enitrsaulo");
    course.set_unlocked(U"enitr");
    course.set_target_cpm(180);
    course.set_track(U'e', {12.5, 1.5, 11, 2100});
    course.set_track(U'😀', {3, 0, 2, 700});
    outbox.set_adaptive(login, course);
    // One more letter than in the first save, so the string read back at the end shows which save
    // was sent.
    course.set_unlocked(U"enitrsa");  // a later save replaces the waiting one
    outbox.set_adaptive(login, course);
    {
        SchoolSync sync(db.config(), creds(), folder.path());
        sync.start();
        // drained() would not do here: it wants a sent attempt, and this outbox holds only a
        // course.
        ASSERT_TRUE(wait_until([&] { return sync.state().reachable && outbox.adaptive(login).first.empty(); }));
    }
    QTemporaryDir data;
    // Nothing waits in the outbox any more, so the course in the copy can only come from the
    // server.
    ASSERT_TRUE(pull_history(db.config(), creds(), outbox, data.path(), QStringLiteral("Alice")).ok);
    Database local(data.path());
    AdaptiveCourse back(U"enitrsaulo");
    // The pulled copy seeds every text language and layout not trained on this machine yet.
    ASSERT_TRUE(AdaptiveStore(local).load(1, CourseKey{QStringLiteral("fr"), QStringLiteral("AZERTY")}, back));
    EXPECT_EQ(back.unlocked(), std::u32string(U"enitrsa"));
    EXPECT_EQ(back.target().cpm, 180);
    // Stops here if a track is missing, because at() throws on an absent key.
    ASSERT_EQ(back.tracks().size(), 2u);
    EXPECT_DOUBLE_EQ(back.tracks().at(U'e').sum_ms, 2100);
    EXPECT_DOUBLE_EQ(back.tracks().at(U'😀').presses, 3);
}

}  // namespace
}  // namespace clavora::school::test
