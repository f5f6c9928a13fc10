// A settings file that cannot be written, seen from the interface: the
// application's writers keep every value in memory and one deferred message
// box "Réglages non enregistrés" names the file and the reason, once per burst
// of failures.
#include "shell_test_support.h"
#include "support/ask_script.h"
#include "support/unwritable_folder.h"

#include "core/config.h"
#include "ui/shell/save_setting.h"

#include <QTest>

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace clavora;
using clavora::testing::ShellTest;

namespace {

QByteArray read_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using SaveSettingTest = ShellTest;

TEST_F(SaveSettingTest, ABurstOfFailedSavesGivesOneDeferredBoxAndKeepsTheValues)
{
    const QString path = app().config().config_path();
    ASSERT_TRUE(app().settings().set_font_size(15));
    const QByteArray before = read_bytes(path);
    const test::UnwritableFolder read_only(app().config().app_dir());

    std::vector<bool> saved;
    QStringList boxes;
    {
        clavora::testing::AskScript script({clavora::testing::ok(ask::Kind::Warning)});
        Settings writer = app().settings();
        saved.push_back(writer.set_show_vkb(false));
        saved.push_back(writer.set_exercise_font_size(22));
        saved.push_back(writer.set_show_spaces(true));
        // Nothing opens inside the caller (a constructor or a slot).
        EXPECT_TRUE(script.asked().empty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 2000));
        QTest::qWait(100);  // a second box would open now
        boxes = script.seen();
    }
    EXPECT_EQ(saved, (std::vector<bool>{false, false, false}));
    ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(u'\n'));
    const QString prefix = QStringLiteral("Réglages non enregistrés|");
    ASSERT_TRUE(boxes[0].startsWith(prefix)) << qPrintable(boxes[0]);
    // The text as settings_not_saved_text writes it, with the system's reason.
    const QString text = boxes[0].mid(prefix.size());
    const QString head = settings_not_saved_text(path, QStringLiteral("\x01")).section(u'\x01', 0, 0);
    const QString tail = settings_not_saved_text(path, QStringLiteral("\x01")).section(u'\x01', 1);
    EXPECT_TRUE(text.startsWith(head)) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(tail)) << qPrintable(text);
    EXPECT_GT(text.size(), head.size() + tail.size()) << "no reason given";
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path)));

    Settings settings = app().settings();
    EXPECT_FALSE(settings.show_vkb());
    EXPECT_EQ(settings.exercise_font_size(), 22);
    EXPECT_TRUE(settings.show_spaces());
    EXPECT_EQ(read_bytes(path), before);

    // Once that box is closed, the next failure is told again.
    const QStringList again = clavora::testing::asked_during([&] { EXPECT_FALSE(settings.set_key_sound(true)); },
                                                             {clavora::testing::ok(ask::Kind::Warning)});
    ASSERT_EQ(again.size(), 1) << qPrintable(again.join(u'\n'));
    EXPECT_TRUE(again[0].startsWith(prefix));
}

TEST_F(SaveSettingTest, ASavedChangeOpensNoBox)
{
    bool saved = false;
    const QStringList boxes = clavora::testing::asked_during(
        [&] { saved = app().settings().set_congrats_anim(QStringLiteral("Chat amoureux")); }, {});
    EXPECT_TRUE(saved);
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
    Config reread(app().config().app_dir());
    EXPECT_EQ(Settings(reread).congrats_anim(), QStringLiteral("Chat amoureux"));
}

}  // namespace
