// A learner's adaptive course: the confidence of each key from its presses,
// the focus on the least sure key, a new letter once every unlocked one has
// shown the target (its best, kept), a fallen key the focus again.

#include "core/adaptive/adaptive_course.h"
#include "core/adaptive/language_model.h"
#include "core/adaptive/letter_order.h"
#include "core/adaptive/word_generator.h"
#include "core/key_stats_store.h"
#include "core/practice/exercise.h"
#include "core/practice/key_stats.h"
#include "core/practice/keyboard_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include "support/build_data.h"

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
    t.add(key(U'a', presses, errors, ms), {});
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
        // Five presses weigh 100 x (1 - (99/100)^5) = 4.90 of the ten needed.
        {"five presses only", track(5, 0, TARGET_MS), 175, 0.490},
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
    t.add(key(U'a', 40, 20, 900), {});  // a bad start
    const double before = key_confidence(t, {});
    for (int i = 0; i < 8; ++i)
        t.add(key(U'a', 40, 0, TARGET_MS * 0.9), {});
    EXPECT_LT(before, 0.1);
    // After eight good attempts the first one weighs (1 - 1/100)^320 of the
    // accuracy, under 5 %, and (1 - 1/40)^320 of the speed.
    EXPECT_LT(t.presses, KeyTrack::ACCURACY_WINDOW + 1);
    EXPECT_LT(t.errors / t.presses, 0.01);
    EXPECT_NEAR(key_confidence(t, {}), 1.0, 0.05);

    // A learner's stored figures start the tracks, at most a window of presses each.
    KeySummary summary;
    summary.keys = {{.ch = U'a', .presses = 500, .errors = 50, .timed = 480, .mean_ms = 300},
                    {.ch = U'b', .presses = 8, .errors = 0, .timed = 7, .mean_ms = 200}};
    const auto seeded = tracks_from_summary(summary);
    ASSERT_EQ(seeded.size(), 2u);
    EXPECT_DOUBLE_EQ(seeded[0].second.presses, KeyTrack::ACCURACY_WINDOW);
    EXPECT_DOUBLE_EQ(seeded[0].second.timed, KeyTrack::WINDOW);
    EXPECT_DOUBLE_EQ(seeded[0].second.accuracy(), 0.9);
    EXPECT_DOUBLE_EQ(seeded[0].second.mean_ms(), 300);
    EXPECT_DOUBLE_EQ(seeded[1].second.presses, 8);
}

// Whether a key is learnt after a history of texts: each text (presses,
// wrong ones, time per right press as a share of the target time).
TEST(KeyConfidence, AKeyIsLearntOnceItsBestShowedTheTargetSpeedWithTheTargetAccuracy)
{
    struct Text {
        int presses;
        int errors;
        double of_target;
    };
    struct Case {
        const char* what;
        std::vector<Text> texts;
        int accuracy_percent;
        bool learnt;
        bool fallen;  // learnt, but now below RELAPSE
    };
    const Case cases[] = {
        {"fast and right from the start", {{30, 0, 0.9}, {30, 0, 0.9}}, 95, true, false},
        {"fast but too few presses to judge the accuracy", {{15, 0, 0.8}}, 95, false, false},
        {"slow, then fast: the smoothed time is not there yet", {{40, 0, 2.0}, {40, 0, 0.9}}, 95, false, false},
        {"slow, then fast for four texts", {{40, 0, 2.0}, {40, 0, 0.9}, {40, 0, 0.9}, {40, 0, 0.9}, {40, 0, 0.9}},
         95, true, false},
        {"at the target, then much slower: learnt stays learnt", {{40, 0, 0.9}, {40, 0, 1.6}, {40, 0, 1.6}}, 95,
         true, true},
        {"fast at 90 % right, the target 95 %", {{40, 4, 0.8}, {40, 4, 0.8}, {40, 4, 0.8}}, 95, false, false},
        {"fast at 90 % right, the target 90 %", {{40, 4, 0.8}, {40, 4, 0.8}, {40, 4, 0.8}}, 90, true, false},
        {"fast when inaccurate, slow when accurate", {{40, 4, 0.8}, {40, 0, 1.3}}, 95, false, false},
        {"one slip among enough presses", {{30, 1, 0.9}, {30, 0, 0.9}}, 95, true, false},
        {"every press right, the target 100 %", {{30, 0, 0.9}, {30, 0, 0.9}}, 100, true, false},
    };
    for (const Case& c : cases) {
        ConfidenceTarget target;
        target.accuracy_percent = c.accuracy_percent;
        KeyTrack t;
        for (const Text& text : c.texts)
            t.add(key(U'a', text.presses, text.errors, TARGET_MS * text.of_target), target);
        EXPECT_EQ(key_learnt(t, target), c.learnt) << c.what;
        EXPECT_EQ(c.learnt && key_confidence(t, target) < AdaptiveCourse::RELAPSE, c.fallen) << c.what;
    }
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

TEST(AdaptiveCourse, ALetterUnlocksOnceEveryUnlockedKeyHasShownTheTarget)
{
    struct Case {
        const char* what;
        std::vector<SessionKeyStats> attempts;
        bool unlocks;
    };
    SessionKeyStats one_slow = attempt(U"esarti", 30, 0, TARGET_MS * 0.9);
    one_slow.keys[5] = key(U'i', 30, 0, TARGET_MS * 1.1);
    const Case cases[] = {
        {"all fast and right", {attempt(U"esarti", 30, 0, TARGET_MS * 0.9)}, true},
        {"all exactly at the target", {attempt(U"esarti", 30, 1, TARGET_MS)}, true},
        {"one key 10 % too slow", {one_slow}, false},
        {"one key not typed", {attempt(U"esart", 30, 0, TARGET_MS * 0.9)}, false},
        {"too inaccurate", {attempt(U"esarti", 30, 3, TARGET_MS * 0.9)}, false},
        {"too few presses", {attempt(U"esarti", 6, 0, TARGET_MS * 0.9)}, false},
        // Not all at the same moment: each key's best counts.
        {"half the keys in one text, the other half in the next",
         {attempt(U"esa", 30, 0, TARGET_MS * 0.9), attempt(U"rti", 30, 0, TARGET_MS * 0.9)},
         true},
    };
    for (const Case& c : cases) {
        AdaptiveCourse course(ORDER);
        std::optional<char32_t> unlocked;
        for (const SessionKeyStats& a : c.attempts)
            unlocked = course.record(a);
        EXPECT_EQ(unlocked.has_value(), c.unlocks) << c.what;
        EXPECT_EQ(course.unlocked(), c.unlocks ? std::u32string(U"esartil") : std::u32string(U"esarti")) << c.what;
        if (c.unlocks) {
            EXPECT_EQ(*unlocked, U'l');
            // The new letter is not known yet: it becomes the focus.
            EXPECT_EQ(course.focus(), U'l');
        }
    }
}

TEST(AdaptiveCourse, AKeyThatFallsBelowBecomesTheFocusWithoutLockingAnything)
{
    AdaptiveCourse course(ORDER);
    course.set_unlocked(ORDER);
    for (int i = 0; i < 2; ++i)
        course.record(attempt(ORDER, 30, 0, TARGET_MS * 0.9));
    ASSERT_TRUE(std::all_of(ORDER.begin(), ORDER.end(), [&](char32_t c) { return course.learnt(c); }));
    // "s" slows down for a few texts, "o" only a little.
    SessionKeyStats slow_s = attempt(ORDER, 30, 0, TARGET_MS * 0.9);
    slow_s.keys[1] = key(U's', 30, 0, TARGET_MS * 1.8);
    slow_s.keys[9] = key(U'o', 30, 0, TARGET_MS * 1.05);
    for (int i = 0; i < 3; ++i)
        course.record(slow_s);
    EXPECT_LT(course.confidence(U's'), AdaptiveCourse::RELAPSE);
    EXPECT_GT(course.confidence(U'o'), AdaptiveCourse::RELAPSE);
    EXPECT_TRUE(course.learnt(U's'));
    EXPECT_EQ(course.focus(), U's');
    EXPECT_EQ(course.unlocked(), ORDER);
    // A fallen key holds the options back.
    EXPECT_EQ(course.new_option(), AdaptiveCourse::Option::None);

    // Before every letter is in, a fallen key does not hold the next one back.
    AdaptiveCourse early(ORDER);
    for (int i = 0; i < 2; ++i)
        early.record(attempt(U"esarti", 30, 0, TARGET_MS * 0.9));
    ASSERT_EQ(early.unlocked(), U"esartil");
    SessionKeyStats fallen = attempt(U"esartil", 30, 0, TARGET_MS * 0.9);
    fallen.keys[0] = key(U'e', 30, 0, TARGET_MS * 1.8);
    for (int i = 0; i < 3; ++i)
        early.record(fallen);
    EXPECT_EQ(early.unlocked(), U"esartiln");
    EXPECT_EQ(early.focus(), U'n');  // the new letter, least sure of all
}

TEST(AdaptiveCourse, TextsLeftAreEstimatedFromTheKeysRecentPace)
{
    AdaptiveCourse course(ORDER);
    EXPECT_FALSE(course.texts_to_next_letter().has_value());  // nothing typed yet
    // Every key getting faster by the same steps: about the texts the slowest needs.
    for (const double of_target : {2.0, 1.8, 1.6})
        course.record(attempt(U"esarti", 40, 0, TARGET_MS * of_target));
    const std::optional<int> left = course.texts_to_next_letter();
    ASSERT_TRUE(left.has_value());
    EXPECT_GE(*left, 2);
    EXPECT_LE(*left, 12);
    // A key getting slower leaves no estimate.
    course.record(attempt(U"esarti", 40, 0, TARGET_MS * 2.5));
    EXPECT_FALSE(course.texts_to_next_letter().has_value());

    course.add_text_speed(120);
    course.add_text_speed(-5);
    EXPECT_EQ(course.text_speeds(), (std::vector<int>{120, 0}));
    for (int i = 0; i < int(AdaptiveCourse::HISTORY); ++i)
        course.add_text_speed(i);
    EXPECT_EQ(course.text_speeds().size(), AdaptiveCourse::HISTORY);
    EXPECT_EQ(course.text_speeds().front(), 0);
    EXPECT_EQ(course.text_speeds().back(), int(AdaptiveCourse::HISTORY) - 1);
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
    EXPECT_NEAR(caps.tracks().at(U'e').presses,
                KeyTrack::ACCURACY_WINDOW * (1 - std::pow(1 - 1 / KeyTrack::ACCURACY_WINDOW, 30)), 1e-9);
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
    // The targets stay in their ranges.
    course.set_target_cpm(20);
    EXPECT_EQ(course.target().cpm, ConfidenceTarget::MIN_CPM);
    course.set_target_cpm(5000);
    EXPECT_EQ(course.target().cpm, ConfidenceTarget::MAX_CPM);
    course.set_target_accuracy(80);
    EXPECT_EQ(course.target().accuracy_percent, ConfidenceTarget::MIN_ACCURACY_PERCENT);
    course.set_target_accuracy(101);
    EXPECT_EQ(course.target().accuracy_percent, ConfidenceTarget::MAX_ACCURACY_PERCENT);
    course.set_target_accuracy(0);
    EXPECT_EQ(course.target().accuracy_percent, ConfidenceTarget::DEFAULT_ACCURACY_PERCENT);
}

// The whole French course on AZERTY, typed through the engine by a learner at
// the target speed without a slip: every letter comes, ç too, and texts with
// the focus on ç are written with it.
TEST(AdaptiveCourse, AFrenchCourseReachesTheCedilla)
{
    const LanguageModel model = LanguageModel::load_or_build(clavora::testing::BUILD_DATA, QStringLiteral("fr"));
    ASSERT_TRUE(model.from_file());
    AdaptiveCourse course(letter_order(model, layout_or_default(QStringLiteral("AZERTY"))));
    ASSERT_NE(course.order().find(U'ç'), std::u32string::npos);
    WordGenerator gen(model);
    std::mt19937 rng(1);
    double now = 0;
    Exercise ex([&now] { return now; });
    int texts = 0;
    int cedillas_in_focus = 0;
    while (!course.all_unlocked() && texts < 1000) {
        gen.set_letters(course.unlocked());
        const char32_t focus = course.focus();
        const QString text = gen.generate(focus, 150, rng, course.options());
        if (focus == U'ç')
            cedillas_in_focus += int(text.count(u'ç'));
        ex.set_text(text);
        for (const char32_t c : text.toStdU32String()) {
            now += 0.8 * TARGET_MS / 1000;
            const QString s = QString::fromUcs4(&c, 1);
            ex.on_key(s, s);
        }
        ASSERT_TRUE(ex.finished());
        course.record(ex.key_stats());
        ++texts;
    }
    EXPECT_TRUE(course.all_unlocked()) << texts << " texts";
    EXPECT_TRUE(course.is_unlocked(U'ç'));
    EXPECT_GT(cedillas_in_focus, 10);
}
