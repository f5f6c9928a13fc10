// Finger guidance on the practice page: the line under the text names the
// fingers for the next character as the learner types, and the "Couleurs des
// doigts" check box tints the on-screen keyboard and is kept in the settings.

#include "ui/practice/practice_text_area.h"
#include "ui/practice/practice_toolbar.h"
#include "ui/widgets/palette.h"

#include <QBoxLayout>

#include "ui/practice/practice_fixture.h"

using namespace clavora;
using clavora::testing::PracticeTest;

namespace {

QString finger_text(const PracticeFrame& f)
{
    return f.text_area()->finger_label()->text();
}

}  // namespace

TEST_F(PracticeTest, TheFingerLineFollowsTheTextKeyByKey)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    app_->settings().set_keyboard_layout(QStringLiteral("AZERTY"));
    f.update_layout(QStringLiteral("AZERTY"));
    f.set_text(QStringLiteral("Fa ê€y"));
    EXPECT_TRUE(f.text_area()->finger_label()->isVisible());
    EXPECT_EQ(finger_text(f), QStringLiteral("Doigts : auriculaire droit + index gauche"));

    const struct {
        const char* keys;  // typed through the input field
        const char* line;  // the line for the character after them
    } steps[] = {
        {"F", "Doigt : auriculaire gauche"},
        {"a", "Doigt : pouce droit"},
        {" ", "Doigts : auriculaire droit → majeur gauche"},
    };
    for (const auto& s : steps) {
        QTest::keyClicks(f.input_entry(), QString::fromUtf8(s.keys));
        settle();
        EXPECT_EQ(finger_text(f).toStdString(), s.line) << "after " << s.keys;
    }
    // Composed and AltGr characters come through the input method and as key texts.
    commit(QStringLiteral("ê"));
    settle();
    EXPECT_EQ(finger_text(f), QStringLiteral("Doigts : pouce droit + majeur gauche"));
    press(QStringLiteral("€"));
    settle();
    EXPECT_EQ(finger_text(f), QStringLiteral("Doigt : index droit"));

    // Another layout gives other fingers for the same letter.
    f.update_layout(QStringLiteral("QWERTZ"));
    settle();
    EXPECT_EQ(finger_text(f), QStringLiteral("Doigt : auriculaire gauche"));

    // The finished text leaves the line empty; a restart brings it back.
    QTest::keyClicks(f.input_entry(), QStringLiteral("y"));
    settle();
    ASSERT_TRUE(f.exercise().finished());
    EXPECT_EQ(finger_text(f), QString());
    f.restart();
    EXPECT_EQ(finger_text(f), QStringLiteral("Doigts : auriculaire droit + index gauche"));

    // A character no key types, and the next-key help turned off, say nothing.
    f.set_text(QStringLiteral("✓"));
    EXPECT_EQ(finger_text(f), QString());
    f.set_text(QStringLiteral("a"));
    EXPECT_EQ(finger_text(f), QStringLiteral("Doigt : auriculaire gauche"));
    app_->config().set("highlight_next_key", false);
    f.redraw();
    EXPECT_EQ(finger_text(f), QString());
}

TEST_F(PracticeTest, FingerColoursCheckBoxTintsTheKeyboardAndIsStored)
{
    PracticeFrame& f = make(QStringLiteral("lesson"));
    QCheckBox* box = f.toolbar()->finger_colors_check();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());  // on by default
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(f.vkb()->finger_colors());

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(f.vkb()->finger_colors());
    EXPECT_EQ(key_fill("f"), app_->colors()["key_normal"]);
    EXPECT_FALSE(app_->settings().finger_colors());

    // Hidden with the keyboard, back with it.
    f.toolbar()->keyboard_check()->setChecked(false);
    EXPECT_FALSE(box->isVisible());
    f.toolbar()->keyboard_check()->setChecked(true);
    EXPECT_TRUE(box->isVisible());

    // A new page starts from the stored choice.
    delete frame_;
    PracticeFrame& g = make(QStringLiteral("lesson"));
    EXPECT_FALSE(g.toolbar()->finger_colors_check()->isChecked());
    EXPECT_FALSE(g.vkb()->finger_colors());
    g.toolbar()->finger_colors_check()->setChecked(true);
    EXPECT_TRUE(g.vkb()->finger_colors());
    EXPECT_NE(key_fill("f"), app_->colors()["key_normal"]);
    EXPECT_TRUE(app_->settings().finger_colors());
}

// In a place too narrow for the three boxes in a row, the finger colours stay
// beside the keyboard box (two lines, as with two boxes) while both fit there;
// narrower still, each box takes a line of its own.
TEST(PracticeToolbarFingers, TheFingerColoursBoxStaysBesideTheKeyboardBoxWhileItFits)
{
    const Palette palette;
    QWidget host;
    auto* toolbar = new PracticeToolbar(&host, palette, QStringLiteral("DejaVu Sans"), true, 14);
    QWidget* options = toolbar->create_options(&host, true, false);
    host.show();
    const QCheckBox* keyboard = toolbar->keyboard_check();
    const QCheckBox* fingers = toolbar->finger_colors_check();
    const QCheckBox* spaces = toolbar->spaces_check();
    const int pair = keyboard->sizeHint().width() + fingers->sizeHint().width() + 20;
    const int all = pair + spaces->sizeHint().width() + 20;
    const struct {
        int width;
        int lines;
        bool beside_keyboard;
    } cases[] = {{all + 200, 1, true}, {pair + 45, 2, true}, {pair - 60, 3, false}, {all + 200, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        toolbar->fit_width(c.width);
        options->resize(std::max(c.width, options->sizeHint().width()), options->sizeHint().height());
        options->layout()->activate();
        QApplication::processEvents();
        const int k = keyboard->mapTo(options, QPoint()).y();
        const int f = fingers->mapTo(options, QPoint()).y();
        const int s = spaces->mapTo(options, QPoint()).y();
        EXPECT_EQ(k == f, c.beside_keyboard);
        EXPECT_EQ(s > f, c.lines > 1);
        EXPECT_EQ(QSet<int>({k, f, s}).size(), c.lines);
        EXPECT_TRUE(fingers->isVisible());
    }
}
