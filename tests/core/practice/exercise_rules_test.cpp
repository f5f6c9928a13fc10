// The error policies (Continue, Block, Correct) and the timed attempt of the
// typing rules.

#include "support/console_capture.h"
#include "core/practice/exercise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "support/utf8.h"

using namespace clavora;
using clavora::testing::q;
using clavora::testing::QuietStdout;

namespace {

struct Rules : ::testing::Test {
    double now = 50.0;
    Exercise ex{[this] { return now; }};

    // Each character of `keys` as a key press, 1.5 s apart; "<" is Backspace.
    std::vector<KeyOutcome> press(const char* keys)
    {
        std::vector<KeyOutcome> out;
        QuietStdout quiet;
        for (const char* p = keys; *p; ++p) {
            now += 1.5;
            if (*p == '<') {
                ex.on_backspace();
                continue;
            }
            const QString ch(QChar::fromLatin1(*p));
            out.push_back(ex.on_key(ch, ch));
        }
        return out;
    }

    const KeyRecord* key_record(char32_t ch) const
    {
        static SessionKeyStats stats;
        stats = ex.key_stats();
        for (const KeyRecord& k : stats.keys)
            if (k.ch == ch)
                return &k;
        return nullptr;
    }
};

}  // namespace

// A wrong key on "abc", then what each policy needs to end the text. Every
// policy counts the one wrong position once.
TEST_F(Rules, OneWrongKeyUnderEachPolicy)
{
    struct Case {
        ErrorPolicy policy;
        const char* keys;
        int keystrokes;
        int wrong_left;
        const char* kinds;  // A accepted, R refused, per key press
    };
    const Case cases[] = {
        {ErrorPolicy::Continue, "xbc", 3, 1, "AAA"},
        // Held at 'a': the repeated wrong keys are refused and not counted again.
        {ErrorPolicy::Block, "xxyabc", 4, 0, "RRRAAA"},
        // The 'x' stays on show; 'y' and 'b' wait for its erasure.
        {ErrorPolicy::Correct, "xyb<abc", 4, 0, "ARRAAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(error_policy_key(c.policy).toStdString());
        ex.set_error_policy(c.policy);
        ex.set_lesson(q("Essai"), q("essai.txt"));
        ex.set_text(q("abc"));
        const std::vector<KeyOutcome> outs = press(c.keys);
        std::string kinds;
        for (const KeyOutcome& o : outs)
            kinds += o.kind == KeyOutcome::Kind::Accepted ? 'A' : o.kind == KeyOutcome::Kind::Refused ? 'R' : '-';
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_TRUE(outs.front().started);
        EXPECT_TRUE(outs.back().finished);
        ASSERT_TRUE(ex.result().has_value());
        EXPECT_EQ(ex.result()->errors, 1);
        EXPECT_EQ(ex.result()->chars_typed, c.keystrokes);
        EXPECT_EQ(ex.result()->wrong_left, c.wrong_left);
        // The miss is in the per-key figures once.
        const KeyRecord* a = key_record(U'a');
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->errors, 1);
        EXPECT_EQ(a->presses, c.policy == ErrorPolicy::Continue ? 1 : 2);
        int keys = 0;
        for (auto n : ex.keys_per_second())
            keys += n;
        EXPECT_EQ(keys, c.keystrokes);
        const std::optional<SessionValues> stored = ex.session_values(q("AZERTY"));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->error_mode, error_policy_key(c.policy));
    }
}

TEST_F(Rules, BlockRefusedKeysFlashAndOnlyTheFirstCounts)
{
    ex.set_error_policy(ErrorPolicy::Block);
    ex.set_text(q("ab"));
    const std::vector<KeyOutcome> outs = press("zzaqb");
    ASSERT_EQ(outs.size(), 5u);
    EXPECT_TRUE(outs[0].counted);
    EXPECT_FALSE(outs[1].counted);
    EXPECT_EQ(outs[1].flash_key, q("z"));
    EXPECT_FALSE(outs[1].correct);
    EXPECT_EQ(ex.current_pos(), 2u);
    // A new position has its own error.
    EXPECT_TRUE(outs[3].counted);
    EXPECT_EQ(ex.errors(), 2);
}

TEST_F(Rules, CorrectHoldsAWrongLastCharacterUntilErased)
{
    ex.set_error_policy(ErrorPolicy::Correct);
    ex.set_text(q("ab"));
    press("ax");
    EXPECT_FALSE(ex.finished());
    EXPECT_TRUE(ex.awaiting_correction());
    EXPECT_EQ(press("b").front().kind, KeyOutcome::Kind::Refused);
    EXPECT_FALSE(ex.finished());
    press("<");
    EXPECT_FALSE(ex.awaiting_correction());
    EXPECT_TRUE(press("b").front().finished);
    EXPECT_EQ(ex.result()->errors, 1);
    EXPECT_TRUE(ex.result()->congratulate());
}

TEST_F(Rules, PolicyKeysReadBackAndUnknownIsContinue)
{
    for (ErrorPolicy p : {ErrorPolicy::Continue, ErrorPolicy::Block, ErrorPolicy::Correct})
        EXPECT_EQ(error_policy_of(error_policy_key(p)), p);
    EXPECT_EQ(error_policy_of(q("")), ErrorPolicy::Continue);
    EXPECT_EQ(error_policy_of(q("BLOCK")), ErrorPolicy::Continue);
}

// ---------------------------------------------------------------- timed

TEST_F(Rules, TimedAttemptLapsOverTheTextAndEndsAtTheLimit)
{
    ex.set_time_limit(10);
    ex.set_lesson(q("Essai"), q("essai.txt"));
    ex.set_text(q("ab"));
    const std::vector<KeyOutcome> outs = press("abax");  // keys at 51.5, 53, 54.5, 56
    EXPECT_TRUE(outs[1].new_lap);
    EXPECT_FALSE(outs[1].finished);
    EXPECT_EQ(ex.current_pos(), 0u);  // "ax" made the second lap
    EXPECT_EQ(ex.laps(), 2);
    EXPECT_TRUE(ex.running());

    now = 56.0;
    const ExerciseMetrics m = ex.metrics();
    EXPECT_DOUBLE_EQ(m.time_left, 5.5);
    EXPECT_EQ(m.progress, 45);
    EXPECT_EQ(MetricTexts::from(m).time_val, q("0:06"));
    EXPECT_EQ(ex.clock_text(), q("0:06"));
    EXPECT_FALSE(ex.check_time_limit());

    // A key after the limit ends the attempt without being counted.
    now = 61.7;
    const KeyOutcome late = ex.on_key(q("a"), q("a"));
    EXPECT_FALSE(late.accepted());
    EXPECT_TRUE(late.finished);
    ASSERT_TRUE(ex.result().has_value());
    EXPECT_DOUBLE_EQ(ex.result()->elapsed, 10.0);
    EXPECT_EQ(ex.result()->chars_typed, 4);
    EXPECT_EQ(ex.result()->errors, 1);
    EXPECT_EQ(ex.result()->wrong_left, 1);
    EXPECT_EQ(ex.result()->cpm, 18);  // 3 correct in 10 s
    EXPECT_TRUE(ex.result()->store);
    EXPECT_DOUBLE_EQ(*ex.end_time(), 61.5);
    EXPECT_EQ(MetricTexts::from(ex.metrics()).time_val, q("0:00"));
    EXPECT_FALSE(ex.on_key(q("a"), q("a")).accepted());
    EXPECT_FALSE(ex.check_time_limit());  // once
}

TEST_F(Rules, TimeLimitCheckedFromTheClockAlone)
{
    ex.set_time_limit(60);
    ex.set_text(q("abc"));
    EXPECT_FALSE(ex.check_time_limit());  // not started
    press("a");
    now += 59.9;
    EXPECT_FALSE(ex.check_time_limit());
    now += 0.1;
    EXPECT_TRUE(ex.check_time_limit());
    EXPECT_TRUE(ex.finished());
    EXPECT_DOUBLE_EQ(ex.result()->elapsed, 60.0);

    // Without a limit the text ends as before, whatever the time.
    ex.set_time_limit(0);
    ex.set_text(q("ab"));
    press("a");
    now += 1000;
    EXPECT_FALSE(ex.check_time_limit());
    EXPECT_TRUE(press("b").front().finished);
    EXPECT_EQ(ex.laps(), 0);
    EXPECT_LT(ex.metrics().time_left, 0);
}
