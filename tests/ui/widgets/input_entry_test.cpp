// The practice field must cost nothing while the learner pauses: with the focus
// in it and no key coming, no timer of its own may wake the program up.

#include "ui/widgets/input_entry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

namespace clavora {
namespace {

// Counts the timer events delivered to a widget and to the objects it owns.
class TimerCounter : public QObject {
public:
    explicit TimerCounter(QObject* watched) : watched_(watched) { qApp->installEventFilter(this); }
    ~TimerCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            for (QObject* o = obj; o != nullptr; o = o->parent())
                if (o == watched_) {
                    ++count;
                    break;
                }
        }
        return false;
    }

private:
    QObject* watched_;
};

void idle_for(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QTest::qWait(50);
}

TEST(InputEntryCaret, FocusedFieldWakesNothingWhileIdleAndOtherFieldsStillBlink)
{
    ASSERT_GT(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    QWidget window;
    auto* entry = new InputEntry(&window);
    auto* ordinary = new QLineEdit(&window);
    ordinary->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    // An ordinary field blinks: proof that the count can see a caret's timer.
    ordinary->setFocus();
    {
        TimerCounter timers(ordinary);
        idle_for(1300);
        EXPECT_GE(timers.count, 2);
    }

    entry->setFocus();
    ASSERT_TRUE(entry->hasFocus());
    {
        TimerCounter timers(entry);
        idle_for(1300);
        EXPECT_EQ(timers.count, 0);
    }
    // A key typed into it starts no timer either, and the flash time of the
    // program is left as it was.
    {
        TimerCounter timers(entry);
        QTest::keyClick(entry, Qt::Key_A);
        idle_for(1300);
        EXPECT_EQ(timers.count, 0);
    }
    EXPECT_GT(QGuiApplication::styleHints()->cursorFlashTime(), 0);

    // Back in the ordinary field, its caret blinks as before.
    ordinary->setFocus();
    {
        TimerCounter timers(ordinary);
        idle_for(1300);
        EXPECT_GE(timers.count, 2);
    }
}

}  // namespace
}  // namespace clavora
