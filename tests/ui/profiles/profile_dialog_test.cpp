// The profile chooser against a real progress file: the name checks, the
// choice with and without cancelling, the quit question, its placement, and
// the question asked at start-up when there are several profiles.
#include "ui/shell/shell_test_support.h"

#include "support/ask_script.h"

#include "core/database.h"
#include "ui/profiles/profile_dialog.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/page.h"
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace clavora;
using clavora::testing::AskScript;
using clavora::testing::ScopedHome;
using clavora::testing::ShellTest;

namespace {

// Keeps the order of get_users, which the tests rely on: "Bob", created after "Défaut", is still
// expected before it.
QStringList names(const ProgressStore& db)
{
    QStringList out;
    for (const UserRow& u : db.get_users())
        out << u.name;
    return out;
}

// Returns null when the dialog has no such button, which one test uses to check that the cancel
// button is absent.
FlatButton* button(QWidget& dialog, const char* name)
{
    return dialog.findChild<FlatButton*>(QString::fromLatin1(name));
}

void click(FlatButton* b)
{
    // A failed assertion leaves only this helper, and the calling test goes on. A caller that
    // would then hang has to check the button itself.
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces the whole field without sending keys, so nothing is created until the caller clicks the
// create button.
void type_new_name(ProfileDialog& dialog, const QString& name)
{
    auto* entry = dialog.findChild<QLineEdit*>(QStringLiteral("profile_dialog_new_name"));
    entry->setText(name);
}

// The start-up question of the fixture's window has passed (one profile then).
class ProfileDialogTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A start-up question still pending could mix with the dialogs a test opens. If the wait
        // fails, the test body does not run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app().profile_question_pending(); }, 2000));
    }
};

TEST_F(ProfileDialogTest, RefusedNamesSayWhyAndCreateNothing)
{
    app().db().create_user(QStringLiteral("Alice"));
    ProfileDialog dialog(&app(), app(), true);
    // Each row pairs a typed name with the warning expected, as "title|text". Blank names count as
    // empty, and existing names are compared without outer spaces or case: " ALICE " clashes with
    // "Alice". The last name is one character over the limit.
    const struct {
        QString name;
        QString box;
    } cases[] = {
        {QString(), QStringLiteral("Nom requis|Entrez un nom.")},
        {QStringLiteral("    "), QStringLiteral("Nom requis|Entrez un nom.")},
        {QStringLiteral("alice"), QStringLiteral("Nom existant|Ce profil existe déjà.")},
        {QStringLiteral(" ALICE "), QStringLiteral("Nom existant|Ce profil existe déjà.")},
        {QString(PROFILE_NAME_MAX + 1, u'x'),
         QStringLiteral("Nom trop long|Un nom de profil compte au plus 500 caractères.")},
    };
    for (const auto& c : cases) {
        // Cut to 20 characters so that the overlong name does not flood a failure message.
        SCOPED_TRACE(c.name.left(20).toStdString());
        type_new_name(dialog, c.name);
        // A new script for each name holds a single answer, so the comparison below also shows
        // that exactly one box appeared.
        AskScript script({clavora::testing::ok(ask::Kind::Warning)});
        click(button(dialog, "profile_dialog_create"));
        EXPECT_EQ(script.seen(), QStringList{c.box});
        // Checked after every refusal, because the same dialog and progress file serve all the
        // rows.
        EXPECT_EQ(names(app().db()), (QStringList{QStringLiteral("Alice"), QStringLiteral("Défaut")}));
    }
}

TEST_F(ProfileDialogTest, ACreatedProfileIsShownAndCanBeChosen)
{
    ProfileDialog dialog(&app(), app(), true);
    EXPECT_EQ(dialog.selected_name(), QStringLiteral("Défaut"));
    type_new_name(dialog, QStringLiteral("  Bob  "));
    {
        // The script has no answers because a valid name should be created without any box.
        AskScript no_question;
        click(button(dialog, "profile_dialog_create"));
    }
    // The spaces around "  Bob  " are gone from the stored name.
    EXPECT_EQ(names(app().db()), (QStringList{QStringLiteral("Bob"), QStringLiteral("Défaut")}));
    EXPECT_EQ(dialog.selected_name(), QStringLiteral("Bob"));
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("profile_dialog_new_name"))->text().isEmpty());
    EXPECT_EQ(app().db().current_user_id(), 1) << "the dialog itself never switches";

    // exec() blocks, so the click is queued first and runs inside the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] { click(button(dialog, "profile_dialog_select")); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // Stops here if there is no result, since reading an empty optional is undefined behaviour.
    ASSERT_TRUE(dialog.result().has_value());
    EXPECT_EQ(dialog.result()->name, QStringLiteral("Bob"));
    // Index 0 is Bob, as the list of names above has just shown.
    EXPECT_EQ(dialog.result()->id, app().db().get_users()[0].id);
}

// Names are stored through bound parameters and shown as typed.
TEST_F(ProfileDialogTest, OddNamesAreKeptExactly)
{
    // Quotes, text that looks like SQL, 300 accented letters (under the limit of 500) and a
    // right-to-left script must all come back unchanged.
    const QString odd[] = {
        QStringLiteral("O'Brien \"Bob\""),
        QStringLiteral("x'); DROP TABLE users; --"),
        QString(300, u'é'),
        QStringLiteral("مريم الخطيب"),
    };
    ProfileDialog dialog(&app(), app(), true);
    for (const QString& name : odd) {
        type_new_name(dialog, name);
        AskScript no_question;
        click(button(dialog, "profile_dialog_create"));
        EXPECT_EQ(dialog.selected_name(), name);
    }
    const QStringList stored = names(app().db());
    for (const QString& name : odd)
        EXPECT_TRUE(stored.contains(name)) << name.left(30).toStdString();
    // The four names plus "Défaut". The count also shows that the table survived the name
    // containing a DROP statement.
    EXPECT_EQ(stored.size(), 5);
}

TEST_F(ProfileDialogTest, ReturnInTheListSelectsAndInTheEntryCreates)
{
    ProfileDialog dialog(&app(), app(), true);
    auto* entry = dialog.findChild<QLineEdit*>(QStringLiteral("profile_dialog_new_name"));
    entry->setText(QStringLiteral("Zoé"));
    // Return in the entry has to do the work of the create button: the new name is already
    // selected before the dialog runs.
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(dialog.selected_name(), QStringLiteral("Zoé"));
    // Queued for the event loop that exec() starts below. Return in the list must accept the
    // dialog, otherwise exec() would not come back.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(dialog.findChild<QComboBox*>(QStringLiteral("profile_dialog_list")), Qt::Key_Return);
    });
    dialog.exec();
    ASSERT_TRUE(dialog.result().has_value());
    EXPECT_EQ(dialog.result()->name, QStringLiteral("Zoé"));
}

TEST_F(ProfileDialogTest, CancellingOrClosingReturnsNothing)
{
    for (const bool by_close_button : {false, true}) {
        ProfileDialog dialog(&app(), app(), true);
        // Checked before exec(): with no button the queued click would do nothing and the dialog
        // would stay open forever.
        ASSERT_NE(button(dialog, "profile_dialog_cancel"), nullptr);
        QTimer::singleShot(0, &dialog, [&] {
            if (by_close_button)
                dialog.close();
            else
                click(button(dialog, "profile_dialog_cancel"));
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_FALSE(dialog.result().has_value());
    }
}

TEST_F(ProfileDialogTest, WithoutCancelClosingAsksWhetherToQuit)
{
    // The main window has to be visible first, or its closing at the end would prove nothing.
    app().show();
    ProfileDialog dialog(&app(), app(), false);
    EXPECT_EQ(button(dialog, "profile_dialog_cancel"), nullptr);
    // show() returns at once, unlike exec(), so the test can send keys and close requests one
    // after the other and look at the dialog in between.
    dialog.show();

    // Escape does nothing; "No" keeps the dialog open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    {
        AskScript script({clavora::testing::no()});
        dialog.close();
        EXPECT_EQ(script.seen(), QStringList{QStringLiteral("Quitter|Quitter Clavora ?")});
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(app().isVisible());

    // "Yes" closes the dialog and then the main window, with no profile change.
    {
        AskScript script({clavora::testing::yes()});
        dialog.close();
        EXPECT_EQ(script.asked().size(), 1u);
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.result().has_value());
    // The main window may close a little after the dialog, so the test runs the event loop for up
    // to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app().isVisible(); }, 1000));
    EXPECT_EQ(app().db().current_user_id(), 1);
}

TEST(ProfileDialogPlacement, CentredOnTheMainWindowOrTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    // The expected points imply a dialog of 380 by 290. Horizontally, 100 + (900 - 380) / 2 = 360;
    // vertically, 50 + (700 - 290) / 2 = 255.
    EXPECT_EQ(ProfileDialog::centred_position(QRect(100, 50, 900, 700), screen), QPoint(360, 255));
    EXPECT_EQ(ProfileDialog::centred_position(QRect(0, 0, 901, 701), screen), QPoint(260, 205));
    // A window smaller than the dialog: rounding down, to the left and up.
    EXPECT_EQ(ProfileDialog::centred_position(QRect(0, 0, 300, 200), screen), QPoint(-40, -45));
    // (299 - 380) / 2 is -40.5 and must give -41. Plain integer division would cut it to -40, so
    // this row pins the rounding below zero.
    EXPECT_EQ(ProfileDialog::centred_position(QRect(0, 0, 299, 199), screen), QPoint(-41, -46));
    // A null rectangle stands for having no main window, and the screen is used instead: (1920 -
    // 380) / 2 = 770 and (1080 - 290) / 2 = 395.
    EXPECT_EQ(ProfileDialog::centred_position(QRect(), screen), QPoint(770, 395));
}

// --- The question at start-up -------------------------------------------------

// Creates profiles in the progress file before the program starts.
void seed_profiles(const ScopedHome& home, const QStringList& extra)
{
    // The database is local, so it is closed again before the caller builds the program on the
    // same file.
    Database db(home.app_dir() + QStringLiteral("/data"));
    for (const QString& name : extra)
        db.create_user(name);
}

TEST(StartupQuestion, OneProfileAsksNothing)
{
    // The temporary home comes first so that the program finds its files there, and the script
    // comes before the program so that it is in place for any early question.
    ScopedHome home;
    AskScript nothing_asked;
    ClavoraApp app;
    app.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.profile_question_pending(); }, 2000));
    // The wait only shows that the question is no longer pending. This check tells that it was
    // skipped and not answered.
    EXPECT_TRUE(nothing_asked.asked().empty());
}

TEST(StartupQuestion, SeveralProfilesAskAndTheChoiceBecomesActive)
{
    ScopedHome home;
    seed_profiles(home, {QStringLiteral("Bob")});
    {
        Database db(home.app_dir() + QStringLiteral("/data"));
        // Bob sorts before "Défaut", so index 0 is his row. He is made current first so that the
        // session below is saved under his name.
        db.set_current_user(db.get_users()[0].id, QStringLiteral("Bob"));
        // The 222 is the figure looked for on the home page at the end of the test.
        db.save_session(QStringLiteral("L"), QStringLiteral("l.txt"), 222, 44, 99, 0, 30, 111,
                        QStringLiteral("AZERTY"));
    }
    // The handler runs while the program's own dialog is open and stands in for the user. It is
    // set up before the program exists because the question comes during start-up.
    AskScript script({clavora::testing::dialog([](QDialog& d) {
        auto* dialog = qobject_cast<ProfileDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        // At start-up the chooser must offer no way to cancel.
        EXPECT_FALSE(dialog->allow_cancel());
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("profile_dialog_list"));
        list->setCurrentIndex(list->findText(QStringLiteral("Bob")));
        QTest::mouseClick(button(*dialog, "profile_dialog_select"), Qt::LeftButton);
    })});
    ClavoraApp app;
    app.show();
    // The question is asked from the event loop, so the test waits until the choice has taken
    // effect instead of checking straight after show().
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.db().current_user_name() == u"Bob"; }, 3000));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(app.sidebar_profile_text(), QStringLiteral("👤 Bob"));
    const QList<QLabel*> labels = app.built_page(QStringLiteral("home"))->findChildren<QLabel*>();
    bool shows_bob = false;
    // One label whose whole text is 222 is enough, wherever it sits on the page.
    for (QLabel* l : labels)
        shows_bob = shows_bob || l->text() == u"222";
    EXPECT_TRUE(shows_bob) << "the home cards show the chosen profile's totals";
}

}  // namespace
