// The looks a learner can ask for: high contrast, larger interface text and
// less motion, chosen on the settings page and kept.
#include "shell_test_support.h"

#include "core/theme/exercise_themes.h"
#include "ui/animation/animation_window.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/keyboard_area.h"
#include "ui/practice/practice_frame.h"
#include "ui/settings/settings_page.h"
#include "ui/shell/reduced_motion.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/text_scale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTest>

using namespace clavora;
using clavora::testing::ShellTest;

namespace {

class LookTest : public ShellTest {
protected:
    SettingsPage* settings_page()
    {
        app().show_page(QStringLiteral("settings"));
        return app().page<SettingsPage>(QStringLiteral("settings"));
    }
    // Down on a closed selector picks its next entry, as the keyboard does.
    void choose_next(QComboBox* combo)
    {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QApplication::processEvents();  // the pages are built again after the handler
        QApplication::processEvents();
    }
    QImage grab_overlay(AnimationWindow* overlay) { return overlay->grab().toImage(); }
};

TEST_F(LookTest, HighContrastRebuildsThePagesAndTheExerciseColoursGoWithIt)
{
    QTRY_VERIFY(!app().profile_question_pending());  // the start-up's question has passed
    choose_next(settings_page()->interface_theme_combo());
    EXPECT_EQ(app().colors().look(), InterfaceLook::HighContrast);
    EXPECT_EQ(app().settings().interface_theme(), QStringLiteral("high_contrast"));
    EXPECT_EQ(app().colors()["bg"], QColor(Qt::black));
    // The window was built again in the new look.
    EXPECT_EQ(app().nav_button(QStringLiteral("settings"))->cget(QStringLiteral("bg")).value<QColor>(),
              app().colors()["surface2"]);
    EXPECT_EQ(app().current_page(), QStringLiteral("settings"));
    EXPECT_FALSE(app().profile_question_pending());  // the profile is not asked for again
    EXPECT_TRUE(app().settings().exercise_colours_are(HIGH_CONTRAST_EXERCISE_THEME));

    // A colour of the learner's own stays when going back to the dark look.
    app().settings().set_exercise_bg(QStringLiteral("#102030"));
    QComboBox* combo = settings_page()->interface_theme_combo();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(app().colors().look(), InterfaceLook::Dark);
    EXPECT_EQ(app().settings().exercise_bg(), QStringLiteral("#102030"));

    // The next start opens in the stored look.
    app().settings().set_interface_theme(QStringLiteral("high_contrast"));
    ClavoraApp again;
    EXPECT_EQ(again.colors().look(), InterfaceLook::HighContrast);
}

TEST_F(LookTest, TextSizeGrowsTheInterfaceFontsAndIsKept)
{
    const double label = app().ui_font(11).pointSizeF();
    const double toolkit = QApplication::font().pointSizeF();
    choose_next(settings_page()->text_scale_combo());  // 100 % -> 125 %
    EXPECT_EQ(app().settings().ui_text_scale(), 125);
    EXPECT_NEAR(app().ui_font(11).pointSizeF(), label * 1.25, 0.01);
    EXPECT_NEAR(ClavoraApp::default_font(10).pointSizeF(), 12.5, 0.01);
    EXPECT_NEAR(QApplication::font().pointSizeF(), toolkit * 1.25, 0.01);
    // The settings page was built again at the new size.
    EXPECT_NEAR(settings_page()->findChild<QLabel*>(QStringLiteral("settings_title"))->font().pointSizeF(), 22 * 1.25,
                0.01);

    app().apply_text_scale(100);
    EXPECT_NEAR(app().ui_font(11).pointSizeF(), label, 0.01);
    EXPECT_NEAR(QApplication::font().pointSizeF(), toolkit, 0.01);
}

TEST(TextScale, FactorOfTheChoiceAndOfALargeSystemFont)
{
    const struct {
        int percent;
        double system_points;
        double factor;
    } cases[] = {
        {100, 10, 1.0}, {150, 10, 1.5}, {200, 10, 2.0}, {100, 9, 1.0},  // a small system font keeps the drawn sizes
        {100, 15, 1.5},                                                 // a large one grows them
        {200, 12, 2.4}, {100, 0, 1.0},                                  // no size known
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(text_scale_for(c.percent, c.system_points), c.factor) << c.percent << " " << c.system_points;
}

TEST(ReducedMotion, OnlyAPlatformThatReportsItsEffectsAsks)
{
    const struct {
        const char* platform;
        bool effects;
        bool asks;
    } cases[] = {
        {"windows", false, true},  {"windows", true, false},    {"xcb", false, false},
        {"wayland", false, false}, {"offscreen", false, false}, {"cocoa", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop_asks_reduced_motion(QString::fromLatin1(c.platform), c.effects), c.asks) << c.platform;
}

TEST_F(LookTest, LessMotionIsChosenOnTheSettingsPageAndKept)
{
    ASSERT_FALSE(app().reduce_motion());  // nothing asks for it on this platform
    QCheckBox* still = settings_page()->option_check(SettingsOption::ReduceMotion);
    ASSERT_NE(still, nullptr);
    QTest::mouseClick(still, Qt::LeftButton, {}, QPoint(5, still->height() / 2));
    EXPECT_TRUE(app().reduce_motion());
    ClavoraApp again;
    EXPECT_TRUE(again.reduce_motion());
}

// Two pictures of the overlay 200 ms apart: the same with less motion, not
// the same with the fireworks playing.
TEST_F(LookTest, LessMotionShowsTheCongratulationStill)
{
    app().setWindowState(Qt::WindowNoState);
    app().resize(1024, 600);
    app().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app()));
    for (const bool still : {false, true}) {
        SCOPED_TRACE(still ? "still" : "moving");
        app().set_reduce_motion(still);
        QPointer<AnimationWindow> overlay = new AnimationWindow(&app(), app(), QStringLiteral("Feu d'artifice"), 7);
        QTest::qWait(100);
        const QImage first = grab_overlay(overlay);
        QTest::qWait(200);
        const QImage second = grab_overlay(overlay);
        EXPECT_EQ(first == second, still);
        EXPECT_EQ(overlay->pending_steps() == 0, still);
        EXPECT_TRUE(overlay->auto_close_pending());  // it still goes after 5 s
        overlay->close_overlay();
        QTRY_VERIFY(overlay.isNull());
    }
}

TEST_F(LookTest, LessMotionKeepsATypedKeyMarkedUntilTheNext)
{
    app().set_reduce_motion(true);
    app().show_page(QStringLiteral("free"));
    auto* frame = app().page<PracticeFrame>(QStringLiteral("free"));
    ASSERT_NE(frame, nullptr);
    KeyboardArea* area = frame->findChild<KeyboardArea*>();
    ASSERT_NE(area, nullptr);
    const VirtualKeyboard* vkb = area->keyboard();
    const auto fill = [vkb](const char* ch) {
        return vkb->canvas()->item(vkb->key_items(QString::fromLatin1(ch))->tile)->fill;
    };
    const QColor rest_a = fill("a");
    area->flash(QStringLiteral("a"), QStringLiteral("a"), true);
    QTest::qWait(300);  // past the 200 ms of a flash
    EXPECT_EQ(fill("a"), app().colors()["success"]);
    area->flash(QStringLiteral("z"), QStringLiteral("z"), false);
    EXPECT_EQ(fill("a"), rest_a);
    EXPECT_EQ(fill("z"), app().colors()["error"]);

    app().set_reduce_motion(false);
    const QColor rest_e = fill("e");
    area->flash(QStringLiteral("e"), QStringLiteral("e"), true);
    EXPECT_EQ(fill("e"), app().colors()["success"]);
    QTRY_COMPARE(fill("e"), rest_e);
}

}  // namespace
