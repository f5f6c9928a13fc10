// What assistive technologies read, through Qt's accessibility API on the
// offscreen platform: names and roles of every control, the exercise text and
// its caret, the on-screen keyboard's keys, the metric bar's figures and the
// chart summaries.
#include "access_test_support.h"

#include "core/practice/exercise.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/exercise_text_view.h"
#include "ui/practice/metric_bar.h"
#include "ui/practice/practice_frame.h"
#include "ui/stats/key_heat_map.h"
#include "ui/stats/stats_view.h"
#include "ui/stats/weak_keys_panel.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/input_entry.h"

#include <QAccessible>
#include <QLabel>

#include <cstdio>

namespace clavora::testing {
namespace {

using AccessibleNames = WindowTest;

// Qt's accessibility cache owns the returned interface, so callers use it and never delete it.
QAccessibleInterface* iface(QObject* o)
{
    return QAccessible::queryAccessibleInterface(o);
}

// Walks the page table rather than a list of buttons, so a page whose button is missing fails by
// its key. Entries without an icon and unavailable pages are passed over.
TEST_F(AccessibleNames, EverySidebarEntryIsAPushButtonNamedAfterItsPage)
{
    int n = 0;
    for (const PageEntry& entry : page_table()) {
        if (!entry.icon || !app().page_available(entry))
            continue;
        FlatButton* button = app().nav_button(QString::fromLatin1(entry.key));
        ASSERT_NE(button, nullptr) << entry.key;
        QAccessibleInterface* a = iface(button);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::PushButton) << entry.key;
        EXPECT_EQ(a->text(QAccessible::Name), entry.title());
        EXPECT_TRUE(a->state().focusable);
        // A fatal check, because the press below goes through this pointer.
        ASSERT_NE(a->actionInterface(), nullptr);
        // The press action does what a click does.
        if (QString::fromLatin1(entry.key) != app().current_page()) {
            // Left out for the page already on show: the check after it would then hold even if
            // the press did nothing. As each press changes the current page, the next entry starts
            // from a different one.
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(app().current_page(), QString::fromLatin1(entry.key));
        }
        ++n;
    }
    // Guards against a loop that skipped entries it should have checked.
    EXPECT_EQ(n, 7);
}

// Types four characters into "ab 😀cd", the second one wrong, and follows the caret and the typing
// states through the text interface. Offsets are in UTF-16 units: a, b and the space are at 0 to
// 2, the emoji takes 3 and 4, c is at 5 and d at 6, so the text counts 7.
TEST_F(AccessibleNames, TheExerciseTextGivesItsTextAndACaretThatFollowsTheTyping)
{
    auto* frame = static_cast<PracticeFrame*>(show("free"));
    // A letter outside the BMP counts as two UTF-16 units before the caret.
    const QString text = QStringLiteral("ab 😀cd");
    frame->set_text(text);
    frame->redraw();
    QAccessibleInterface* a = iface(frame->text_view());
    ASSERT_NE(a, nullptr);
    QAccessibleTextInterface* t = a->textInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_EQ(t->characterCount(), text.size());
    EXPECT_EQ(t->text(0, t->characterCount()), text);
    EXPECT_EQ(t->cursorPosition(), 0);
    // Set by attributes() to the bounds of the run around the offset, the end being exclusive.
    // With nothing typed, one run covers the whole text, 0 to 7.
    int start = -1, end = -1;
    EXPECT_EQ(t->attributes(0, &start, &end), QStringLiteral("typing-state:remaining;"));
    EXPECT_EQ(std::pair(start, end), std::pair(0, int(text.size())));

    InputEntry* input = frame->input_entry();
    input->setFocus();
    // The caret expected after each entry. The "x" typed in place of "b" still moves it on by one,
    // and the emoji moves it by two, from 3 to 5.
    const struct {
        const char* keys;
        int caret;
    } steps[] = {{"a", 1}, {"x", 2}, {" ", 3}, {"\xf0\x9f\x98\x80", 5}};
    for (const auto& step : steps) {
        const QString keys = QString::fromUtf8(step.keys);
        if (keys.size() == 1) {
            QTest::keyClicks(input, keys);
        } else {
            // The emoji is two UTF-16 units, which keyClicks cannot type, so it arrives whole as
            // an input method would commit it.
            QInputMethodEvent commit;
            commit.setCommitString(keys);
            QApplication::sendEvent(input, &commit);
        }
        frame->redraw();
        EXPECT_EQ(t->cursorPosition(), step.caret) << step.keys;
        // After the last step this is offset 5, the "c", which is still to be typed.
        const QRect box = t->characterRect(step.caret);
        EXPECT_FALSE(box.isEmpty()) << "the next character has a place on screen";
    }
    // The typed characters say how they were typed.
    EXPECT_EQ(t->attributes(0, &start, &end), QStringLiteral("typing-state:typed-correct;"));
    EXPECT_EQ(std::pair(start, end), std::pair(0, 1));
    // Offset 1 is the "b" that was answered with "x".
    EXPECT_EQ(t->attributes(1, &start, &end), QStringLiteral("typing-state:typed-wrong;"));
    EXPECT_EQ(t->attributes(5, &start, &end), QStringLiteral("typing-state:remaining;"));
    EXPECT_EQ(std::pair(start, end), std::pair(5, int(text.size())));
    // The description counts characters, not UTF-16 units: 4 here, although the caret stands at 5.
    EXPECT_TRUE(a->text(QAccessible::Description).contains(QStringLiteral("4"))) << "four typed";
}

TEST_F(AccessibleNames, TheKeyboardIsAGroupOfKeysThatShowsTheNextOne)
{
    auto* frame = static_cast<PracticeFrame*>(show("free"));
    // With a one-letter text the next key is known, and a lowercase "q" needs no modifier, so a
    // single key should be marked.
    frame->set_text(QStringLiteral("q"));
    frame->redraw();
    QAccessibleInterface* a = iface(frame->vkb());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Grouping);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    ASSERT_EQ(a->childCount(), frame->vkb()->key_count());
    ASSERT_GT(a->childCount(), 40);
    QStringList next;
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* key = a->child(i);
        ASSERT_NE(key, nullptr);
        // Screen readers walk the tree both ways, so parent and index must agree with child().
        EXPECT_EQ(key->parent(), a);
        EXPECT_EQ(a->indexOfChild(key), i);
        EXPECT_FALSE(key->text(QAccessible::Name).isEmpty()) << "key " << i;
        // The selected state is what marks the key to press next.
        if (key->state().selected) {
            next << key->text(QAccessible::Name);
            EXPECT_FALSE(key->text(QAccessible::Description).isEmpty());
        }
    }
    // Fatal, since next[0] is read right after.
    ASSERT_EQ(next.size(), 1) << next.join(u' ').toStdString();
    // Compared in lower case, as the key's name may carry a capital letter.
    EXPECT_EQ(next[0].toLower(), QStringLiteral("q"));
    EXPECT_TRUE(a->text(QAccessible::Description).contains(next[0])) << a->text(QAccessible::Description).toStdString();
}

TEST_F(AccessibleNames, MetricFiguresAreLabelledValues)
{
    auto* frame = static_cast<PracticeFrame*>(show("free"));
    MetricBar* bar = frame->metrics_bar();
    const QList<QLabel*> labels = bar->findChildren<QLabel*>();
    QStringList named;
    for (QLabel* label : labels) {
        QAccessibleInterface* a = iface(label);
        // Labels that expose no value are not figures and are left out.
        if (a->text(QAccessible::Value).isEmpty())
            continue;
        named << a->text(QAccessible::Name) + u'=' + a->text(QAccessible::Value);
    }
    // Nothing has been typed yet, so speed stands at 0 and accuracy at its full 100%.
    EXPECT_TRUE(named.contains(QStringLiteral("Vitesse=0 CPM"))) << named.join(u' ').toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("Précision=100%"))) << named.join(u' ').toStdString();
}

TEST_F(AccessibleNames, ChartsDescribeWhatTheyShow)
{
    auto* stats = static_cast<StatsView*>(show("stats"));
    auto* speed = stats->content()->findChild<Canvas*>(QStringLiteral("stats_chart_cpm"));
    ASSERT_NE(speed, nullptr);
    // The fixture's three sessions have speeds of 100, 140 and 180, hence the average of 140;
    // their accuracies are 90, 91 and 92.
    EXPECT_EQ(iface(speed)->text(QAccessible::Description),
              QStringLiteral("Vitesse : 3 sessions, de 100 à 180 CPM, moyenne 140"));
    auto* accuracy = stats->content()->findChild<Canvas*>(QStringLiteral("stats_chart_accuracy"));
    ASSERT_NE(accuracy, nullptr);
    EXPECT_EQ(iface(accuracy)->text(QAccessible::Description),
              QStringLiteral("Précision : 3 sessions, de 90.0 à 92.0 %, moyenne 91.0 %"));
    // The heat map says how many keys it knows (none: these sessions kept no key figures).
    ASSERT_NE(stats->key_panel(), nullptr);
    QAccessibleInterface* heat = iface(stats->key_panel()->heat_map()->keyboard());
    EXPECT_EQ(heat->text(QAccessible::Name), QStringLiteral("Carte des touches"));
    EXPECT_EQ(heat->text(QAccessible::Description), QStringLiteral("Carte des touches : aucune touche mesurée"));
    // Halfway averages round as every other figure of the program does.
    EXPECT_EQ(StatsView::chart_summary({62, 63}, true), QStringLiteral("Vitesse : 2 sessions, de 62 à 63 CPM, moyenne 62"));
    EXPECT_EQ(StatsView::chart_summary({}, true), QStringLiteral("Pas assez de données"));
}

// Collects the nameless controls of all pages before failing, so that one run lists them all.
TEST_F(AccessibleNames, EveryFocusableControlOfEveryPageHasAName)
{
    QStringList nameless;
    int checked = 0;
    for (const char* key : sidebar_keys()) {
        // The page must be on show before its controls are gathered, because hidden widgets are
        // skipped.
        Page* page = show(key);
        for (QWidget* w : focusable_controls(page)) {
            QAccessibleInterface* a = iface(w);
            ++checked;
            // A control without an interface, or with a name of spaces only, counts as nameless
            // too.
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                nameless << QString::fromLatin1(key) + QStringLiteral(": ") + describe(w);
        }
    }
    // The sidebar is checked once, apart from the pages. The cast only fits the helper's parameter
    // type; the helper changes nothing.
    for (QWidget* w : focusable_controls(const_cast<QWidget*>(app().sidebar())))
        if (iface(w)->text(QAccessible::Name).trimmed().isEmpty())
            nameless << QStringLiteral("sidebar: ") + describe(w);
    std::printf("[names] %d focusable controls checked, %lld without a name\n", checked, qlonglong(nameless.size()));
    for (const QString& n : nameless)
        std::printf("  no name: %s\n", n.toUtf8().constData());
    EXPECT_TRUE(nameless.isEmpty());
}

}  // namespace
}  // namespace clavora::testing
