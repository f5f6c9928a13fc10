// The sign-in window against a real PostgreSQL server: what the learner types
// goes through the real fields and the real check, and each answer of the
// server reads as it should.
#include "ui/school/sign_in_window.h"

#include "core/i18n.h"
#include "support/school_server.h"
#include "ui/widgets/palette.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace clavora;

namespace {

// Types into the sign-in window as a learner would and checks the result, the message and the
// state of the fields after the answer. SetUp connects to the test server and adds a learner,
// whose generated login is kept for the tests. window_for() ties a window to one server
// configuration, and sign_in_as() fills both fields and waits until the check is over, so results
// are read only after it returns. The tests on empty fields and on Escape submit nothing to the
// server.
const QString SIGN_IN_PASSWORD = QStringLiteral("cheval-bleu-42");

class SignInWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_language(QStringLiteral("fr"));
        server_ = clavora::testing::SchoolServer::from_state(QStringLiteral(CLAVORA_SCHOOL_PG_STATE));
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // server_ without checking it again.
        ASSERT_TRUE(server_) << "no test server: run these tests through ctest (fixture ui_school_pg)";
        login_ = server_->add_learner(QStringLiteral("Alice Martin"), SIGN_IN_PASSWORD);
    }

    // The window of a machine configured with `server`, checked by the real sign-in.
    static std::unique_ptr<SignInWindow> window_for(const school::ServerConfig& server)
    {
        // The configuration is captured by value, because the check runs after this function has
        // returned.
        auto window = std::make_unique<SignInWindow>(
            Palette(), QStringLiteral("DejaVu Sans"),
            [server](const school::Credentials& who) { return school::sign_in(server, who); });
        window->show();
        return window;
    }

    // Types as the learner does and waits for the server's answer.
    static void sign_in_as(SignInWindow& window, const QString& login, const QString& password)
    {
        // A refused login stays in the field; without clearing, a second try would be typed after
        // it.
        window.login_field()->clear();
        QTest::keyClicks(window.login_field(), login);
        QTest::keyClick(window.login_field(), Qt::Key_Return);  // on to the password
        QTest::keyClicks(window.password_field(), password);
        QTest::keyClick(window.password_field(), Qt::Key_Return);
        // Waiting keeps the event loop running, so the answer can arrive. On a timeout this ASSERT
        // leaves only the helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.checking(); }, 30000));
    }

    std::optional<clavora::testing::SchoolServer> server_;
    QString login_;
};

TEST_F(SignInWindowTest, TheRightPasswordOpensTheWayUnderTheLearnersName)
{
    auto window = window_for(server_->config());
    sign_in_as(*window, login_, SIGN_IN_PASSWORD);
    EXPECT_EQ(window->result().outcome, school::SignInOutcome::Ok);
    // The name was never typed: it comes from the server's answer.
    EXPECT_EQ(window->result().name, QStringLiteral("Alice Martin"));
    EXPECT_EQ(window->credentials().login, login_);
    EXPECT_FALSE(window->isVisible());
    // Qualified because the window's own result() hides the one of QDialog.
    EXPECT_EQ(window->QDialog::result(), QDialog::Accepted);
}

// Each refusal is said in the window, which stays open with the login kept
// and the password emptied for the next try.
TEST_F(SignInWindowTest, RefusalsAreSaidAndTheLearnerTriesAgain)
{
    // Nothing is expected to listen on port 1, and the three-second limit keeps the attempt well
    // inside the thirty-second wait.
    const school::ServerConfig closed{QStringLiteral("host=127.0.0.1 port=1 dbname=postgres connect_timeout=3"),
                                      QStringLiteral("test")};
    // A wrong password and an unknown login share one outcome, so the learner is not told which of
    // the two was wrong. The login with quotes must be looked up as plain text and end as just
    // another unknown one.
    const struct {
        const char* what;
        school::ServerConfig server;
        QString login;
        QString password;
        school::SignInOutcome outcome;
    } cases[] = {
        {"wrong password", server_->config(), login_, QStringLiteral("cheval-rouge-42"),
         school::SignInOutcome::Refused},
        {"unknown login", server_->config(), QStringLiteral("personne"), SIGN_IN_PASSWORD, school::SignInOutcome::Refused},
        {"login made of SQL", server_->config(), QStringLiteral("x' OR '1'='1"), SIGN_IN_PASSWORD,
         school::SignInOutcome::Refused},
        {"no server there", closed, login_, SIGN_IN_PASSWORD, school::SignInOutcome::Unreachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = window_for(c.server);
        sign_in_as(*window, c.login, c.password);
        EXPECT_EQ(window->result().outcome, c.outcome);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->message(), SignInWindow::refusal_text(c.outcome));
        EXPECT_EQ(window->login_field()->text(), c.login);
        EXPECT_TRUE(window->password_field()->text().isEmpty());
        EXPECT_TRUE(window->login_field()->isEnabled());
        // The next try on the same window goes through.
        if (c.server.conninfo == server_->config().conninfo) {
            // Skipped for the closed configuration, where even the right password could not get an
            // answer.
            sign_in_as(*window, login_, SIGN_IN_PASSWORD);
            EXPECT_EQ(window->result().outcome, school::SignInOutcome::Ok);
        }
    }
    EXPECT_EQ(SignInWindow::refusal_text(school::SignInOutcome::Refused),
              QStringLiteral("Identifiant ou mot de passe incorrect."));
    EXPECT_NE(SignInWindow::refusal_text(school::SignInOutcome::Unreachable).indexOf(QStringLiteral("ne répond pas")),
              -1);
}

TEST_F(SignInWindowTest, EmptyFieldsAreAskedForWithoutAskingTheServer)
{
    int checks = 0;
    // Stands in for the server and counts its calls; the result it returns is of no interest, as
    // it must not be called.
    SignInWindow window(Palette(), QStringLiteral("DejaVu Sans"), [&checks](const school::Credentials&) {
        ++checks;
        return school::SignInResult{};
    });
    window.show();
    // Both fields are empty here, and the login is the one asked for first.
    QTest::keyClick(window.password_field(), Qt::Key_Return);
    EXPECT_EQ(window.message(), QStringLiteral("Entrez votre identifiant."));
    // Spaces alone count as an empty login.
    QTest::keyClicks(window.login_field(), QStringLiteral("  "));
    window.submit();
    EXPECT_EQ(window.message(), QStringLiteral("Entrez votre identifiant."));
    // Typed after the two spaces, so the login is no longer blank and the password becomes the
    // missing part.
    QTest::keyClicks(window.login_field(), QStringLiteral("alice"));
    window.submit();
    EXPECT_EQ(window.message(), QStringLiteral("Entrez votre mot de passe."));
    // No check may be under way when the counter is read, or a late call could still change it.
    EXPECT_FALSE(window.checking());
    EXPECT_EQ(checks, 0);
}

TEST_F(SignInWindowTest, EscapeLeaves)
{
    auto window = window_for(server_->config());
    QTest::keyClick(window->login_field(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Rejected is how the caller tells leaving from a successful sign-in, which ends as Accepted.
    EXPECT_EQ(window->QDialog::result(), QDialog::Rejected);
}

}  // namespace
