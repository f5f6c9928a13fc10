// Per-key figures of an attempt, measured on a scripted session with a hand-driven clock.
#include "core/practice/exercise.h"
#include "core/practice/key_stats.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>
#include "support/utf8.h"

using namespace clavora;
using clavora::testing::q;

namespace {

const KeyRecord* key(const SessionKeyStats& s, char32_t ch)
{
    for (const KeyRecord& k : s.keys)
        if (k.ch == ch)
            return &k;
    return nullptr;
}

// An exercise fed one scripted step at a time: a key (or "\b" for an erasure) at a time.
struct Script : ::testing::Test {
    double now = 0;
    Exercise ex{[this] { return now; }};

    void at(double t, const char* ch)
    {
        now = t;
        if (QByteArray(ch) == "\b") {
            ASSERT_TRUE(ex.on_backspace());
            return;
        }
        const QString c = q(ch);
        ASSERT_TRUE(ex.on_key(c, c).accepted());
    }
};

}  // namespace

TEST_F(Script, ErrorsErasuresAndAPauseGiveTheExactFigures)
{
    ex.set_text(q("abcab"));
    clavora::testing::capture_stdout();
    at(0.0, "a");
    at(0.25, "b");
    at(0.5, "x");  // wrong where c is due
    at(0.7, "\b");
    at(1.0, "c");  // timed from the erasure
    at(4.0, "a");  // after a 3 s pause: not timed
    at(4.5, "b");
    clavora::testing::captured_stdout();
    ASSERT_TRUE(ex.finished());

    const SessionKeyStats s = ex.key_stats();
    ASSERT_EQ(s.keys.size(), 3u);
    const KeyRecord* a = key(s, U'a');
    const KeyRecord* b = key(s, U'b');
    const KeyRecord* c = key(s, U'c');
    ASSERT_TRUE(a && b && c);

    EXPECT_EQ(a->presses, 2);
    EXPECT_EQ(a->errors, 0);
    EXPECT_EQ(a->interval_count, 0);  // the first key and the one after the pause
    EXPECT_EQ(a->median_ms, 0);
    EXPECT_TRUE(a->wrong.empty());

    EXPECT_EQ(b->presses, 2);
    EXPECT_EQ(b->interval_count, 2);
    EXPECT_DOUBLE_EQ(b->mean_ms(), 375);
    EXPECT_DOUBLE_EQ(b->median_ms, 375);  // even count: mean of 250 and 500

    EXPECT_EQ(c->presses, 2);
    EXPECT_EQ(c->errors, 1);
    EXPECT_DOUBLE_EQ(c->error_rate(), 0.5);
    ASSERT_EQ(c->wrong.size(), 1u);
    EXPECT_EQ(c->wrong[0].typed, U'x');
    EXPECT_EQ(c->wrong[0].count, 1);
    // The wrong x is not timed for c (it would make c look fast at 250 ms);
    // the right c is, 300 ms after the erasure.
    EXPECT_EQ(c->interval_count, 1);
    EXPECT_DOUBLE_EQ(c->interval_sum_ms, 300);
    EXPECT_DOUBLE_EQ(c->median_ms, 300);

    // Only "ab" was typed right in a row within 2 s (twice); no pair runs
    // across the wrong key, the erasure or the pause.
    ASSERT_EQ(s.bigrams.size(), 1u);
    EXPECT_EQ(s.bigrams[0].first, U'a');
    EXPECT_EQ(s.bigrams[0].second, U'b');
    EXPECT_EQ(s.bigrams[0].count, 2);
    EXPECT_DOUBLE_EQ(s.bigrams[0].mean_ms(), 375);

    // The rhythm of the attempt takes every press, the wrong one too.
    // Intervals 250, 250, 300, 500: mean 325, sample deviation sqrt(42500 / 3).
    EXPECT_EQ(s.interval_count, 4);
    EXPECT_DOUBLE_EQ(s.interval_mean_ms, 325);
    EXPECT_NEAR(s.consistency_cv, std::sqrt(42500.0 / 3.0) / 325.0, 1e-12);

    const ExerciseResult r = *ex.result();
    EXPECT_EQ(r.raw_cpm, 80);  // 6 keys in 4.5 s
    EXPECT_EQ(r.cpm, 66);      // 5 right characters in 4.5 s
    EXPECT_NEAR(r.consistency_cv, s.consistency_cv, 1e-12);
    EXPECT_EQ(consistency_percent(r.consistency_cv), 63);

    EXPECT_EQ(ex.keys_per_second(), (std::vector<std::uint16_t>{3, 1, 0, 0, 2}));
    EXPECT_EQ(ex.correct_per_second(), (std::vector<std::uint16_t>{2, 1, 0, 0, 2}));
    EXPECT_EQ(ex.speed_series(1), (std::vector<double>{120, 60, 0, 0, 120}));
    EXPECT_EQ(ex.speed_series(2), (std::vector<double>{120, 90, 30, 0, 60}));
}

TEST_F(Script, ANewTextStartsAfreshAndTooFewIntervalsGiveNoConsistency)
{
    ex.set_text(q("ab"));
    at(0.0, "a");
    at(0.1, "b");
    ASSERT_EQ(ex.key_stats().keys.size(), 2u);
    EXPECT_LT(ex.result()->consistency_cv, 0);  // one interval only
    EXPECT_FALSE(consistency_percent(ex.result()->consistency_cv).has_value());

    ex.set_text(q("cd"));
    EXPECT_TRUE(ex.key_stats().empty());
    EXPECT_TRUE(ex.keys_per_second().empty());
    at(5.0, "c");
    const SessionKeyStats s = ex.key_stats();
    ASSERT_EQ(s.keys.size(), 1u);
    EXPECT_EQ(s.keys[0].ch, U'c');
    EXPECT_EQ(s.keys[0].interval_count, 0);  // the first key of a text is never timed
}

TEST(KeyStatsAccumulator, KeepsAFixedNumberOfKeysAndTheFrequentWrongOnes)
{
    KeyStatsAccumulator acc;
    // More distinct characters than slots: the extra ones are counted as dropped.
    for (int i = 0; i < KeyStatsAccumulator::KEY_SLOTS + 5; ++i)
        acc.add(char32_t(0x4e00 + i), char32_t(0x4e00 + i), 0.1, 0);
    EXPECT_EQ(acc.snapshot().keys.size(), std::size_t(KeyStatsAccumulator::KEY_SLOTS));
    EXPECT_EQ(acc.dropped(), 5);

    acc.reset();
    EXPECT_EQ(acc.dropped(), 0);
    EXPECT_TRUE(acc.snapshot().keys.empty());
    // Four different wrong characters for 'e' with three places: the rarest
    // gives its place up, and a newcomer that keeps coming climbs to the top.
    for (char32_t typed : {U'r', U'r', U'r', U'z', U'd', U'w', U'w', U'w', U'w'})
        acc.add(U'e', typed, -1, 0);
    const SessionKeyStats s = acc.snapshot();
    ASSERT_EQ(s.keys.size(), 1u);
    EXPECT_EQ(s.keys[0].errors, 9);
    ASSERT_EQ(s.keys[0].wrong.size(), 3u);
    EXPECT_EQ(s.keys[0].wrong[0].typed, U'w');
    EXPECT_EQ(s.keys[0].wrong[1].typed, U'r');
    EXPECT_EQ(s.keys[0].wrong[1].count, 3);
}

TEST(KeyStatsAccumulator, MedianOfAnOddCountAndIntervalsAtTheLimit)
{
    KeyStatsAccumulator acc;
    for (double s : {0.120, 0.480, 0.150, 2.0, 2.001})
        acc.add(U'k', U'k', s, 0);
    const KeyRecord k = acc.snapshot().keys.at(0);
    EXPECT_EQ(k.presses, 5);
    EXPECT_EQ(k.interval_count, 4);  // 2001 ms is a pause, 2000 ms still counts
    EXPECT_DOUBLE_EQ(k.median_ms, (150 + 480) / 2.0);
    EXPECT_DOUBLE_EQ(k.mean_ms(), (120 + 480 + 150 + 2000) / 4.0);
}
