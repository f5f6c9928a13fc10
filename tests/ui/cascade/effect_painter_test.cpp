/*
 * Plays each catch effect on a canvas and compares how many items it leaves per frame with counts
 * worked out from its shapes. frames_of does the stepping and returns one count per frame, which
 * the tests index by frame number. Effects draw from a CascadeRng with a fixed seed, so runs are
 * repeatable.
 */
#include "core/cascade/cascade_rng.h"
#include "core/cascade/catch_effect.h"
#include "core/cascade/falling_word.h"
#include "ui/cascade/cascade_scenery.h"
#include "ui/cascade/effect_painter.h"
#include "ui/widgets/canvas.h"

#include <gtest/gtest.h>

using namespace clavora;

namespace {

// Runs an effect frame by frame as the game loop does and counts the
// "particle" items of each frame.
std::vector<int> frames_of(const char* key)
{
    Canvas canvas;
    canvas.resize(800, 600);
    CascadeScenery scenery(canvas, QImage());
    EffectPainter painter(canvas, scenery);
    CascadeRng rng(9);
    FallingWord w(QStringLiteral("maison"), 300, 600, QStringLiteral("#ffffff"), QString(), 14, 60);
    w.y = 250;
    w.exploding = true;
    w.anim_enabled = true;
    w.explode_variant = QString::fromLatin1(key);
    std::vector<int> counts;
    for (; w.explode_t <= 46; ++w.explode_t) {
        // Clearing comes first because the painter adds new items; otherwise counts would pile up
        // across frames. The effect is then stepped before it is painted, so even frame 0 shows a
        // stepped state.
        canvas.delete_tag(QStringLiteral("particle"));
        step_effect(w, rng);
        painter.draw_explosion(w);
        counts.push_back(int(canvas.find_withtag(TagOrId("particle")).size()));
        EXPECT_EQ(canvas.item_count(), counts.back()) << key << " t=" << w.explode_t;  // nothing untagged
    }
    return counts;
}

}  // namespace

TEST(EffectPainter, EachEffectDrawsUntilItsLastFrame)
{
    struct Case {
        const char* key;
        int first_items;  // items of frame 0
        int last_drawn;   // last frame with items
    };
    // A snowflake is 19 items, so 14 flakes give 14 * 19. The key "inconnu" expects the same
    // numbers as "neige". A last frame of 46 means the effect was still drawing when the loop
    // ended.
    const Case cases[] = {
        {"neige", 14 * 19, 46},       {"pluie", 22, 46},     {"soleil", 13, 46},       {"arc_en_ciel", 4 + 2, 46},
        {"avion", 3 * 2, 46},         {"oiseau", 5 * 4, 46}, {"pere_noel", 20, 42},    {"lutin", 4 * 8, 46},
        {"sapin", 1 + 3 + 4 + 5, 38}, {"cadeau", 5 * 4, 46}, {"feu_artifice", 30, 46}, {"inconnu", 14 * 19, 46},
    };
    for (const Case& c : cases) {
        const std::vector<int> counts = frames_of(c.key);
        EXPECT_EQ(counts.front(), c.first_items) << c.key;
        // Stays at -1 if nothing was ever drawn. Only the final non-empty frame is kept, so gaps
        // in between go unnoticed.
        int last = -1;
        for (int t = 0; t < int(counts.size()); ++t)
            if (counts[std::size_t(t)] > 0)
                last = t;
        EXPECT_EQ(last, c.last_drawn) << c.key;
    }
}

TEST(EffectPainter, LightningStopsAtFrame31AndHeartsWhenTheyShrink)
{
    const std::vector<int> bolts = frames_of("eclair");
    // Four bolts, halo and core each, plus the flash disc during the first 6 frames.
    EXPECT_EQ(bolts.at(0), 4 * 2 + 1);
    // Frame 6 is the first without the flash disc, leaving a halo and a core for each bolt.
    EXPECT_EQ(bolts.at(6), 4 * 2);
    for (int t = 31; t <= 46; ++t)
        EXPECT_EQ(bolts.at(std::size_t(t)), 0) << t;
    const std::vector<int> hearts = frames_of("coeur");
    EXPECT_EQ(hearts.at(0), 12 * 3);
    EXPECT_EQ(hearts.at(46), 0);
    EXPECT_GT(hearts.at(20), 0);
}

TEST(EffectPainter, FirBaublesBlinkFourFramesOnFourOff)
{
    const std::vector<int> fir = frames_of("sapin");
    // Trunk, three tiers, the lit baubles and the five star lines.
    for (int t = 0; t <= 38; ++t) {
        // Bauble i runs 3 * i frames ahead in an 8-frame cycle. At t = 0 baubles 0, 1, 3 and 6 are
        // lit, giving 13 items; at t = 3 only 0, 2 and 5 are, giving 12.
        int lit = 0;
        for (int i = 0; i < 7; ++i)
            lit += (t + 3 * i) % 8 < 4;
        EXPECT_EQ(fir.at(std::size_t(t)), 1 + 3 + lit + 5) << t;
    }
}
