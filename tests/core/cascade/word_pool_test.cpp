#include "core/cascade/cascade_rng.h"
#include "core/cascade/word_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include "support/utf8.h"

using namespace clavora;
using clavora::testing::q;

namespace {

QStringList ql(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* s : items)
        out.append(q(s));
    return out;
}

QStringList sorted(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

}  // namespace

TEST(WordPool, WordsOfATextInTextOrder)
{
    struct Case {
        const char* text;
        QStringList words;
    };
    const Case cases[] = {
        // An inner apostrophe stays, ë is a letter; first occurrence wins.
        {"L'arbre de Noël, le chat, le chien et la maison du chat",
         ql({"l'arbre", "de", "noël", "le", "chat", "chien", "et", "la", "maison", "du"})},
        // Marks at both ends go, upper case is lowered, one letter is dropped.
        {"'Quand' -Rouge- vert-bleu A Être été ÉTÉ", ql({"quand", "rouge", "vert-bleu", "être", "été"})},
        // × and ÷ end a run, as do digits, the typographic apostrophe and œ.
        {"abc×def ghi÷jkl mno5pqr stu\u2019vwx", ql({"abc", "def", "ghi", "jkl", "mno", "pqr", "stu", "vwx"})},
        // Fewer than 5 distinct words: every run of 2 stripped characters, unstripped, duplicates kept.
        {"ab ab ab -cd", ql({"ab", "ab", "ab", "-cd"})},
        {"c\u0153ur", ql({"ur"})},
        {"Ab AB x", ql({"ab", "ab"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pool_words(q(c.text)), c.words) << c.text;
}

TEST(WordPool, TextsWithoutWordsGiveTheFallbackList)
{
    const char* texts[] = {"", "   \n\t", "1234 5678 90", "!!! ??? ... --- ''", "a b c d", "\u0153 \u00d7 \u00f7"};
    for (const char* t : texts)
        EXPECT_EQ(pool_words(q(t)), fallback_words()) << t;
    EXPECT_EQ(fallback_words().size(), 10);
    EXPECT_EQ(fallback_words().at(7), q("précis"));
}

TEST(WordPool, InterleavesShortMediumLong)
{
    EXPECT_EQ(interleave_by_length(ql({"ab", "cd", "ef"}), ql({"fghij"}), ql({"klmnopqr", "stuvwxyz"})),
              ql({"ab", "fghij", "klmnopqr", "cd", "stuvwxyz", "ef"}));
    EXPECT_EQ(interleave_by_length({}, ql({"abcde", "fghij"}), {}), ql({"abcde", "fghij"}));
    EXPECT_TRUE(interleave_by_length({}, {}, {}).isEmpty());
}

TEST(WordPool, PoolKeepsEveryWordAndAlternatesLengthGroups)
{
    const QString text = q("le la un et chat chien maison ordinateur clavier exercices rapidement");
    for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
        CascadeRng rng(seed);
        const QStringList pool = build_pool(text, rng);
        EXPECT_EQ(sorted(pool), sorted(pool_words(text)));
        // short, medium, long in turn while all three groups last
        // (5 short, 3 medium, 3 long here).
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(pool.at(3 * i).size(), 4) << seed;
            EXPECT_GE(pool.at(3 * i + 1).size(), 5);
            EXPECT_LE(pool.at(3 * i + 1).size(), 7);
            EXPECT_GE(pool.at(3 * i + 2).size(), 8);
        }
        EXPECT_LE(pool.at(9).size(), 4);
        EXPECT_LE(pool.at(10).size(), 4);
    }
}

TEST(WordPool, ShuffleDependsOnTheEngineOnly)
{
    const QString text = q("un deux trois quatre cinq six sept huit neuf dix onze douze");
    CascadeRng a(5), b(5), c(6);
    const QStringList pa = build_pool(text, a);
    EXPECT_EQ(pa, build_pool(text, b));
    EXPECT_NE(pa, build_pool(text, c));
}

TEST(WordPool, AMegabyteTextBuildsItsPool)
{
    QString text;
    text.reserve(1 << 20);
    int i = 0;
    while (text.size() < (1 << 20)) {
        text += QStringLiteral("mot%1 lettre%2, ").arg(i % 500).arg(i % 37);
        ++i;
    }
    CascadeRng rng(1);
    const QStringList pool = build_pool(text, rng);
    // "mot" and "lettre" are the only words: fewer than 5, so every run counts.
    EXPECT_GT(pool.size(), 50000);
    EXPECT_TRUE(pool.contains(QStringLiteral("mot")));
    EXPECT_TRUE(pool.contains(QStringLiteral("lettre")));
}
