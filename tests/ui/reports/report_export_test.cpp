// The two export flows, driven through their real windows: the name window
// (keys and clicks), the save-file chooser, the outcome boxes, and the
// profiles page's temporary switch of the current profile.
#include "ui/reports/report_export.h"

#include "ui/shell/shell_test_support.h"
#include "support/export_learner.h"
#include "support/pdf_tools.h"

#include "core/database.h"
#include "core/i18n.h"
#include "ui/reports/pdf_name_dialog.h"
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace clavora {
namespace {

using testing::ExportLearner;
using testing::ShellTest;

class ReportExportTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        record(QStringLiteral("Rangée du haut"), 3);
    }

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
        o.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(10, 7)); };
        return o;
    }

    QString target(const QString& name) const { return home_.path() + u'/' + name; }
};

TEST_F(ReportExportTest, StatisticsExportAsksTheNameThenTheFile)
{
    struct Case {
        bool library;
        bool click;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.library ? "library writer" : "minimal writer");
        ExportLearner learner;
        learner.name = QStringLiteral("  Zoé & \"Léo\"  ");
        learner.click_export = c.click;
        learner.path = target(c.library ? QStringLiteral("lib.pdf") : QStringLiteral("min.pdf"));
        ExportOutcome outcome{};
        learner.run([&] { outcome = export_stats_pdf(app().main_area(), app(), options(c.library)); });

        EXPECT_EQ(outcome, ExportOutcome::Saved);
        EXPECT_EQ(learner.preset_name, QStringLiteral("Défaut"));
        EXPECT_EQ(learner.chooser_title, QStringLiteral("Enregistrer le PDF"));
        EXPECT_EQ(learner.proposed_file, QStringLiteral("Clavora_stats_20240305.pdf"));
        EXPECT_EQ(learner.boxes, QStringList{QStringLiteral("Export reussi|PDF enregistre :\n") + learner.path});
        EXPECT_EQ(testing::qpdf_check(learner.path).exit_code, 0);
        const QString text = testing::pdf_text(learner.path);
        EXPECT_TRUE(text.contains(QStringLiteral("Zoé & \"Léo\""))) << "trimmed name, printed as typed";
        EXPECT_TRUE(text.contains(QStringLiteral("Rangée du haut 3")));
    }
}

TEST_F(ReportExportTest, CancellingWritesNothingAndSaysNothing)
{
    ExportLearner at_name;
    at_name.name.reset();
    ExportOutcome outcome{};
    at_name.run([&] { outcome = export_stats_pdf(app().main_area(), app(), options()); });
    EXPECT_EQ(outcome, ExportOutcome::Cancelled);
    EXPECT_TRUE(at_name.chooser_title.isEmpty()) << "no chooser after Escape";
    EXPECT_TRUE(at_name.boxes.isEmpty());

    ExportLearner at_file;  // empty path: cancels the chooser
    at_file.run([&] { outcome = export_stats_pdf(app().main_area(), app(), options()); });
    EXPECT_EQ(outcome, ExportOutcome::Cancelled);
    EXPECT_FALSE(at_file.chooser_title.isEmpty());
    EXPECT_TRUE(at_file.boxes.isEmpty());
    EXPECT_TRUE(QDir(home_.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

TEST_F(ReportExportTest, AnUnwritableTargetIsNamedInTheErrorBox)
{
    ExportLearner learner;
    learner.path = target(QStringLiteral("missing/r.pdf"));
    ExportOutcome outcome{};
    learner.run([&] { outcome = export_stats_pdf(app().main_area(), app(), options()); });
    EXPECT_EQ(outcome, ExportOutcome::Failed);
    ASSERT_EQ(learner.boxes.size(), 1);
    EXPECT_TRUE(
        learner.boxes[0].startsWith(QStringLiteral("Erreur|Impossible de generer le PDF :\n") + learner.path + u'\n'))
        << learner.boxes[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("missing"))));
}

TEST_F(ReportExportTest, ProfileExportSwitchesTheProfileOnlyForItsLength)
{
    const int bob = app().db().create_user(QStringLiteral("Bob/Lee"));
    app().db().set_current_user(bob, QStringLiteral("Bob/Lee"));
    record(QStringLiteral("Exercice de Bob"), 2);
    app().db().set_current_user(1, QStringLiteral("Défaut"));

    struct Case {
        QString path;  // empty: cancel the chooser
        ExportOutcome outcome;
        QString box_start;
    };
    const Case cases[] = {
        {target(QStringLiteral("bob.pdf")), ExportOutcome::Saved,
         QStringLiteral("Export reussi|PDF enregistre :\n") + target(QStringLiteral("bob.pdf"))},
        {QString(), ExportOutcome::Cancelled, QString()},
        {target(QStringLiteral("missing/bob.pdf")), ExportOutcome::Failed,
         QStringLiteral("Erreur|") + target(QStringLiteral("missing/bob.pdf")) + u'\n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ExportLearner learner;
        learner.path = c.path;
        ExportOutcome outcome{};
        learner.run([&] { outcome = export_profile_pdf(app(), bob, QStringLiteral("Bob/Lee"), options()); });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(learner.proposed_file, QStringLiteral("Clavora_Bob_Lee_20240305.pdf"));
        if (c.box_start.isEmpty())
            EXPECT_TRUE(learner.boxes.isEmpty());
        else
            EXPECT_TRUE(learner.boxes.value(0).startsWith(c.box_start)) << learner.boxes.value(0).toStdString();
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
    set_language(QStringLiteral("fr"));
    dialog.show();
    QLabel* widest = nullptr;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (!widest || l->sizeHint().width() > widest->sizeHint().width())
            widest = l;
    ASSERT_NE(widest, nullptr);
    EXPECT_GT(widest->sizeHint().width() + 48, PdfNameDialog::WIDTH) << widest->text().toStdString();
    EXPECT_GE(widest->width(), widest->sizeHint().width()) << widest->text().toStdString();
    EXPECT_GE(dialog.height(), PdfNameDialog::HEIGHT);
    const QRect window = app().geometry();
    EXPECT_EQ(dialog.pos().x(), window.x() + window.width() / 2 - dialog.width() / 2);
}

}  // namespace
}  // namespace clavora
