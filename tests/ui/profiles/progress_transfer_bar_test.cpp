// The profiles page's transfer row: the CSV separator chosen in its combo is
// kept in the settings and used by the next CSV export; a hostile progress
// file is refused in a message box and changes nothing; a large import runs
// while the window goes on, shows its progress and stops on "Annuler" with
// the database unchanged.
#include "ui/shell/shell_test_support.h"

#include "support/ask_script.h"

#include "core/database.h"
#include "core/progress_transfer.h"
#include "core/settings.h"
#include "ui/profiles/profiles_page.h"
#include "ui/profiles/progress_transfer_bar.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace clavora;
using clavora::testing::AskScript;
using clavora::testing::choose;
using clavora::testing::ok;
using clavora::testing::ShellTest;

namespace {

// Works the transfer row in a shown window, through its buttons and through import_json_from(). An
// import runs in the background: the call returns true once it has started, and the outcome
// arrives later as the first argument of transfer_finished. The spy and the scripted answers must
// therefore exist before the import starts. Test files live in a temporary folder that is removed
// with the fixture, and the database is compared before and after.
class TransferBarTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app().profile_question_pending(); }, 2000));
        app().resize(1366, 768);
        app().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app()));
        app().show_page(QStringLiteral("profiles"));
    }
    // Found by type alone anywhere in the window; SetUp has shown the profiles page by then.
    ProgressTransferBar& bar() { return *app().findChild<ProgressTransferBar*>(); }
    // A progress file of `count` profiles with nothing but a name and a date.
    QString profiles_file(int count)
    {
        // The count is part of the file name, so files of different sizes in one test do not
        // overwrite each other.
        const QString path = dir.filePath(QStringLiteral("profiles_%1.json").arg(count));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"format": "clavora-progress", "version": 1, "profiles": [)");
        // A comma goes before every entry but the first: a count of 2 gives p0, a comma, then p1.
        // The names are distinct, so no two entries stand for the same profile.
        for (int i = 0; i < count; ++i)
            f.write(QStringLiteral("%1{\"name\": \"p%2\", \"created\": \"2024-01-01\"}")
                        .arg(i ? QStringLiteral(",") : QString(), QString::number(i))
                        .toUtf8());
        f.write("]}");
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(TransferBarTest, TheChosenSeparatorIsKeptAndWritesTheNextCsv)
{
    QComboBox& box = *bar().separator_box();
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("virgule"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("point-virgule"));
    // The preset depends on the machine's locale, so the expected index is computed from it and
    // the test holds on any system.
    const bool locale_semicolon = default_csv_separator(QLocale::system()) == CsvSeparator::Semicolon;
    EXPECT_EQ(box.currentIndex(), locale_semicolon ? 1 : 0);
    EXPECT_EQ(app().settings().csv_separator(), QString());  // nothing stored until chosen

    // The lesson name holds a semicolon, which is also one of the separators, followed by an
    // equals sign, which a spreadsheet could take for the start of a formula.
    app().db().save_session(QStringLiteral("a;=1"), QStringLiteral("01.txt"), 120, 24, 95, 1, 30, 60,
                            QStringLiteral("AZERTY"));
    for (const auto& [key, sep] : {std::pair{Qt::Key_Down, ';'}, std::pair{Qt::Key_Up, ','}}) {
        // Starts from the opposite entry so that the key really changes the choice: Down goes from
        // 0 to 1, the semicolon, and Up from 1 to 0, the comma. A key press also counts as a
        // user's choice for QComboBox, which setCurrentIndex() does not.
        box.setCurrentIndex(key == Qt::Key_Down ? 0 : 1);
        box.setFocus();
        QTest::keyClick(&box, key);
        EXPECT_EQ(app().settings().csv_separator(), QString(QChar::fromLatin1(sep)));

        const QString path = dir.filePath(QStringLiteral("sessions.csv"));
        app().findChild<QListWidget*>(QStringLiteral("profiles_list"))->setCurrentRow(0);
        AskScript script({choose(ask::Kind::SaveFile, path), ok()});
        // The file is read straight after the click, so this export must be complete when the
        // click returns, unlike the JSON import.
        QTest::mouseClick(bar().export_csv_button(), Qt::LeftButton);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));  // read as UTF-8 by spreadsheets
        // Skips the three bytes of the byte order mark; lines end in CR LF.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("date") + QChar::fromLatin1(sep) + QStringLiteral("lesson_name")))
            << lines[0].toStdString();
        // The cell is the same with either separator: quoted, and with an apostrophe before "=",
        // so that even a program splitting at the semicolon gets no cell that begins with "=".
        EXPECT_TRUE(lines[1].contains(QStringLiteral("\"a;'=1\""))) << lines[1].toStdString();
    }
}

TEST_F(TransferBarTest, AHostileFileIsRefusedInAMessageAndChangesNothing)
{
    const QString path = dir.filePath(QStringLiteral("hostile.json"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Everything needed is present, but the duration of 3e+303 is valid JSON and a finite
        // double while far beyond any integer type. The error must name that field.
        f.write(R"({"format": "clavora-progress", "version": 1, "profiles": [{"name": " Bob ", "created": "2024-01-01",
            "sessions": [{"date": "2024-01-02 10:00", "lesson_name": "L", "lesson_file": null, "cpm": 100,
            "wpm": 20, "accuracy": 90, "errors": 1, "duration_seconds": 3e+303, "chars_typed": 50,
            "keyboard_layout": null}]}]})");
    }
    const std::size_t users = app().db().get_users().size();
    AskScript script({ok(ask::Kind::Error)});
    QSignalSpy finished(&bar(), &ProgressTransferBar::transfer_finished);
    // True means only that the import has started; the refusal comes with the signal.
    ASSERT_TRUE(bar().import_json_from(path));
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(finished[0][0].toBool());
    ASSERT_EQ(script.seen().size(), 1);
    EXPECT_TRUE(script.seen()[0].contains(QStringLiteral("duration_seconds"))) << script.seen()[0].toStdString();
    EXPECT_EQ(app().db().get_users().size(), users);
    EXPECT_EQ(app().db().get_global_stats().sessions, 0);
}

TEST_F(TransferBarTest, ALargeImportRunsWhileTheWindowGoesOnAndCancelLeavesTheDatabaseAsItWas)
{
    const std::size_t users = app().db().get_users().size();
    QSignalSpy finished(&bar(), &ProgressTransferBar::transfer_finished);

    // Stopped at once (seconds of work ahead of it): no message, nothing
    // added, the row back as it was.
    {
        const QString large = profiles_file(200000);
        // Has no answers to give: a cancelled import must not open any box, and the empty record
        // below confirms it.
        AskScript script;
        ASSERT_TRUE(bar().import_json_from(large));
        EXPECT_TRUE(bar().progress_bar()->isVisible());
        EXPECT_FALSE(bar().import_json_button()->isEnabled());
        EXPECT_FALSE(bar().import_json_from(large));  // one transfer at a time
        const QString shots = qEnvironmentVariable("CLAVORA_TEST_SHOTS");  // a folder to look at the row in
        if (!shots.isEmpty())
            bar().grab().save(shots + QStringLiteral("/transfer_row.png"));
        // The cancel click comes before the test waits for anything, while the import is still
        // busy. The end is still reported by the signal, with false.
        QTest::mouseClick(bar().cancel_button(), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(30000));
        EXPECT_FALSE(finished[0][0].toBool());
        EXPECT_TRUE(script.seen().isEmpty()) << script.seen().join(u'\n').toStdString();
    }
    EXPECT_EQ(app().db().get_users().size(), users);
    EXPECT_FALSE(bar().progress_bar()->isVisible());
    EXPECT_FALSE(bar().cancel_button()->isVisible());
    EXPECT_TRUE(bar().import_json_button()->isEnabled());

    // Let through: the window's own timers fire while the worker reads.
    const QString path = profiles_file(50000);
    AskScript script({ok(ask::Kind::Information)});
    int ticks_while_busy = 0;
    QTimer ticker;
    ticker.setInterval(1);
    // Counts only the ticks that fall within the import. Had the import blocked the window's
    // thread, the timer could not have fired in the meantime and the count would stay 0.
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ticks_while_busy += bar().busy() ? 1 : 0; });
    ticker.start();
    ASSERT_TRUE(bar().import_json_from(path));
    ASSERT_TRUE(finished.wait(60000));
    // The spy is shared by both imports, so index 0 is the cancelled one and index 1 this one.
    EXPECT_TRUE(finished[1][0].toBool());
    EXPECT_GT(ticks_while_busy, 0);
    ASSERT_EQ(script.seen().size(), 1);
    EXPECT_TRUE(script.seen()[0].contains(QStringLiteral("50000 profil(s)"))) << script.seen()[0].toStdString();
    // None of the names p0 to p49999 existed before, so each entry adds exactly one profile.
    EXPECT_EQ(app().db().get_users().size(), users + 50000);
}
