// The rules of an attempt on the practice page, driven through its real input
// path: what a wrong key does under each error policy, the rules chosen in the
// toolbar, and the timed attempt that laps over its text and ends at its limit
// by the page's (injected) clock.

#include "ui/practice/attempt_rules.h"

#include "ui/practice/practice_fixture.h"

#include <QComboBox>

using namespace clavora;
using namespace clavora::testing;

namespace {

class RulesTest : public PracticeTest {
protected:
    // Picks the item holding `data` with the arrow keys, as from the keyboard.
    static void choose(QComboBox* combo, const QVariant& data)
    {
        const int target = combo->findData(data);
        ASSERT_GE(target, 0) << data.toString().toStdString();
        while (combo->currentIndex() != target)
            QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }

    // Each character of `keys` typed 1.5 s after the previous one; "<" is Backspace.
    void keys(const char* typed)
    {
        QuietStdout quiet;
        for (const char* p = typed; *p; ++p) {
            now_ += 1.5;
            if (*p == '<')
                QTest::keyClick(frame_->input_entry(), Qt::Key_Backspace);
            else
                QTest::keyClick(frame_->input_entry(), *p);
        }
    }

    struct QuietStdout {
        QuietStdout() { capture_stdout(); }
        ~QuietStdout() { captured_stdout(); }
        QuietStdout(const QuietStdout&) = delete;
        QuietStdout& operator=(const QuietStdout&) = delete;
    };
};

}  // namespace

// A wrong key on lesson "abc", then the right text: each policy stores one
// error, with its mode; under Correct the text waits for the Backspace.
TEST_F(RulesTest, AWrongKeyThenTheRightTextUnderEachPolicy)
{
    struct Case {
        const char* mode;
        const char* before;  // typed first: the text is not finished after it
        const char* after;   // then these finish it
        const char* wrong_shown;
    };
    const Case cases[] = {
        {"continue", "xb", "c", "x"},  // the cursor moved on: the rest of the text
        {"block", "xxab", "c", ""},    // held at 'a' until it comes
        {"correct", "xabc", "<abc", "x"},
    };
    PracticeFrame& f = make(QStringLiteral("lesson"));
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        choose(f.toolbar()->error_policy_combo(), QString::fromLatin1(c.mode));
        EXPECT_EQ(app_->settings().error_policy(), QString::fromLatin1(c.mode));
        f.load_lesson(lesson(QStringLiteral("abc")));
        keys(c.before);
        EXPECT_FALSE(f.exercise().finished());
        EXPECT_EQ(f.exercise().errors(), 1);
        EXPECT_EQ(key_fill("x"), app_->colors()["error"]);  // refused or not, the key flashes red
        QString typed;
        for (char32_t ch : f.exercise().typed())
            typed += QChar(ch);
        EXPECT_TRUE(typed.startsWith(QString::fromLatin1(c.wrong_shown))) << typed.toStdString();
        settle();
        EXPECT_EQ(drawn_fills(), expected_fills());

        keys(c.after);
        ASSERT_TRUE(f.exercise().finished());
        EXPECT_TRUE(f.result_panel()->isVisibleTo(&f));
        const auto rows = app_->db().get_recent_sessions(1);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(int(app_->db().get_global_stats().sessions), ++stored);
        EXPECT_EQ(rows[0].errors, 1);
        EXPECT_EQ(rows[0].error_mode, QString::fromLatin1(c.mode));
    }
}

// Under Block a wrong key shows at once, even the first keys of a text: the
// awaited character in the error colour, the errors and the accuracy, the
// key flashed red; the right key then moves on.
TEST_F(RulesTest, BlockShowsAWrongKeyAtOnce)
{
    app_->settings().set_error_policy(QStringLiteral("block"));
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("abc"));
    {
        // Four wrong keys at the very start, before a tenth of a second has passed.
        QuietStdout quiet;
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(f.input_entry(), 'x');
    }
    settle();
    EXPECT_EQ(f.exercise().current_pos(), 0u);
    EXPECT_EQ(metric("err_val"), QStringLiteral("1"));  // one error for the position
    EXPECT_EQ(metric("acc_val"), QStringLiteral("0.0%"));
    EXPECT_EQ(char_item(0).fill, f.exercise_color(QStringLiteral("wrong")));
    EXPECT_EQ(key_fill("x"), app_->colors()["error"]);
    EXPECT_EQ(drawn_fills(), expected_fills());

    keys("a");
    settle();
    EXPECT_EQ(f.exercise().current_pos(), 1u);
    EXPECT_EQ(char_item(1).fill, f.exercise_color(QStringLiteral("cursor")));
    EXPECT_EQ(metric("err_val"), QStringLiteral("1"));
    EXPECT_EQ(metric("acc_val"), QStringLiteral("50.0%"));
    EXPECT_EQ(drawn_fills(), expected_fills());
}

// A choice in the toolbar is stored at once; a text under way keeps its rules
// until the restart, a text not yet begun takes them at once.
TEST_F(RulesTest, ToolbarChoicesApplyToTheNextAttemptOrAtOnceBeforeTheFirstKey)
{
    app_->settings().set_error_policy(QStringLiteral("correct"));
    app_->settings().set_duration_minutes(2);
    PracticeFrame& f = make(QStringLiteral("free"));
    EXPECT_EQ(f.toolbar()->error_policy_combo()->currentData().toString(), QStringLiteral("correct"));
    EXPECT_EQ(f.toolbar()->duration_combo()->currentData().toInt(), 2);
    f.set_text(QStringLiteral("abc"));
    EXPECT_EQ(f.exercise().error_policy(), ErrorPolicy::Correct);
    EXPECT_EQ(metric("time_val"), QStringLiteral("2:00"));

    choose(f.toolbar()->duration_combo(), 0);
    EXPECT_FALSE(f.exercise().timed());  // nothing typed yet
    EXPECT_EQ(metric("time_val"), QStringLiteral("0:00"));
    keys("a");
    choose(f.toolbar()->error_policy_combo(), QStringLiteral("block"));
    choose(f.toolbar()->duration_combo(), 5);
    EXPECT_EQ(f.exercise().error_policy(), ErrorPolicy::Correct);
    EXPECT_FALSE(f.exercise().timed());
    EXPECT_EQ(app_->settings().error_policy(), QStringLiteral("block"));
    EXPECT_EQ(app_->settings().duration_minutes(), 5);
    f.restart();
    EXPECT_EQ(f.exercise().error_policy(), ErrorPolicy::Block);
    EXPECT_DOUBLE_EQ(f.exercise().time_limit(), 300.0);

    // Chosen on the settings page meanwhile: shown when the page comes back.
    f.hide();
    app_->settings().set_error_policy(QStringLiteral("continue"));
    f.show();
    EXPECT_EQ(f.toolbar()->error_policy_combo()->currentData().toString(), QStringLiteral("continue"));
    EXPECT_EQ(f.exercise().error_policy(), ErrorPolicy::Continue);  // not begun: taken at once
}

// A one-minute lesson: the text comes round again as often as needed, the
// metric bar counts the time left down, and the attempt ends at 60 s by the
// clock, whether the clock tick or a late key finds it over; the late key is
// not counted. The session holds the minute and what was typed in it.
TEST_F(RulesTest, OneMinuteAttemptLapsAndEndsAtTheLimit)
{
    for (const bool by_key : {false, true}) {
        SCOPED_TRACE(by_key ? "ended by a key" : "ended by the clock tick");
        app_->settings().set_duration_minutes(0);
        PracticeFrame& f = make(QStringLiteral("lesson"));
        choose(f.toolbar()->duration_combo(), 1);
        EXPECT_EQ(app_->settings().duration_minutes(), 1);
        f.load_lesson(lesson(QStringLiteral("abc")));
        EXPECT_EQ(metric("time_val"), QStringLiteral("1:00"));
        const double start = now_ + 1.5;
        keys("abcabxa");  // two laps and one key; one error
        EXPECT_EQ(f.exercise().laps(), 2);
        EXPECT_EQ(f.exercise().current_pos(), 1u);
        settle();
        EXPECT_EQ(drawn_fills(), expected_fills());  // the text redrawn from its start
        // The clock tick shows the time left.
        EXPECT_TRUE(QTest::qWaitFor([&] { return metric("time_val") == QStringLiteral("0:51"); }, 2000));

        now_ = start + 60.5;
        if (by_key)
            QTest::keyClick(f.input_entry(), 'b');
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.exercise().finished(); }, 2000));
        ASSERT_TRUE(f.exercise().finished());
        EXPECT_DOUBLE_EQ(*f.exercise().end_time(), start + 60.0);
        EXPECT_TRUE(f.result_panel()->isVisibleTo(&f));
        EXPECT_EQ(metric("time_val"), QStringLiteral("0:00"));
        const auto rows = app_->db().get_recent_sessions(1);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[0].duration_seconds, 60.0);
        EXPECT_EQ(rows[0].chars_typed, 7);
        EXPECT_EQ(rows[0].errors, 1);
        EXPECT_EQ(rows[0].cpm, 6);  // 6 correct in one minute
        app_->db().clear_all();
        delete frame_;
    }
}
