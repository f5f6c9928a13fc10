// Tab, Shift+Tab and Ctrl+1 … 7 on the real window, with real key events sent
// to whichever widget has the focus.
#include "access_test_support.h"

#include "core/practice/exercise.h"
#include "ui/access/focus_ring.h"
#include "ui/ask/ask.h"
#include "ui/practice/exercise_text_view.h"
#include "ui/practice/practice_frame.h"
#include "ui/profiles/profile_dialog.h"
#include "ui/reports/pdf_name_dialog.h"
#include "ui/settings/practice_config_dialog.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/input_entry.h"

#include <QAccessible>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QSet>

#include <cstdio>

namespace clavora::testing {
namespace {

using KeyboardNavigation = WindowTest;

// Presses Tab (or Shift+Tab) `presses` times on the focused widget and
// returns the widgets it went through.
QList<QWidget*> walk(int presses, bool back = false)
{
    QList<QWidget*> chain;
    for (int i = 0; i < presses; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        if (back)
            QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(focused, Qt::Key_Tab);
        if (QWidget* now = QApplication::focusWidget())
            chain << now;
    }
    return chain;
}

TEST_F(KeyboardNavigation, TabReachesEveryControlOfEveryPage)
{
    for (const char* key : sidebar_keys()) {
        SCOPED_TRACE(key);
        Page* page = show(key);
        ASSERT_NE(page, nullptr);
        const QList<QWidget*> expected = focusable_controls(page);
        const QList<QWidget*> sidebar = focusable_controls(const_cast<QWidget*>(app().sidebar()));
        // Round the whole window once, and a little more.
        const int presses = int(expected.size() + sidebar.size()) + 4;
        const QList<QWidget*> forward = walk(presses);
        const QSet<QWidget*> reached(forward.begin(), forward.end());
        QStringList missing;
        for (QWidget* w : expected)
            if (!reached.contains(w))
                missing << describe(w);
        for (QWidget* w : sidebar)
            if (!reached.contains(w))
                missing << describe(w);
        std::printf("[focus chain] %-9s %3lld controls of the page, %2lld of the sidebar, %3lld reached\n", key,
                    qlonglong(expected.size()), qlonglong(sidebar.size()), qlonglong(reached.size()));
        EXPECT_TRUE(missing.isEmpty()) << "not reached by Tab: " << missing.join(QStringLiteral(", ")).toStdString();
        // Shift+Tab goes the same way back.
        QWidget* from = QApplication::focusWidget();
        const QList<QWidget*> back = walk(2, true);
        const QList<QWidget*> ahead = walk(2);
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(ahead.back(), from) << "Shift+Tab then Tab comes back to " << describe(from).toStdString();
        EXPECT_TRUE(app().isActiveWindow()) << "the keys never leave the window";
    }
}

TEST_F(KeyboardNavigation, CtrlDigitsShowThePagesInSidebarOrder)
{
    const std::vector<const char*> keys = sidebar_keys();
    ASSERT_EQ(keys.size(), 7u);
    // From the last page back to the first, so that every press changes the page.
    for (int i = int(keys.size()) - 1; i >= 0; --i) {
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : &app();
        QTest::keyClick(focused, Qt::Key(Qt::Key_1 + i), Qt::ControlModifier);
        EXPECT_EQ(app().current_page(), QString::fromLatin1(keys[i])) << "Ctrl+" << i + 1;
        const QString tip = app().nav_button(QString::fromLatin1(keys[i]))->toolTip();
        EXPECT_TRUE(tip.contains(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)).toString(QKeySequence::NativeText)))
            << tip.toStdString();
        QTest::qWait(60);
    }
    // A shortcut reaches the same page a Space on its sidebar button does.
    FlatButton* stats = app().nav_button(QStringLiteral("stats"));
    stats->setFocus(Qt::TabFocusReason);
    QTest::keyClick(stats, Qt::Key_Space);
    EXPECT_EQ(app().current_page(), QStringLiteral("stats"));
}

TEST_F(KeyboardNavigation, PracticeKeepsItsKeysButNotThePageShortcuts)
{
    auto* frame = static_cast<PracticeFrame*>(show("free"));
    frame->set_text(QStringLiteral("abc def"));
    QTest::qWait(80);
    InputEntry* input = frame->input_entry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasFocus(); }, 2000));
    QTest::keyClick(input, Qt::Key_A);
    ASSERT_EQ(frame->exercise().current_pos(), 1u);
    // Under way, Tab stays in the exercise.
    QTest::keyClick(input, Qt::Key_Tab);
    EXPECT_TRUE(input->hasFocus());
    const int keystrokes = frame->exercise().total_keystrokes();
    const int errors = frame->exercise().errors();
    QTest::keyClick(input, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(app().current_page(), QStringLiteral("stats")) << "Ctrl+5 opens the fifth page";
    EXPECT_EQ(frame->exercise().current_pos(), 1u) << "and types nothing";
    EXPECT_EQ(frame->exercise().total_keystrokes(), keystrokes);
    EXPECT_EQ(frame->exercise().errors(), errors);
    // Back on the practice page the exercise goes on where it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(app().current_page(), QStringLiteral("free"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasFocus(); }, 2000));
    QTest::keyClick(input, Qt::Key_B);
    EXPECT_EQ(frame->exercise().current_pos(), 2u);
    EXPECT_EQ(frame->exercise().errors(), errors);
    // Ctrl+Tab always leaves the exercise for the page's controls.
    QTest::keyClick(input, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(input->hasFocus());
    EXPECT_EQ(frame->exercise().current_pos(), 2u);
}

TEST_F(KeyboardNavigation, EscapeLeavesFullScreenFromTheExercise)
{
    auto* frame = static_cast<PracticeFrame*>(show("free"));
    frame->set_text(QStringLiteral("abc"));
    app().toggle_fullscreen_practice();
    ASSERT_TRUE(app().fullscreen());
    InputEntry* input = frame->input_entry();
    input->setFocus();
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(app().fullscreen());
    EXPECT_EQ(frame->exercise().current_pos(), 0u);
}

// The dialogs: Tab reaches every control and each one has a name. Escape
// closes the exercise appearance window, the PDF name window and the message
// boxes; the profile chooser keeps it off on
// purpose (leaving it without a choice takes its "Annuler", reached by Tab).
TEST_F(KeyboardNavigation, DialogsAreWalkedByTabNamedAndClosedByEscape)
{
    std::vector<std::pair<std::unique_ptr<QDialog>, bool>> dialogs;  // the dialog, closed by Escape
    dialogs.emplace_back(std::make_unique<PracticeConfigDialog>(&app(), app()), true);
    dialogs.emplace_back(std::make_unique<ProfileDialog>(&app(), app(), true), false);
    dialogs.emplace_back(std::make_unique<PdfNameDialog>(&app(), app()), true);
    // The message boxes every page asks through: a question and an error.
    dialogs.emplace_back(
        ask::make_box(&app(), {ask::Kind::YesNoCancel, QStringLiteral("Question"), QStringLiteral("Enregistrer ?")}),
        true);
    dialogs.emplace_back(
        ask::make_box(&app(), {ask::Kind::Error, QStringLiteral("Erreur"), QStringLiteral("Fichier illisible")}), true);
    for (const auto& [dialog, escape_closes] : dialogs) {
        const std::string name = dialog->metaObject()->className();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QApplication::setActiveWindow(dialog.get());
        const QList<QWidget*> expected = focusable_controls(dialog.get());
        ASSERT_FALSE(expected.isEmpty()) << name;
        if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != dialog.get())
            expected.front()->setFocus(Qt::TabFocusReason);
        const QList<QWidget*> forward = walk(int(expected.size()) + 2);
        const QSet<QWidget*> reached(forward.begin(), forward.end());
        QStringList missing, nameless;
        for (QWidget* w : expected) {
            if (!reached.contains(w))
                missing << describe(w);
            if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
                nameless << describe(w);
        }
        std::printf("[focus chain] %-20s %3lld controls, %3lld reached\n", name.c_str(), qlonglong(expected.size()),
                    qlonglong(reached.size()));
        EXPECT_TRUE(missing.isEmpty()) << name << " not reached: " << missing.join(u',').toStdString();
        EXPECT_TRUE(nameless.isEmpty()) << name << " without a name: " << nameless.join(u',').toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(dialog->isVisible(), !escape_closes) << name;
        dialog->close();
    }
}

// The ring is drawn in the theme's colour round the focused control, and
// round the exercise text while the exercise has the keys.
TEST_F(KeyboardNavigation, TheFocusRingSurroundsTheFocusedControl)
{
    auto* frame = static_cast<PracticeFrame*>(show("free"));
    frame->set_text(QStringLiteral("abc"));
    InputEntry* input = frame->input_entry();
    // The page gives the field the focus again 50 ms after a new text.
    QTest::qWait(80);
    ASSERT_TRUE(input->hasFocus());
    const QColor ring_colour = app().colors()["accent2"];
    const auto check_ring = [&](QWidget* around) {
        FocusRing* ring = FocusRing::of(&app());
        ASSERT_NE(ring, nullptr);
        ASSERT_TRUE(ring->isVisible());
        EXPECT_EQ(ring->ringed(), around);
        const QRect target(around->mapTo(&app(), QPoint(0, 0)), around->size());
        EXPECT_TRUE(ring->geometry().contains(target)) << describe(around).toStdString();
        const QImage shot = app().grab().toImage();
        // The outer line, halfway along the top and the left side.
        const QRect g = ring->geometry();
        EXPECT_EQ(QColor(shot.pixel(g.center().x(), g.top())), ring_colour);
        EXPECT_EQ(QColor(shot.pixel(g.left(), g.center().y())), ring_colour);
    };
    check_ring(frame->text_view());
    QTest::keyClick(input, Qt::Key_Tab);
    QTest::qWait(30);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, input);
    check_ring(next);
    // Another page hides the ring with the control it was round.
    QTest::keyClick(next, Qt::Key_1, Qt::ControlModifier);
    QTest::qWait(30);
    FocusRing* ring = FocusRing::of(&app());
    EXPECT_TRUE(!ring->isVisible() || ring->ringed() == QApplication::focusWidget());
}

}  // namespace
}  // namespace clavora::testing
