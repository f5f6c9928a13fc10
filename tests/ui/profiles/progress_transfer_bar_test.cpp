// The profiles page's transfer row: the CSV separator chosen in its combo is
// kept in the settings and used by the next CSV export; a hostile progress
// file is refused in a message box and changes nothing.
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
#include <QTemporaryDir>
#include <QTest>

using namespace clavora;
using clavora::testing::AskScript;
using clavora::testing::choose;
using clavora::testing::ok;
using clavora::testing::ShellTest;

namespace {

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
    ProgressTransferBar& bar() { return *app().findChild<ProgressTransferBar*>(); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(TransferBarTest, TheChosenSeparatorIsKeptAndWritesTheNextCsv)
{
    QComboBox& box = *bar().separator_box();
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("virgule"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("point-virgule"));
    const bool locale_semicolon = default_csv_separator(QLocale::system()) == CsvSeparator::Semicolon;
    EXPECT_EQ(box.currentIndex(), locale_semicolon ? 1 : 0);
    EXPECT_EQ(app().settings().csv_separator(), QString());  // nothing stored until chosen

    app().db().save_session(QStringLiteral("a;=1"), QStringLiteral("01.txt"), 120, 24, 95, 1, 30, 60,
                            QStringLiteral("AZERTY"));
    for (const auto& [key, sep] : {std::pair{Qt::Key_Down, ';'}, std::pair{Qt::Key_Up, ','}}) {
        box.setCurrentIndex(key == Qt::Key_Down ? 0 : 1);
        box.setFocus();
        QTest::keyClick(&box, key);
        EXPECT_EQ(app().settings().csv_separator(), QString(QChar::fromLatin1(sep)));

        const QString path = dir.filePath(QStringLiteral("sessions.csv"));
        app().findChild<QListWidget*>(QStringLiteral("profiles_list"))->setCurrentRow(0);
        AskScript script({choose(ask::Kind::SaveFile, path), ok()});
        QTest::mouseClick(bar().export_csv_button(), Qt::LeftButton);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));  // read as UTF-8 by spreadsheets
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("date") + QChar::fromLatin1(sep) + QStringLiteral("lesson_name")))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral("\"a;'=1\""))) << lines[1].toStdString();
    }
}

TEST_F(TransferBarTest, AHostileFileIsRefusedInAMessageAndChangesNothing)
{
    const QString path = dir.filePath(QStringLiteral("hostile.json"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"format": "clavora-progress", "version": 1, "profiles": [{"name": " Bob ", "created": "2024-01-01",
            "sessions": [{"date": "2024-01-02 10:00", "lesson_name": "L", "lesson_file": null, "cpm": 100,
            "wpm": 20, "accuracy": 90, "errors": 1, "duration_seconds": 3e+303, "chars_typed": 50,
            "keyboard_layout": null}]}]})");
    }
    const std::size_t users = app().db().get_users().size();
    AskScript script({ok(ask::Kind::Error)});
    EXPECT_FALSE(bar().import_json_from(path));
    ASSERT_EQ(script.seen().size(), 1);
    EXPECT_TRUE(script.seen()[0].contains(QStringLiteral("duration_seconds"))) << script.seen()[0].toStdString();
    EXPECT_EQ(app().db().get_users().size(), users);
    EXPECT_EQ(app().db().get_global_stats().sessions, 0);
}
