// The profiles page against a real progress file: the list and its figures,
// activating, creating, clearing and deleting, with their questions, and what
// a locked or failing file leaves behind (nothing changed, the active profile
// restored).
#include "ui/shell/shell_test_support.h"

#include "support/tooltip_text.h"

#include "support/ask_script.h"

#include "core/database.h"
#include "ui/profiles/profiles_page.h"
#include "ui/shell/clavora_app.h"
#include "ui/stats/stats_view.h"
#include "ui/widgets/flat_button.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace clavora;
using ask::Kind;
using clavora::testing::AskScript;
using clavora::testing::AskStep;
using clavora::testing::choose;
using clavora::testing::no;
using clavora::testing::ok;
using clavora::testing::ShellTest;
using clavora::testing::yes;

namespace {

// Drives the profiles page inside a shown application window and compares, after an action, the
// page's texts, the questions asked and the rows in the progress file. Tests reach the page
// through page(), click its buttons through press(), which sets up the answers before the click,
// and read the file back through count(), on a connection of its own. Profile 1 is the default
// "Défaut" that a fresh file starts with. Profiles added straight to the database must come before
// the page is opened or be followed by refresh(), because select() searches only the users the
// page has loaded.
class ProfilesPageTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // No profile question may still be pending when a test starts, or it could mix with the
        // questions the test scripts answers for. The wait gives up after 2 s and fails the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app().profile_question_pending(); }, 2000));
        // The window state is reset first, since a maximised window would not keep the size set
        // next.
        app().setWindowState(Qt::WindowNoState);
        app().resize(1366, 768);
        app().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app()));
    }
    // Switches pages only when another one is current, so a test can call this as often as it
    // likes. A bare page() in a test opens the page once the database has been filled.
    ProfilesPage& page()
    {
        if (app().current_page() != u"profiles")
            app().show_page(QStringLiteral("profiles"));
        return *app().page<ProfilesPage>(QStringLiteral("profiles"));
    }
    QListWidget& list() { return *page().findChild<QListWidget*>(QStringLiteral("profiles_list")); }
    // Relies on list row i standing for page().users()[i]. The name must match exactly; an unknown
    // name leaves the selection as it was, without a failure.
    void select(const QString& name)
    {
        for (std::size_t i = 0; i < page().users().size(); ++i)
            if (page().users()[i].name == name)
                list().setCurrentRow(int(i));
    }
    // Clicks `button`, answering the questions it asks with `answers`; what was asked, "title|text".
    QStringList press(const char* button, std::vector<AskStep> answers = {})
    {
        auto* b = page().findChild<FlatButton*>(QString::fromLatin1(button));
        EXPECT_NE(b, nullptr) << button;
        // The script has to exist before the click, because the questions come up while the click
        // is being handled. Its record is read before it goes out of scope.
        AskScript script(std::move(answers));
        QTest::mouseClick(b, Qt::LeftButton);
        return script.seen();
    }
    // Goes through the name field and the button as a user would. An empty result means the
    // profile was created without a question or message.
    QStringList create(const QString& name, std::vector<AskStep> answers = {})
    {
        page().findChild<QLineEdit*>(QStringLiteral("profiles_new_name"))->setText(name);
        return press("profiles_create", std::move(answers));
    }
    // Records `n` sessions of one lesson for profile `uid`, leaving the current profile as it was.
    void record_for(int uid, int n)
    {
        // save_session() takes no user id and writes for the database's current profile, so that
        // one is switched for the loop and both its id and name are put back afterwards.
        const int old_id = app().db().current_user_id();
        const QString old_name = app().db().current_user_name();
        app().db().set_current_user(uid, QString());
        // Speeds rise from 100 CPM by one, accuracy stays at 90: n = 2 gives 100 and 101, hence a
        // best of 101 and an average of 90.0 %. All sessions share one lesson, so lesson_progress
        // gets a single row however large n is.
        for (int i = 0; i < n; ++i)
            app().db().save_session(QStringLiteral("L"), QStringLiteral("l.txt"), 100 + i, 20, 90, 1, 30, 50,
                                   QStringLiteral("AZERTY"));
        app().db().set_current_user(old_id, old_name);
    }
    // Opens the file anew for each call, so it sees only what has been committed, not what the
    // application's own connection may still hold in an open transaction.
    int count(const char* sql_table, int uid)
    {
        SQLite::Database db(app().db().path().toStdString());
        // A table name cannot be bound as a parameter, so it is joined into the text; the id is
        // bound. The users table is keyed by id, the others refer to it by user_id.
        SQLite::Statement q(db, std::string("SELECT COUNT(*) FROM ") + sql_table + " WHERE "
                                    + (std::string(sql_table) == "users" ? "id" : "user_id") + " = ?");
        q.bind(1, uid);
        q.executeStep();
        return q.getColumn(0).getInt();
    }
    // Gives -1 when no profile has this exact name, which tests use to check that one is absent.
    int id_of(const QString& name)
    {
        for (const UserRow& u : app().db().get_users())
            if (u.name == name)
                return u.id;
        return -1;
    }
};

TEST_F(ProfilesPageTest, TheActiveProfileIsMarkedSelectedAndDetailed)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    record_for(1, 2);
    // Rows are not in order of creation: Bob, created second, takes row 0 and the default profile
    // row 1.
    EXPECT_EQ(page().row_text(0), QStringLiteral("  Bob"));
    EXPECT_EQ(page().row_text(1), QStringLiteral("  Défaut  (actif)"));
    EXPECT_EQ(list().currentRow(), 1);
    EXPECT_EQ(page().detail_name(), QStringLiteral("Défaut"));
    // Only the start and the end of the line are compared, because the creation date between them
    // varies from run to run.
    EXPECT_TRUE(page().detail_stats().startsWith(
        QStringLiteral("2 session(s)  |  Meilleur CPM : 101  |  Précision moy. : 90.0%  |  Créé le ")))
        << page().detail_stats().toStdString();
    EXPECT_TRUE(page().detail_stats().endsWith(QStringLiteral("  (profil actif)")));

    // Selecting shows the figures without activating.
    select(QStringLiteral("Bob"));
    EXPECT_EQ(page().detail_name(), QStringLiteral("Bob"));
    EXPECT_TRUE(page().detail_stats().startsWith(
        QStringLiteral("0 session(s)  |  Meilleur CPM : 0  |  Précision moy. : 0.0%")));
    EXPECT_FALSE(page().detail_stats().contains(QStringLiteral("profil actif")));
    EXPECT_EQ(app().db().current_user_id(), 1);

    // A double click activates: the marker, the sidebar and the database follow.
    QListWidgetItem* bob_line = list().item(0);
    // visualItemRect() answers in viewport coordinates, so the clicks must go to the viewport and
    // not to the list itself.
    const QPoint on_bob = list().visualItemRect(bob_line).center();
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, on_bob);  // a double click begins with a click
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, on_bob);
    // Waits with the event loop running, so the activation need not be complete when the double
    // click returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app().db().current_user_id() == bob; }, 1000));
    EXPECT_EQ(app().sidebar_profile_text(), QStringLiteral("👤 Bob"));
    EXPECT_EQ(page().row_text(0), QStringLiteral("  Bob  (actif)"));
    EXPECT_EQ(page().row_text(1), QStringLiteral("  Défaut"));

    // The button does the same; nothing selected gives the warning only.
    select(QStringLiteral("Défaut"));
    EXPECT_TRUE(press("profiles_activate").isEmpty());
    EXPECT_EQ(app().db().current_user_id(), 1);
    // clearSelection() leaves Qt's current row in place, so the warning expected next shows that
    // the page goes by the selection and not by the current row.
    list().clearSelection();
    EXPECT_EQ(press("profiles_activate", {ok(Kind::Warning)}),
              QStringList{QStringLiteral("Sélection|Sélectionnez d'abord un profil.")});
    EXPECT_EQ(app().db().current_user_id(), 1);
}

TEST_F(ProfilesPageTest, AMarkupNameIsListedAndTippedAsWritten)
{
    // Read as rich text, this name would show a bold "Bob" beside a 3000 by 2000 picture. The
    // list's tooltip and the detail heading must both show the characters themselves.
    const QString name = QStringLiteral("<img src=\"x\" width=3000 height=2000><b>Bob");
    app().db().create_user(name);
    page().refresh();
    select(name);
    ASSERT_NE(list().currentItem(), nullptr);
    EXPECT_EQ(clavora::testing::tooltip_as_shown(list().currentItem()->toolTip()), name);
    EXPECT_EQ(page().detail_name(), name);
}

TEST_F(ProfilesPageTest, CreatingChecksTheNameAndActivatesTheNewProfile)
{
    page();
    // A name of blanks alone counts as no name.
    EXPECT_EQ(create(QStringLiteral("  "), {ok(Kind::Warning)}),
              QStringList{QStringLiteral("Nom requis|Entrez un nom.")});
    // Names are compared without regard to case, accented letters included: "É" must match "é",
    // which SQLite's own NOCASE, limited to ASCII, would not do.
    EXPECT_EQ(create(QStringLiteral("DÉFAUT"), {ok(Kind::Warning)}),
              QStringList{QStringLiteral("Nom existant|Ce nom existe déjà.")});
    EXPECT_EQ(app().db().get_users().size(), 1u);

    // Quotes and SQL punctuation, a name far wider than the sidebar, and right-to-left script:
    // each must come back unchanged from the database and in both places that show it.
    const QString odd[] = {QStringLiteral("Zoé \"la\" O'Neil; --"), QString(300, u'w'), QStringLiteral("שרה כהן")};
    for (const QString& name : odd) {
        EXPECT_TRUE(create(name).isEmpty());
        EXPECT_EQ(app().db().current_user_name(), name);
        EXPECT_EQ(app().sidebar_profile_text(), QStringLiteral("👤 ") + name);
        EXPECT_EQ(page().detail_name(), name);
        EXPECT_TRUE(page().findChild<QLineEdit*>(QStringLiteral("profiles_new_name"))->text().isEmpty());
    }
    // The default profile plus the three created here; the two refused names added none.
    EXPECT_EQ(app().db().get_users().size(), 4u);
    for (const QString& name : odd)
        EXPECT_NE(id_of(name), -1) << name.left(20).toStdString();
}

TEST_F(ProfilesPageTest, TheDefaultProfileCanBeClearedButNotDeleted)
{
    record_for(1, 3);
    page();
    select(QStringLiteral("Défaut"));
    EXPECT_EQ(press("profiles_delete", {ok(Kind::Warning)}),
              QStringList{QStringLiteral("Impossible|Le profil par défaut ne peut pas être supprimé.")});
    EXPECT_EQ(count("sessions", 1), 3);

    // "No" to the export question skips the report and goes on with the clearing; only "Cancel"
    // stops it.
    const QStringList boxes = press("profiles_clear", {no(Kind::YesNoCancel), ok()});
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Exporter avant effacement|'Défaut' a 3 session(s).\nExporter un PDF "
                                                 "avant d'effacer ?"),
                                  QStringLiteral("Fait|Données de 'Défaut' effacées.")}));
    EXPECT_EQ(count("sessions", 1), 0);
    EXPECT_EQ(count("lesson_progress", 1), 0);
    // Clearing empties the profile's tables but keeps its row in users.
    EXPECT_EQ(count("users", 1), 1);
}

TEST_F(ProfilesPageTest, ClearingAnotherProfileLeavesTheActiveOneActive)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    record_for(bob, 2);
    // The active profile gets a session of its own, so that a clearing aimed at the wrong profile
    // would show in the counts below.
    record_for(1, 1);
    page();
    select(QStringLiteral("Bob"));

    // Cancel at the export question: nothing happens.
    press("profiles_clear", {clavora::testing::cancel()});
    EXPECT_EQ(count("sessions", bob), 2);

    // Without sessions the question is a plain confirmation.
    const int ann = app().db().create_user(QStringLiteral("Ann"));
    // Ann was added behind the page's back, and select() would not find her without this.
    page().refresh();
    select(QStringLiteral("Ann"));
    EXPECT_EQ(press("profiles_clear", {no()}),
              QStringList{QStringLiteral("Confirmation|Effacer toutes les données de 'Ann' ?")});
    EXPECT_EQ(count("users", ann), 1);

    select(QStringLiteral("Bob"));
    press("profiles_clear", {no(Kind::YesNoCancel), ok()});
    EXPECT_EQ(count("sessions", bob), 0);
    EXPECT_EQ(count("sessions", 1), 1);
    // Id, name and sidebar are checked separately, since working on Bob's data must leave none of
    // them pointing at Bob.
    EXPECT_EQ(app().db().current_user_id(), 1);
    EXPECT_EQ(app().db().current_user_name(), QStringLiteral("Défaut"));
    EXPECT_EQ(app().sidebar_profile_text(), QStringLiteral("👤 Défaut"));
}

TEST_F(ProfilesPageTest, DeletingRemovesTheProfileWithAllItsData)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    record_for(bob, 2);
    page();
    select(QStringLiteral("Bob"));
    press("profiles_delete", {clavora::testing::cancel()});
    EXPECT_EQ(count("users", bob), 1);
    EXPECT_EQ(count("sessions", bob), 2);

    const QStringList boxes = press("profiles_delete", {no(Kind::YesNoCancel), ok()});
    // The export question asked first is covered by the clearing test, so only the closing message
    // is compared.
    EXPECT_EQ(boxes.last(), QStringLiteral("Fait|Profil 'Bob' supprimé."));
    EXPECT_EQ(count("users", bob), 0);
    EXPECT_EQ(count("sessions", bob), 0);
    EXPECT_EQ(count("lesson_progress", bob), 0);
    EXPECT_EQ(page().users().size(), 1u);
}

TEST_F(ProfilesPageTest, DeletingTheActiveProfileFallsBackToTheDefault)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    // Activates Bob through the window and not only in the database, so that the sidebar has
    // something to fall back from.
    app().set_active_profile(bob, QStringLiteral("Bob"));
    page();
    select(QStringLiteral("Bob"));
    // Bob has no sessions, so there is no export to offer and the plain confirmation comes
    // instead; here "Yes" means delete.
    EXPECT_EQ(press("profiles_delete", {yes(), ok()}),
              (QStringList{QStringLiteral("Confirmation|Supprimer le profil 'Bob' et toutes ses données ?"),
                           QStringLiteral("Fait|Profil 'Bob' supprimé.")}));
    EXPECT_EQ(app().db().current_user_id(), 1);
    EXPECT_EQ(app().sidebar_profile_text(), QStringLiteral("👤 Défaut"));
    EXPECT_EQ(page().row_text(0), QStringLiteral("  Défaut  (actif)"));
    // The statistics must follow the fallback too: the default profile has no sessions, so their
    // empty notice has to be up. isHidden() reads the label's own state, whether or not its
    // parents are on screen.
    app().show_page(QStringLiteral("stats"));
    EXPECT_EQ(app()
                  .page<StatsView>(QStringLiteral("stats"))
                  ->content()
                  ->findChild<QLabel*>(QStringLiteral("stats_empty"))
                  ->isHidden(),
              false);
}

// Another program holds the write lock: every change fails with a message,
// nothing changes, and the active profile is the one it was.
TEST_F(ProfilesPageTest, ALockedFileChangesNothing)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    record_for(bob, 2);
    page();

    // SQLiteCpp opens files read-only unless told otherwise, and the write lock needs a writable
    // connection.
    SQLite::Database other(app().db().path().toStdString(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");  // readers go on, writers wait and give up

    QStringList boxes = create(QStringLiteral("Carl"), {ok(Kind::Error)});
    // Stops the test here if the number of boxes is wrong, since the next line indexes into them.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Erreur|"))) << boxes[0].toStdString();
    EXPECT_EQ(app().db().current_user_id(), 1);

    // Clearing Bob's data fails; the active profile was never touched.
    select(QStringLiteral("Bob"));
    // The export question still comes up, as it needs only reading; the failure follows when the
    // clearing tries to write.
    boxes = press("profiles_clear", {no(Kind::YesNoCancel), ok(Kind::Error)});
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Erreur|"))) << boxes[1].toStdString();
    EXPECT_EQ(app().db().current_user_id(), 1);
    EXPECT_EQ(app().db().current_user_name(), QStringLiteral("Défaut"));

    select(QStringLiteral("Bob"));
    boxes = press("profiles_delete", {no(Kind::YesNoCancel), ok(Kind::Error)});
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Erreur|"))) << boxes[1].toStdString();

    other.exec("ROLLBACK");
    // The refused creation must not have left a row behind once the lock is gone.
    EXPECT_EQ(id_of(QStringLiteral("Carl")), -1);
    EXPECT_EQ(count("users", bob), 1);
    EXPECT_EQ(count("sessions", bob), 2);
    EXPECT_EQ(count("lesson_progress", bob), 1);
    EXPECT_EQ(app().sidebar_profile_text(), QStringLiteral("👤 Défaut"));
}

// A deletion that fails after the sessions went leaves them all in place: the
// whole deletion is one transaction.
TEST_F(ProfilesPageTest, ADeletionFailingMidwayLeavesNoOrphans)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    record_for(bob, 3);
    {
        SQLite::Database db(app().db().path().toStdString(), SQLite::OPEN_READWRITE);
        // The trigger rejects the removal of the users row but not that of sessions or progress,
        // so rows of Bob still present at the end show that the earlier steps were rolled back. It
        // is stored in the file and therefore works on the application's connection; the block
        // closes this one before the page is used.
        db.exec("CREATE TRIGGER refuse BEFORE DELETE ON users BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    page();
    select(QStringLiteral("Bob"));
    const QStringList boxes = press("profiles_delete", {no(Kind::YesNoCancel), ok(Kind::Error)});
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Erreur|"))) << boxes[1].toStdString();
    // The trigger's own text has to reach the user inside the error message.
    EXPECT_TRUE(boxes[1].contains(QStringLiteral("refused")));
    EXPECT_EQ(count("users", bob), 1);
    EXPECT_EQ(count("sessions", bob), 3);
    EXPECT_EQ(count("lesson_progress", bob), 1);
}

TEST_F(ProfilesPageTest, AnswerYesToExportKeepsTheDataWhileNoReportCanBeWritten)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    record_for(bob, 1);
    page();
    select(QStringLiteral("Bob"));
    // The folder "missing" is never created, so the report cannot be written there.
    const QString path = home_.path() + QStringLiteral("/missing/bob.pdf");
    const QStringList boxes =
        press("profiles_delete", {yes(Kind::YesNoCancel), choose(Kind::SaveFile, path), ok(Kind::Error)});
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[2].startsWith(QStringLiteral("Erreur|") + path)) << boxes[2].toStdString();
    // A report that was wanted but failed must call off the deletion; otherwise the data would be
    // gone with no copy.
    EXPECT_EQ(count("users", bob), 1);
    EXPECT_EQ(count("sessions", bob), 1);
    EXPECT_EQ(app().db().current_user_id(), 1);
}

TEST_F(ProfilesPageTest, ExportingAProfileWritesItsReportUnderItsName)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    record_for(bob, 2);
    page();
    select(QStringLiteral("Bob"));
    const QString path = home_.path() + QStringLiteral("/bob.pdf");
    const QStringList asked = press("profiles_export", {choose(Kind::SaveFile, path), ok()});
    ASSERT_EQ(asked.size(), 2);
    // The record holds the proposed path after the title. The part behind the last slash is the
    // file name, and its first 12 characters are the prefix with the profile's name; the rest is
    // not compared.
    EXPECT_EQ(asked[0].section(u'/', -1).left(12), QStringLiteral("Clavora_Bob_")) << asked[0].toStdString();
    EXPECT_EQ(asked[1], QStringLiteral("Export réussi|PDF enregistré :\n") + path);
    EXPECT_GT(QFileInfo(path).size(), 0);
    // Exporting Bob's report must not make him the active profile.
    EXPECT_EQ(app().db().current_user_id(), 1);
}

TEST_F(ProfilesPageTest, AReportThatCannotBeWrittenKeepsTheDataItWasAskedFor)
{
    const int bob = app().db().create_user(QStringLiteral("Bob"));
    record_for(bob, 2);
    page();
    select(QStringLiteral("Bob"));
    const QString path = home_.path() + QStringLiteral("/missing/bob.pdf");
    const QStringList boxes =
        press("profiles_clear", {yes(Kind::YesNoCancel), choose(Kind::SaveFile, path), ok(Kind::Error)});
    ASSERT_EQ(boxes.size(), 3);
    // Same failure as in the deletion test, reached through clearing; here the line break after
    // the path is checked too, so the path stands on a line of its own.
    EXPECT_TRUE(boxes[2].startsWith(QStringLiteral("Erreur|") + path + u'\n')) << boxes[2].toStdString();
    EXPECT_EQ(count("sessions", bob), 2);
    EXPECT_EQ(app().db().current_user_id(), 1);
}

}  // namespace
