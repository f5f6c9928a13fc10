// Drills from real words, weighted towards the learner's weak keys and slow pairs.
#include "core/practice/drill.h"

#include "core/key_stats_store.h"

#include <gtest/gtest.h>

#include <random>

using namespace clavora;

namespace {

std::vector<std::u32string> words_of(const QString& s)
{
    std::vector<std::u32string> out;
    for (const QString& w : s.split(u' ', Qt::SkipEmptyParts))
        out.push_back(w.toStdU32String());
    return out;
}

// Share of the drill's words that hold `ch`.
double share_with(const QString& drill, QChar ch)
{
    const QStringList words = drill.split(u' ');
    int n = 0;
    for (const QString& w : words)
        n += w.contains(ch) ? 1 : 0;
    return double(n) / words.size();
}

const QString VOCABULARY = QStringLiteral(
    "le la les un une des du de et est pas sur pour par mais avec dans tout faire dire voir venir "
    "zone zeste gazelle onze bizarre lézard horizon");  // 7 of 31 words hold a z

}  // namespace

TEST(DrillWords, DistinctWordsWithoutThePunctuationAroundKeyDrillsOrCode)
{
    const std::vector<std::u32string> w =
        drill_words({QStringLiteral("« Bonjour, l'ami ! » 42 -- c'est-à-dire : bonjour."),
                     QStringLiteral("Bonjour\tpeut-être (ami) a zz printf(\"Hello x2 ff"),
                     // Key drills without a vowel are no words; a y or an ĳ is a vowel.
                     QString::fromUtf8("jfj zxcv hjkl rythme ĳs")});
    std::vector<QString> got;
    for (const auto& s : w)
        got.push_back(QString::fromStdU32String(s));
    EXPECT_EQ(got, (std::vector<QString>{QStringLiteral("Bonjour"), QStringLiteral("l'ami"),
                                         QString::fromUtf8("c'est-à-dire"), QStringLiteral("bonjour"),
                                         QString::fromUtf8("peut-être"), QStringLiteral("ami"),
                                         QStringLiteral("rythme"), QString::fromUtf8("ĳs")}));
}

TEST(DrillBuilder, WeakKeyWordsComeFarMoreOftenThanTheirShare)
{
    const DrillBuilder builder(words_of(VOCABULARY));
    DrillTargets targets;
    targets.keys = {{U'z', 1.0}};
    std::mt19937 rng(7);
    const QString drill = builder.build(targets, 3000, rng);
    // Without weighting about 7/31 (23 %) of the words would hold a z; with a
    // weight of 1 against 0.08 nearly all of them do.
    EXPECT_GT(share_with(drill, u'z'), 0.7);

    std::mt19937 plain_rng(7);
    const QString plain = builder.build({}, 3000, plain_rng);
    EXPECT_NEAR(share_with(plain, u'z'), 7.0 / 31.0, 0.07);
}

TEST(DrillBuilder, ASlowPairPullsTheWordsHoldingIt)
{
    const DrillBuilder builder(words_of(VOCABULARY));
    DrillTargets targets;
    targets.pairs = {{U'a', U'i', 2.0}};  // only "faire" holds "ai"
    std::mt19937 rng(3);
    const QString drill = builder.build(targets, 2000, rng);
    EXPECT_GT(drill.count(QStringLiteral("faire")) * 5.0 / drill.size(), 0.15);  // about 0.03 unweighted
    // The weight of a word adds every hit: two z count twice.
    DrillTargets z;
    z.keys = {{U'z', 0.5}};
    EXPECT_DOUBLE_EQ(DrillBuilder::word_weight(U"bizarre", z), DrillBuilder::BASE_WEIGHT + 0.5);
    EXPECT_DOUBLE_EQ(DrillBuilder::word_weight(U"zoziz", z), DrillBuilder::BASE_WEIGHT + 1.5);
}

TEST(DrillBuilder, LengthSeedAndRepeats)
{
    const DrillBuilder builder(words_of(VOCABULARY));
    DrillTargets targets;
    targets.keys = {{U'z', 1.0}, {U'e', 0.3}};
    std::mt19937 a(42), b(42);
    const QString first = builder.build(targets, 300, a);
    EXPECT_EQ(first, builder.build(targets, 300, b));  // the engine decides everything
    EXPECT_GE(first.size(), 300);
    EXPECT_LT(first.size(), 300 + 10);  // stops at the word that reaches the length
    EXPECT_FALSE(first.startsWith(u' ') || first.endsWith(u' ') || first.contains(QStringLiteral("  ")));
    const QStringList w = first.split(u' ');
    for (qsizetype i = 1; i < w.size(); ++i)
        EXPECT_NE(w[i], w[i - 1]) << "the same word twice in a row";

    std::mt19937 rng(1);
    EXPECT_TRUE(DrillBuilder({}).build(targets, 300, rng).isEmpty());
    EXPECT_EQ(DrillBuilder(words_of(QStringLiteral("seul"))).build(targets, 12, rng), QStringLiteral("seul seul seul"));
}

TEST(DrillTargets, FromTheWeakestKeysAndSlowestPairs)
{
    KeySummary s;
    s.mean_ms = 200;
    KeyFigures e{U'e', 40, 8, 40, 300, 280, U'r', 5};
    KeyFigures f{U'f', 40, 0, 40, 150, 150, 0, 0};
    s.keys = {e, f};
    s.pairs = {{U'e', U'r', 10, 500}, {U'f', U'e', 10, 100}};
    const DrillTargets t = drill_targets(s);
    ASSERT_EQ(t.keys.size(), 1u);  // f is right and fast: nothing to work on
    EXPECT_EQ(t.keys[0].ch, U'e');
    EXPECT_DOUBLE_EQ(t.keys[0].weight, 3 * 0.2 + 0.5);
    ASSERT_EQ(t.pairs.size(), 1u);  // f-e is faster than the mean
    EXPECT_DOUBLE_EQ(t.pairs[0].weight, 1.5);
}

TEST(DrillComparison, BeforeFromTheSummaryAfterFromTheDrill)
{
    KeySummary s;
    s.keys = {{U'e', 40, 8, 40, 300, 280, U'r', 5}, {U'z', 10, 5, 10, 500, 450, U's', 5}};
    s.pairs = {{U'e', U'r', 10, 500}};
    DrillTargets t;
    t.keys = {{U'z', 2}, {U'e', 1}, {U'q', 1}};  // q: never typed before, left out
    t.pairs = {{U'e', U'r', 1}};
    const DrillFocus focus = drill_focus(s, t);
    ASSERT_EQ(focus.keys.size(), 2u);
    EXPECT_EQ(focus.keys[0].ch, U'z');

    SessionKeyStats after;
    KeyRecord z;
    z.ch = U'z';
    z.presses = 20;
    z.errors = 2;
    z.interval_count = 20;
    z.interval_sum_ms = 6000;
    after.keys = {z};
    after.bigrams = {{U'e', U'r', 4, 1000}};
    const std::vector<DrillComparison> rows = compare_drill(focus, after);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, QStringLiteral("z"));
    EXPECT_DOUBLE_EQ(rows[0].before_error_rate, 0.5);
    EXPECT_DOUBLE_EQ(rows[0].after_error_rate, 0.1);
    EXPECT_DOUBLE_EQ(rows[0].before_ms, 500);
    EXPECT_DOUBLE_EQ(rows[0].after_ms, 300);
    EXPECT_EQ(rows[1].after_count, 0);  // e did not come up in the drill
    EXPECT_TRUE(rows[2].pair);
    EXPECT_EQ(rows[2].label, QStringLiteral("er"));
    EXPECT_DOUBLE_EQ(rows[2].after_ms, 250);
}
