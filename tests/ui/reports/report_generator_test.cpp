// The report generator on a real progress database: both writers' files are
// checked with qpdf and read back with pdftotext; failures leave nothing behind.
#include "chart_files.h"
#include "ui/reports/report_generator.h"

#include "core/database.h"
#include "core/durations.h"
#include "core/reports/report_data.h"
#include "support/console_capture.h"
#include "support/file_size_limit.h"
#include "support/pdf_tools.h"
#include "support/unwritable_folder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace clavora {
using clavora::testing::chart_files;

namespace {

// Generates reports straight from a progress database in a temporary folder, without any window or
// question, and judges the files from outside: qpdf for their structure, extracted text or raw
// bytes for their content. This function is the clock handed to the generator through options(),
// so the printed date is constant, while record() moves the database's own clock to spread the
// sessions out. Most tests repeat the same steps with each writer, and several also compare the
// list of temporary chart files before and after. The later tests limit the file size or lock a
// folder to see the fallback, the error text and what is left on disk.
QDateTime report_time()
{
    return QDateTime(QDate(2024, 3, 5), QTime(10, 7));
}

class ReportGeneratorTest : public ::testing::Test {
protected:
    ReportGeneratorTest() : db_(dir_.path()) {}

    // `n` more sessions for the current profile, lesson names "<prefix> i"
    // numbered on from the profile's count, seven hours apart.
    void record(int n, const QString& prefix = QStringLiteral("Leçon numéro"))
    {
        // Counting on from the stored total keeps names unique over several calls: after three
        // sessions, record(2) adds numbers 4 and 5.
        const int first = db_.get_global_stats().sessions + 1;
        for (int i = first; i < first + n; ++i) {
            // i is captured by value because the database keeps the clock after this iteration.
            // Session 1 falls at 15:00 on 1 January, session 3 at 05:00 the next day.
            db_.set_clock([i] { return QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(3600LL * 7 * i); });
            // Speed rises with i, so the newest session is also the best: session 50 has 250.
            // Accuracy cycles through 90, 92.5, 95 and 97.5, which gives the average something to
            // work on.
            db_.save_session(prefix + u' ' + QString::number(i), QStringLiteral("l.txt"), 100 + 3 * i, 20 + i,
                             90 + (i % 4) * 2.5, 1, 40 + i, 200, QStringLiteral("AZERTY"));
        }
    }

    ReportOptions options(bool library) const
    {
        ReportOptions o;
        o.library_writer = library;
        o.clock = report_time;
        return o;
    }

    QString target(const QString& name) const { return dir_.filePath(name); }

    // Declared before db_, as members are built in this order and destroyed in reverse: the folder
    // must exist before the database opens in it and outlast it.
    QTemporaryDir dir_;
    Database db_;
};

TEST_F(ReportGeneratorTest, BothWritersMakeValidReportsOfEverySize)
{
    // Numbers the files across both loops, so that no report is written over an earlier one.
    int made = 0;
    // The sizes sit at the edges: nothing, one session (too few for a chart), exactly the 22 rows
    // of the minimal history, one more than that, and a longer list. They must rise, since
    // sessions are only ever added.
    for (int sessions : {0, 1, 22, 23, 50}) {
        // Adds just the difference: 0, 1, 21, 1 and 27 sessions in turn.
        record(sessions - db_.get_global_stats().sessions);
        const GlobalStats stats = db_.get_global_stats();
        ASSERT_EQ(stats.sessions, sessions);
        for (bool library : {true, false}) {
            SCOPED_TRACE(::testing::Message() << (library ? "library" : "minimal") << ", " << sessions << " sessions");
            // Taken before the export, so that charts already lying there are not blamed on it.
            const QStringList charts_before = chart_files();
            const QString path = target(QStringLiteral("r%1.pdf").arg(made++));
            testing::capture_stdout();
            generate_pdf(db_, path, QStringLiteral("Zoé Martin"), options(library));
            const QString out = QString::fromStdString(testing::captured_stdout());

            const auto check = testing::qpdf_check(path);
            EXPECT_EQ(check.exit_code, 0) << check.output.toStdString();
            const QString text = testing::pdf_text(path);
            EXPECT_TRUE(text.contains(QStringLiteral("Rapport de progression"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Zoé Martin")));
            EXPECT_TRUE(
                text.contains(library ? QStringLiteral("05/03/2024 a 10:07") : QStringLiteral("05/03/2024 10:07")));
            // The expected figures come from the database's totals and not from constants, so they
            // follow each size.
            for (const QString& figure : {QString::number(stats.sessions), QString::number(stats.best_cpm),
                                          report_percent(stats.avg_accuracy), fmt_dur(stats.total_seconds)})
                EXPECT_TRUE(text.contains(figure)) << figure.toStdString();
            if (sessions > 0) {
                EXPECT_TRUE(text.contains(QStringLiteral("Leçon numéro %1").arg(sessions)));
            }
            // The library writer leaves the history heading out when there is no session; the
            // minimal writer prints it in any case.
            EXPECT_EQ(text.contains(QStringLiteral("Historique des sessions")), library ? sessions > 0 : true);
            // Too few sessions for a chart: said in words, under the charts' heading when there is one.
            EXPECT_EQ(text.contains(QStringLiteral("Pas assez de données pour les graphiques")),
                      library ? sessions == 1 : sessions < 2);
            EXPECT_TRUE(text.contains(QStringLiteral("Généré par Clavora")));
            // The minimal writer's history: the 22 newest sessions only.
            if (!library && sessions == 23) {
                // The space after the 1 keeps numbers 10 to 19 from matching. With 23 sessions the
                // 22 newest are 2 to 23, so only the first drops out.
                EXPECT_FALSE(text.contains(QStringLiteral("Leçon numéro 1 ")));
            }

            EXPECT_TRUE(out.contains(QStringLiteral("[PDF] _generate_pdf called: ") + path));
            EXPECT_EQ(out.contains(QStringLiteral("[PDF] _pdf_library done")), library);
            if (library && sessions >= 2) {
                // The log line must give the session count and two real PNG names, which shows
                // that both charts were made before their files were deleted.
                const QRegularExpression charts(
                    QStringLiteral("\\[PDF\\] sessions=%1, cpm_img=\\S+\\.png, acc_img=\\S+\\.png").arg(sessions));
                EXPECT_TRUE(charts.match(out).hasMatch()) << out.toStdString();
            }
            EXPECT_EQ(chart_files(), charts_before) << "temporary charts are deleted";
        }
    }
}

TEST_F(ReportGeneratorTest, TheNameIsPrintedAsTyped)
{
    record(3);
    struct Case {
        const char* name;
        const char* library_text;  // empty: no name line
        const char* minimal_text;
    };
    // Tags and ampersands must come out as plain text, not as formatting. The minimal writer
    // prints one question mark for each of the four Cyrillic letters but keeps accents, and the
    // brackets and the backslash, which have a meaning in PDF strings, must survive. A name of
    // spaces counts as no name.
    const Case cases[] = {
        {"<b>Zoé & \"Léo\"</b>", "<b>Zoé & \"Léo\"</b>", "<b>Zoé & \"Léo\"</b>"},
        {"Жора Zoé (CM2) \\o/", "Жора Zoé (CM2) \\o/", "???? Zoé (CM2) \\o/"},
        {"   ", "", ""},
    };
    int made = 0;
    for (const Case& c : cases) {
        for (bool library : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (library ? " library" : " minimal"));
            const QString path = target(QStringLiteral("n%1.pdf").arg(made++));
            generate_pdf(db_, path, QString::fromUtf8(c.name), options(library));
            const auto check = testing::qpdf_check(path);
            EXPECT_EQ(check.exit_code, 0) << check.output.toStdString();
            // Empty lines are dropped, so index 1 is the second printed line: the name when there
            // is one, right below the title.
            const QStringList lines = testing::pdf_text(path).split(u'\n', Qt::SkipEmptyParts);
            ASSERT_GE(lines.size(), 2);
            const QString expected = QString::fromUtf8(library ? c.library_text : c.minimal_text);
            // Without a name the date line must move up into its place, with no blank name line
            // between.
            if (expected.isEmpty())
                EXPECT_TRUE(lines[1].startsWith(library ? QStringLiteral("05/03/2024") : QStringLiteral("Date :")))
                    << lines[1].toStdString();
            else
                EXPECT_TRUE(lines[1].startsWith(expected)) << lines[1].toStdString();
        }
    }
}

TEST_F(ReportGeneratorTest, ReportsOnTheProfileCurrentWhenItRuns)
{
    record(4, QStringLiteral("Exercice de Défaut"));
    const int bob = db_.create_user(QStringLiteral("Bob"));
    db_.set_current_user(bob, QStringLiteral("Bob"));
    // Counting starts again for the new profile, so these are Bob 1 and Bob 2, not 5 and 6.
    record(2, QStringLiteral("Exercice de Bob"));
    const QString path = target(QStringLiteral("bob.pdf"));
    // The name argument is only what gets printed; the sessions are those of the profile current
    // at this call.
    generate_pdf(db_, path, QStringLiteral("Bob"), options(true));
    const QString text = testing::pdf_text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Exercice de Bob 2")));
    EXPECT_FALSE(text.contains(QStringLiteral("Exercice de Défaut")));
}

// The window keeps painting and running its timers while a report is written.
TEST_F(ReportGeneratorTest, TimersRunWhileEitherWriterWrites)
{
    // Many sessions make the writing long enough for the event loop to get a turn.
    record(2000);
    for (const bool library : {true, false}) {
        SCOPED_TRACE(library ? "library" : "minimal");
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        // A zero interval fires each time events are processed. The test runs no loop of its own,
        // so ticks can only grow if generate_pdf processes events while it works.
        tick.start(0);
        const QString path = target(library ? QStringLiteral("l.pdf") : QStringLiteral("m.pdf"));
        generate_pdf(db_, path, QString(), options(library));
        tick.stop();
        EXPECT_GT(ticks, 0);
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}

TEST_F(ReportGeneratorTest, WithTheLibraryWriterOffTheMinimalWriterRuns)
{
    record(5);
    const QString path = target(QStringLiteral("m.pdf"));
    testing::capture_stdout();
    generate_pdf(db_, path, QStringLiteral("Zoé"), options(false));
    const QString out = QString::fromStdString(testing::captured_stdout());
    EXPECT_TRUE(out.contains(QStringLiteral("[PDF] QPdfWriter is switched off; the minimal writer is used")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The minimal writer's layout is fixed from the first byte: object 1 is the catalog and points
    // to the pages in object 2.
    EXPECT_TRUE(bytes.startsWith("%PDF-1.4\n1 0 obj\n<</Type/Catalog/Pages 2 0 R>>"));
    // The raw bytes can be searched because the image dictionaries stand uncompressed in the file;
    // DCTDecode is PDF's name for JPEG data.
    EXPECT_EQ(bytes.count("/Subtype/Image"), 2) << "both charts, as JPEG";
    EXPECT_EQ(bytes.count("/Filter/DCTDecode"), 2);
}

TEST_F(ReportGeneratorTest, ALibraryReportTooBigForTheDiskFallsBackToTheMinimalOne)
{
    // Room for the few kilobytes of the minimal report, not for the library's
    // file with its embedded fonts.
    const QString path = target(QStringLiteral("small.pdf"));
    testing::capture_stdout();
    {
        // No session is recorded in this test, so there are no charts to make the minimal report
        // bigger. The limit ends with the block, before the output is read and qpdf runs.
        test::FileSizeLimit limit(6000);
        // Without a working limit the library writer would simply succeed and the fallback would
        // go untested.
        ASSERT_TRUE(limit.active());
        generate_pdf(db_, path, QStringLiteral("Zoé"), options(true));
    }
    const QString out = QString::fromStdString(testing::captured_stdout());
    EXPECT_TRUE(out.contains(QStringLiteral("[PDF] QPdfWriter failed (") + path)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("the minimal writer is used")));
    EXPECT_TRUE(out.contains(QStringLiteral("[PDF] _pdf_minimal done")));
    const auto check = testing::qpdf_check(path);
    EXPECT_EQ(check.exit_code, 0) << QFileInfo(path).size() << " bytes: " << check.output.toStdString();
    // The trailing star and the hidden files widen the search to partial files named after the
    // target; only the finished report may remain.
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("small.pdf*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("small.pdf")});
}

TEST_F(ReportGeneratorTest, AFileThatCannotBeWrittenLeavesNothingBehind)
{
    // Enough sessions for charts, so that each failure also has temporary images to clear away.
    record(6);
    const QString folder = target(QStringLiteral("out"));
    const QString locked = target(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QStringList charts_before = chart_files();
    enum class Trouble { MissingFolder, FullDisk, UnwritableFolder };
    struct Case {
        Trouble trouble;
        QString path;
    };
    const Case cases[] = {
        {Trouble::MissingFolder, target(QStringLiteral("nowhere/r.pdf"))},
        {Trouble::FullDisk, folder + QStringLiteral("/r.pdf")},
        {Trouble::UnwritableFolder, locked + QStringLiteral("/r.pdf")},
    };
    for (const Case& c : cases) {
        for (bool library : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.path.toStdString() << (library ? ", library" : ", minimal"));
            QString error;
            testing::capture_stdout();
            {
                // At most one of the two is set per case. Both end with the inner block, which
                // lifts the restriction before the folder is listed and the next case begins.
                std::optional<test::FileSizeLimit> full;
                std::optional<test::UnwritableFolder> read_only;
                if (c.trouble == Trouble::FullDisk)
                    full.emplace(1500);
                if (c.trouble == Trouble::UnwritableFolder)
                    read_only.emplace(locked);
                // If nothing is thrown, error stays empty and the check on its start fails; an
                // exception of another type fails the test by itself.
                try {
                    generate_pdf(db_, c.path, QStringLiteral("Zoé"), options(library));
                } catch (const std::runtime_error& e) {
                    error = QString::fromUtf8(e.what());
                }
            }
            // The text is not needed, but the call closes the capture so that the next round can
            // open a new one.
            testing::captured_stdout();
            EXPECT_TRUE(error.startsWith(c.path + u'\n')) << error.toStdString();
            // The path, a line break and at least three more characters.
            EXPECT_GT(error.size(), c.path.size() + 3) << "a reason follows the path";
            // A folder that does not exist lists as empty too, so the same check serves all three
            // cases.
            EXPECT_TRUE(QDir(QFileInfo(c.path).path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            EXPECT_EQ(chart_files(), charts_before);
        }
    }
}

TEST_F(ReportGeneratorTest, AFailedExportKeepsTheFileThatWasThere)
{
    const QString path = target(QStringLiteral("kept.pdf"));
    {
        // The inner block closes the file, so its text is on disk before the export starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older report");
    }
    {
        // Too small for either writer, so the fallback fails as well and the error reaches the
        // caller.
        test::FileSizeLimit limit(100);
        EXPECT_THROW(generate_pdf(db_, path, QStringLiteral("Zoé"), options(true)), std::runtime_error);
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old content must be whole, which rules out emptying or overwriting the target before the
    // new report is complete.
    EXPECT_EQ(kept.readAll(), "an older report");
}

}  // namespace
}  // namespace clavora
