// The two export flows: the name window driven by keys and clicks, the
// save-file chooser and the outcome boxes answered in advance, and the
// profiles page's export of a profile that is not the active one.
#include "ui/reports/report_export.h"

#include "ui/shell/shell_test_support.h"
#include "support/ask_script.h"
#include "support/pdf_name_answer.h"
#include "support/pdf_tools.h"

#include "core/database.h"
#include "core/i18n.h"
#include "ui/reports/pdf_name_dialog.h"
#include "ui/widgets/flat_button.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QCursor>
#include <QGuiApplication>
#include <QTest>

namespace clavora {
namespace {

using ask::Kind;
using testing::AskScript;
using testing::choose;
using testing::ok;
using testing::pdf_name;
using testing::ShellTest;

// Drives both PDF exports from a full application window, with every question they ask answered by
// an AskScript built beforehand. The script has to exist before the export is called, because the
// export asks while it runs; afterwards the test compares what was asked, what was shown and the
// returned outcome. SetUp gives the starting profile three sessions, and options() fixes the clock
// so that suggested file names are known in advance. Finished files are read back as text to see
// whose name and lessons they hold.
class ReportExportTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        record(QStringLiteral("Rangée du haut"), 3);
    }

    // Saves to whichever profile is current, so the profile must be selected before the call. With
    // n = 3 the lessons end in 1, 2 and 3 and the speeds are 121, 122 and 123.
    void record(const QString& lesson, int n)
    {
        for (int i = 1; i <= n; ++i)
            app().db().save_session(lesson + u' ' + QString::number(i), QStringLiteral("x.txt"), 120 + i, 24, 95.0, 1,
                                   60, 120, QStringLiteral("AZERTY"));
    }

    ReportOptions options(bool library = true) const
    {
        ReportOptions o;
        o.library_writer = library;
        // The fixed date is what turns up in the suggested names as 20240305.
        o.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(10, 7)); };
        return o;
    }

    // Builds the path only and creates nothing, so a name such as "missing/r.pdf" points into a
    // folder that does not exist.
    QString target(const QString& name) const { return home_.path() + u'/' + name; }
};

TEST_F(ReportExportTest, StatisticsExportAsksTheNameThenTheFile)
{
    struct Case {
        bool library;
        bool click;
    };
    // Two runs cover both writers and both ways of answering the name window, without trying all
    // four pairs.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.library ? "library writer" : "minimal writer");
        const QString path = target(c.library ? QStringLiteral("lib.pdf") : QStringLiteral("min.pdf"));
        // Filled through the pointer given to the first step, so it must be declared before the
        // script and outlive it.
        QString preset;
        AskScript script(
            {pdf_name(QStringLiteral("  Zoé & \"Léo\"  "), c.click, &preset), choose(Kind::SaveFile, path), ok()});
        // The report reads its clock while it is written: the busy cursor is on
        // then, and gone once the result is told.
        ReportOptions busy_options = options(c.library);
        bool busy_while_writing = false;
        busy_options.clock = [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            // Once true it stays true: the suggested file name also needs the date, so the clock
            // may be read when no busy cursor is set, and one reading under the wait cursor is
            // enough.
            busy_while_writing = busy_while_writing || (cursor && cursor->shape() == Qt::WaitCursor);
            return options(c.library).clock();
        };
        const ExportOutcome outcome = export_stats_pdf(app().main_area(), app(), busy_options);
        EXPECT_TRUE(busy_while_writing);
        // Override cursors form a stack in Qt; a null pointer here means each one set during the
        // export was also restored.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        EXPECT_EQ(outcome, ExportOutcome::Saved);
        EXPECT_EQ(preset, QStringLiteral("Défaut"));
        // Fatal on a wrong count, because the next checks index into the recorded questions.
        ASSERT_EQ(script.asked().size(), 3u);
        EXPECT_EQ(script.asked()[1].title, QStringLiteral("Enregistrer le PDF"));
        // The chooser receives a whole path; section with -1 keeps what follows the last slash,
        // the file name alone.
        EXPECT_EQ(script.asked()[1].text.section(u'/', -1), QStringLiteral("Clavora_stats_20240305.pdf"));
        // A shown box is recorded as its title, a bar, then its text.
        EXPECT_EQ(script.seen()[2], QStringLiteral("Export réussi|PDF enregistré :\n") + path);
        EXPECT_EQ(testing::qpdf_check(path).exit_code, 0);
        const QString text = testing::pdf_text(path);
        EXPECT_TRUE(text.contains(QStringLiteral("Zoé & \"Léo\""))) << "trimmed name, printed as typed";
        EXPECT_TRUE(text.contains(QStringLiteral("Rangée du haut 3")));
    }
}

TEST_F(ReportExportTest, CancellingWritesNothingAndSaysNothing)
{
    {
        AskScript at_name({pdf_name(std::nullopt)});  // Escape: no chooser, no box follows
        EXPECT_EQ(export_stats_pdf(app().main_area(), app(), options()), ExportOutcome::Cancelled);
        EXPECT_EQ(at_name.asked().size(), 1u);
    }
    {
        AskScript at_file({pdf_name(QStringLiteral("Zoé")), choose(Kind::SaveFile, QString())});  // cancelled
        EXPECT_EQ(export_stats_pdf(app().main_area(), app(), options()), ExportOutcome::Cancelled);
        EXPECT_EQ(at_file.asked().size(), 2u);
    }
    // Checked after both cancelled runs, so a file left by either of them would be found.
    EXPECT_TRUE(QDir(home_.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

TEST_F(ReportExportTest, AnUnwritableTargetIsNamedInTheErrorBox)
{
    const QString path = target(QStringLiteral("missing/r.pdf"));
    // An empty name is a valid answer and leads on to the chooser, unlike nullopt, which cancels.
    AskScript script({pdf_name(QString()), choose(Kind::SaveFile, path), ok(Kind::Error)});
    EXPECT_EQ(export_stats_pdf(app().main_area(), app(), options()), ExportOutcome::Failed);
    ASSERT_EQ(script.asked().size(), 3u);
    // Only the start is compared, since the reason after the path's line break is not fixed by the
    // test.
    EXPECT_TRUE(script.seen()[2].startsWith(QStringLiteral("Erreur|Impossible de générer le PDF :\n") + path + u'\n'))
        << script.seen()[2].toStdString();
    // The export must not create the missing folder on its way to failing.
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("missing"))));
}

TEST_F(ReportExportTest, ProfileExportReadsThatProfileAndLeavesTheActiveOne)
{
    // The start-up's profile question has passed (the window keeps running
    // its timers while a report is written).
    QTRY_VERIFY(!app().profile_question_pending());
    // The slash matters: the suggested file name must show Bob_Lee, while the report itself prints
    // Bob/Lee.
    const int bob = app().db().create_user(QStringLiteral("Bob/Lee"));
    app().db().set_current_user(bob, QStringLiteral("Bob/Lee"));
    record(QStringLiteral("Exercice de Bob"), 2);
    // Back to the starting profile before exporting, so that Bob's report can only come out right
    // if the export reads Bob's data by his id.
    app().db().set_current_user(1, QStringLiteral("Défaut"));

    struct Case {
        QString path;  // empty: cancel the chooser
        ExportOutcome outcome;
        ask::Kind box;  // Kind::SaveFile: no box follows
        QString box_start;
    };
    const Case cases[] = {
        {target(QStringLiteral("bob.pdf")), ExportOutcome::Saved, Kind::Information,
         QStringLiteral("Export réussi|PDF enregistré :\n") + target(QStringLiteral("bob.pdf"))},
        {QString(), ExportOutcome::Cancelled, Kind::SaveFile, QString()},
        {target(QStringLiteral("missing/bob.pdf")), ExportOutcome::Failed, Kind::Error,
         QStringLiteral("Erreur|") + target(QStringLiteral("missing/bob.pdf")) + u'\n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The chooser is the first question here: this flow is given the name as an argument and
        // opens no name window.
        AskScript script({choose(Kind::SaveFile, c.path)});
        if (c.box != Kind::SaveFile)
            script.then(ok(c.box));
        EXPECT_EQ(export_profile_pdf(app(), bob, QStringLiteral("Bob/Lee"), options()), c.outcome);
        ASSERT_FALSE(script.asked().empty());
        EXPECT_EQ(script.asked()[0].text.section(u'/', -1), QStringLiteral("Clavora_Bob_Lee_20240305.pdf"));
        // value(1) yields an empty string when no second entry exists, so a box that never came
        // fails the check instead of reading past the list.
        if (c.box_start.isEmpty())
            EXPECT_EQ(script.asked().size(), 1u);
        else
            EXPECT_TRUE(script.seen().value(1).startsWith(c.box_start)) << script.seen().value(1).toStdString();
        // Holds after a saved, a cancelled and a failed export alike: none may leave Bob as the
        // active profile.
        EXPECT_EQ(app().db().current_user_id(), 1);
        EXPECT_EQ(app().db().current_user_name(), QStringLiteral("Défaut"));
    }
    const QString text = testing::pdf_text(target(QStringLiteral("bob.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Bob/Lee")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exercice de Bob 2")));
    EXPECT_FALSE(text.contains(QStringLiteral("Rangée du haut")));
}

TEST_F(ReportExportTest, NameWindowLayout)
{
    app().resize(1366, 768);
    PdfNameDialog dialog(app().main_area(), app());
    // 380 x 180 unless the texts need more room (the French caption does).
    EXPECT_GE(dialog.width(), PdfNameDialog::WIDTH);
    EXPECT_EQ(dialog.height(), PdfNameDialog::HEIGHT);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export PDF"));
    EXPECT_EQ(dialog.export_button()->text(), QStringLiteral("Exporter"));
    EXPECT_EQ(dialog.cancel_button()->text(), QStringLiteral("Annuler"));
    // The expected place is the window's centre less half the dialog. For a window at 0,0 and a
    // dialog 380 wide, that is 683 - 190 = 493 across and 384 - 90 = 294 down.
    const QRect window = app().geometry();
    EXPECT_EQ(dialog.pos(),
              QPoint(window.x() + window.width() / 2 - dialog.width() / 2, window.y() + window.height() / 2 - 90));
}

TEST_F(ReportExportTest, NameWindowGrowsForALongerTranslation)
{
    // The Spanish caption is wider than the usual window: the window grows
    // and shows it whole, still centred.
    set_language(QStringLiteral("es"));
    PdfNameDialog dialog(app().main_area(), app());
    // Put back before any check, so that an ASSERT ending the test early cannot leave Spanish set.
    // The dialog keeps the texts it was built with.
    set_language(QStringLiteral("fr"));
    // Showing the dialog makes its layout run; before that the labels' widths would not be the
    // final ones.
    dialog.show();
    QLabel* widest = nullptr;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (!widest || l->sizeHint().width() > widest->sizeHint().width())
            widest = l;
    ASSERT_NE(widest, nullptr);
    // Makes sure the case is a real one: with a usual width of 380 the caption must ask for more
    // than 332, otherwise the next check would prove nothing.
    EXPECT_GT(widest->sizeHint().width() + 48, PdfNameDialog::WIDTH) << widest->text().toStdString();
    EXPECT_GE(widest->width(), widest->sizeHint().width()) << widest->text().toStdString();
    EXPECT_GE(dialog.height(), PdfNameDialog::HEIGHT);
    const QRect window = app().geometry();
    EXPECT_EQ(dialog.pos().x(), window.x() + window.width() / 2 - dialog.width() / 2);
}

}  // namespace
}  // namespace clavora
