// A learner's adaptive course: the confidence of each key from its presses,
// the focus on the least sure key, a new letter only once every unlocked one
// has reached the target.

#include "core/adaptive/adaptive_course.h"
#include "core/adaptive/letter_order.h"
#include "core/key_stats_store.h"
#include "core/practice/key_stats.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace clavora;

namespace {

constexpr double TARGET_MS = 60000.0 / 175;  // the default target, per key

// A key typed `presses` times, `errors` of them wrong, each `ms` after the previous key.
KeyRecord key(char32_t ch, int presses, int errors, double ms)
{
    KeyRecord r;
    r.ch = ch;
    r.presses = presses;
    r.errors = errors;
    r.interval_count = ms > 0 ? presses : 0;
    r.interval_sum_ms = ms * r.interval_count;
    return r;
}

KeyTrack track(int presses, int errors, double ms)
{
    KeyTrack t;
    t.add(key(U'a', presses, errors, ms));
    return t;
}

// An attempt over `letters`, every key typed the same way.
SessionKeyStats attempt(const std::u32string& letters, int presses, int errors, double ms)
{
    SessionKeyStats s;
    for (const char32_t c : letters)
        s.keys.push_back(key(c, presses, errors, ms));
    return s;
}

const std::u32string ORDER = U"esartilnuo";

}  // namespace

TEST(KeyConfidence, FromSpeedAccuracyAndPresses)
{
    struct Case {
        const char* what;
        KeyTrack track;
        int target_cpm;
        double expected;
    };
    const Case cases[] = {
        {"never pressed", KeyTrack{}, 175, 0.0},
        {"pressed but never timed", track(30, 0, 0), 175, 0.0},
        {"at the target speed, no error", track(40, 0, TARGET_MS), 175, 1.0},
        {"faster than the target", track(40, 0, TARGET_MS / 2), 175, 1.0},
        {"twice the target time", track(40, 0, TARGET_MS * 2), 175, 0.5},
        {"95 % right: still learnt", track(40, 2, TARGET_MS), 175, 1.0},
        {"85 % right", track(40, 6, TARGET_MS), 175, 0.5},
        {"75 % right and below", track(40, 10, TARGET_MS), 175, 0.0},
        {"slow and inaccurate: the weaker part", track(40, 6, TARGET_MS / 0.4), 175, 0.4},
        // Five presses weigh 40 x (1 - (39/40)^5) = 4.76 of the ten needed.
        {"five presses only", track(5, 0, TARGET_MS), 175, 0.476},
        {"fast for 175, short of 250", track(40, 0, TARGET_MS), 250, 175.0 / 250.0},
        {"a slower target is reached sooner", track(40, 0, 60000.0 / 150), 150, 1.0},
    };
    for (const Case& c : cases) {
        ConfidenceTarget target;
        target.cpm = c.target_cpm;
        EXPECT_NEAR(key_confidence(c.track, target), c.expected, 1e-3) << c.what;
    }
}

TEST(KeyConfidence, OldPressesFadeBehindNewOnes)
{
    KeyTrack t;
    t.add(key(U'a', 40, 20, 900));  // a bad start
    const double before = key_confidence(t, {});
    for (int i = 0; i < 4; ++i)
        t.add(key(U'a', 40, 0, TARGET_MS * 0.9));
    EXPECT_LT(before, 0.1);
    // After four good attempts the first one weighs about (1 - 1/40)^160, under 2 %.
    EXPECT_LT(t.presses, KeyTrack::WINDOW + 1);
    EXPECT_LT(t.errors, 0.5);
    EXPECT_NEAR(key_confidence(t, {}), 1.0, 0.05);

    // A learner's stored figures start the tracks, at most a window of presses each.
    KeySummary summary;
    summary.keys = {{.ch = U'a', .presses = 500, .errors = 50, .timed = 480, .mean_ms = 300},
                    {.ch = U'b', .presses = 8, .errors = 0, .timed = 7, .mean_ms = 200}};
    const auto seeded = tracks_from_summary(summary);
    ASSERT_EQ(seeded.size(), 2u);
    EXPECT_DOUBLE_EQ(seeded[0].second.presses, KeyTrack::WINDOW);
    EXPECT_DOUBLE_EQ(seeded[0].second.accuracy(), 0.9);
    EXPECT_DOUBLE_EQ(seeded[0].second.mean_ms(), 300);
    EXPECT_DOUBLE_EQ(seeded[1].second.presses, 8);
}

TEST(AdaptiveCourse, StartsWithSixLettersAndFocusesTheLeastSureOne)
{
    AdaptiveCourse course(ORDER);
    EXPECT_EQ(course.unlocked(), U"esarti");
    EXPECT_EQ(course.next_letter(), U'l');
    // Nothing known: the latest letter of the six is the focus.
    EXPECT_EQ(course.focus(), U'i');

    SessionKeyStats s = attempt(U"esarti", 30, 0, TARGET_MS);
    s.keys[2] = key(U'a', 30, 0, TARGET_MS * 3);  // "a" is slow
    s.keys[4] = key(U't', 30, 0, TARGET_MS * 1.5);
    EXPECT_FALSE(course.record(s).has_value());
    EXPECT_EQ(course.focus(), U'a');
    EXPECT_NEAR(course.confidence(U'a'), 1.0 / 3.0, 1e-9);
    EXPECT_EQ(course.unlocked(), U"esarti");
}

TEST(AdaptiveCourse, ALetterUnlocksAfterAnAttemptWhereEveryUnlockedKeyReachesTheTarget)
{
    struct Case {
        const char* what;
        SessionKeyStats attempt;
        bool unlocks;
    };
    SessionKeyStats one_slow = attempt(U"esarti", 30, 0, TARGET_MS * 0.9);
    one_slow.keys[5] = key(U'i', 30, 0, TARGET_MS * 1.1);
    SessionKeyStats one_missing = attempt(U"esart", 30, 0, TARGET_MS * 0.9);
    const Case cases[] = {
        {"all fast and right", attempt(U"esarti", 30, 0, TARGET_MS * 0.9), true},
        {"all exactly at the target", attempt(U"esarti", 30, 1, TARGET_MS), true},
        {"one key 10 % too slow", one_slow, false},
        {"one key not typed", one_missing, false},
        {"too inaccurate", attempt(U"esarti", 30, 3, TARGET_MS * 0.9), false},
        {"too few presses", attempt(U"esarti", 6, 0, TARGET_MS * 0.9), false},
    };
    for (const Case& c : cases) {
        AdaptiveCourse course(ORDER);
        const std::optional<char32_t> unlocked = course.record(c.attempt);
        EXPECT_EQ(unlocked.has_value(), c.unlocks) << c.what;
        EXPECT_EQ(course.unlocked(), c.unlocks ? std::u32string(U"esartil") : std::u32string(U"esarti")) << c.what;
        if (c.unlocks) {
            EXPECT_EQ(*unlocked, U'l');
            // The new letter is not known yet: it becomes the focus.
            EXPECT_EQ(course.focus(), U'l');
        }
    }
}

TEST(AdaptiveCourse, OneLetterPerAttemptUntilAllAreUnlocked)
{
    AdaptiveCourse course(ORDER);
    int unlocks = 0;
    for (int i = 0; i < 4; ++i)
        unlocks += course.record(attempt(course.unlocked(), 30, 0, TARGET_MS * 0.8)).has_value();
    // One letter per attempt, however good the attempt.
    EXPECT_EQ(unlocks, 4);
    EXPECT_TRUE(course.all_unlocked());
    EXPECT_EQ(course.next_letter(), 0u);
    EXPECT_EQ(course.new_option(), AdaptiveCourse::Option::None);

    // With every letter in, good attempts turn the options on, one each time.
    const AdaptiveCourse::Option steps[] = {AdaptiveCourse::Option::Capitals, AdaptiveCourse::Option::Punctuation,
                                            AdaptiveCourse::Option::Digits, AdaptiveCourse::Option::None};
    for (const AdaptiveCourse::Option step : steps) {
        EXPECT_FALSE(course.record(attempt(ORDER, 30, 0, TARGET_MS * 0.8)).has_value());
        EXPECT_EQ(course.new_option(), step);
    }
    EXPECT_EQ(course.options(), (WordOptions{.capitals = true, .punctuation = true, .digits = true}));
    // A slow attempt turns nothing on.
    AdaptiveCourse full(ORDER);
    full.set_unlocked(ORDER);
    full.record(attempt(ORDER, 30, 0, TARGET_MS * 2));
    EXPECT_EQ(full.new_option(), AdaptiveCourse::Option::None);
    EXPECT_FALSE(full.options().capitals);

    // Capitals count for their letter; spaces are not a letter to learn.
    AdaptiveCourse caps(ORDER);
    SessionKeyStats s;
    s.keys = {key(U' ', 30, 0, TARGET_MS), key(U'E', 10, 0, TARGET_MS), key(U'e', 20, 0, TARGET_MS)};
    caps.record(s);
    EXPECT_EQ(caps.tracks().count(U' '), 0u);
    EXPECT_EQ(caps.tracks().count(U'E'), 0u);
    // Ten capitals and twenty small letters weigh as thirty presses of the letter.
    EXPECT_NEAR(caps.tracks().at(U'e').presses, KeyTrack::WINDOW * (1 - std::pow(1 - 1 / KeyTrack::WINDOW, 30)), 1e-9);
}

TEST(AdaptiveCourse, StoredLettersAreKeptInTheOrderWithTheFirstSixAlways)
{
    AdaptiveCourse course(ORDER);
    course.set_unlocked(U"nxé");  // "x" and "é" are not in this order
    EXPECT_EQ(course.unlocked(), U"esartin");
    EXPECT_EQ(course.next_letter(), U'l');
    course.set_target_cpm(0);
    EXPECT_EQ(course.target().cpm, ConfidenceTarget::DEFAULT_CPM);
    course.set_target_cpm(250);
    EXPECT_EQ(course.target().cpm, 250);
}
