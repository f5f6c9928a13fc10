// Start-up on a machine with a school server, against a real PostgreSQL: the
// sign-in window first, then the main window on the learner's store; attempts
// reach the server, wait in the outbox while it is away (the sidebar says so)
// and arrive once when it is back; another machine shows them after sign-in.
#include "ui/school/school_start.h"

#include "core/i18n.h"
#include "core/progress_store.h"
#include "core/school/outbox.h"
#include "support/ask_script.h"
#include "support/school_server.h"
#include "support/sample_key_stats.h"
#include "ui/school/sign_in_window.h"
#include "ui/shell/shell_test_support.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace clavora;
using clavora::testing::AskScript;
using clavora::testing::ScopedHome;

namespace {

const QString LEARNER_PASSWORD = QStringLiteral("cheval-bleu-42");

class SchoolStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_language(QStringLiteral("fr"));
        server_ = clavora::testing::SchoolServer::from_state(QStringLiteral(CLAVORA_SCHOOL_PG_STATE));
        ASSERT_TRUE(server_) << "no test server: run these tests through ctest (fixture ui_school_pg)";
        login_ = server_->add_learner(QStringLiteral("Alice Martin"), LEARNER_PASSWORD);
    }

    // The learner's answer to the sign-in window: their login and password,
    // typed, then the wait for the server's yes.
    clavora::testing::AskStep sign_in(const QString& password)
    {
        return clavora::testing::dialog([this, password](QDialog& d) {
            auto& window = dynamic_cast<SignInWindow&>(d);
            QTest::keyClicks(window.login_field(), login_);
            QTest::keyClick(window.login_field(), Qt::Key_Return);
            QTest::keyClicks(window.password_field(), password);
            QTest::keyClick(window.password_field(), Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.checking(); }, 30000));
        });
    }

    std::unique_ptr<ClavoraApp> start()
    {
        const school::ServerConfig config = server_->config();
        return std::make_unique<ClavoraApp>(
            query_system_keyboard, page_table(), [config](ClavoraApp& app) {
                return open_school_store(config, app.config().data_dir(), app.colors(), app.current_font());
            });
    }

    static void save_attempt(ClavoraApp& app, int cpm)
    {
        app.db().save_session(SessionValues{QStringLiteral("Leçon 1"), QStringLiteral("01.txt"), cpm, cpm / 5, 97.0,
                                            1, 30.0, 120, QStringLiteral("AZERTY")},
                              test::sample_key_stats(0.2));
    }

    std::optional<clavora::testing::SchoolServer> server_;
    QString login_;
};

TEST_F(SchoolStartTest, AttemptsReachTheServerAndWaitWhileItIsAway)
{
    std::unique_ptr<ClavoraApp> app;
    {
        ScopedHome machine;
        AskScript script({sign_in(LEARNER_PASSWORD)});
        app = start();
        EXPECT_EQ(app->sidebar_profile_text(), QStringLiteral("👤 Alice Martin"));
        ASSERT_EQ(app->db().get_users().size(), 1u);
        ASSERT_NE(app->school_sync(), nullptr);

        save_attempt(*app, 200);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server_->sessions_of(login_) == 1; }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->school_sync()->state().waiting == 0; }, 30000));
        EXPECT_TRUE(app->sidebar_server_text().isEmpty());

        // The server goes away: practice goes on, the attempt waits and the
        // sidebar says so.
        server_->halt();
        save_attempt(*app, 220);
        EXPECT_EQ(app->db().get_global_stats().sessions, 2);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return app->sidebar_server_text() == QStringLiteral("Serveur injoignable — 1 séance en attente"); },
            30000))
            << app->sidebar_server_text().toStdString();
        server_->resume();
        // Back: the outbox drains, the line goes, the session is there once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->school_sync()->state().waiting == 0; }, 60000));
        EXPECT_TRUE(app->sidebar_server_text().isEmpty());
        int distinct = 0;
        EXPECT_EQ(server_->sessions_of(login_, &distinct), 2);
        EXPECT_EQ(distinct, 2);
        app.reset();
    }
    // Another machine: after sign-in the learner's history is there.
    ScopedHome other_machine;
    AskScript script({sign_in(LEARNER_PASSWORD)});
    app = start();
    const std::vector<SessionRow> sessions = app->db().get_recent_sessions(5);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].cpm, 220);
    EXPECT_EQ(sessions[1].cpm, 200);
    EXPECT_EQ(app->db().get_lesson_progress(QStringLiteral("01.txt"))->attempts, 2);
    app.reset();
}

// What the program's entry does with the configuration: leaving the sign-in
// window ends quietly, a configuration that cannot be read is reported.
TEST_F(SchoolStartTest, TheEntryFollowsTheConfiguration)
{
    ScopedHome machine;
    {
        qputenv(school::SERVER_ENV, server_->learner_conninfo().toUtf8());
        AskScript script({clavora::testing::dialog([](QDialog& d) {
            auto& window = dynamic_cast<SignInWindow&>(d);
            QTest::keyClick(window.login_field(), Qt::Key_Escape);
        })});
        const Startup left = run_startup();
        EXPECT_EQ(left.app, nullptr);
        EXPECT_TRUE(left.error.isEmpty()) << left.error.toStdString();
    }
    {
        qputenv(school::SERVER_ENV, "postgresql://localhost/clavora");
        AskScript nothing_asked;
        const Startup refused = run_startup();
        EXPECT_EQ(refused.app, nullptr);
        EXPECT_NE(refused.error.indexOf(QString::fromLatin1(school::SERVER_ENV)), -1) << refused.error.toStdString();
    }
    qunsetenv(school::SERVER_ENV);
}

}  // namespace
