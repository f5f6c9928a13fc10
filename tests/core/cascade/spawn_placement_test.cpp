/*
 * Checks how a new word gets its horizontal place: a candidate x is refused when its box comes
 * within the margin of another word's box, and drawing goes on until an x is free or the tries run
 * out. The draws come from a callback, so the tests script the positions and count the calls.
 */
#include "core/cascade/cascade_levels.h"
#include "core/cascade/spawn_placement.h"

#include <gtest/gtest.h>

#include <vector>

using namespace clavora;

TEST(SpawnPlacement, CollisionKeepsAFreeGapOfTheMargin)
{
    // A new box 100 wide and 70 high at y 60..130, against one cloud.
    struct Case {
        int x;
        QRectF other;
        bool collides;
    };
    // Pairs of rows move one box by a pixel across the limit on its right, left, lower and upper
    // side.
    const Case cases[] = {
        {0, QRectF(QPointF(115, 60), QPointF(215, 130)), false},    // 100 + 14 < 115
        {0, QRectF(QPointF(114, 60), QPointF(214, 130)), true},     // exactly 14 apart is too close
        {300, QRectF(QPointF(100, 60), QPointF(285, 130)), false},  // 300 > 285 + 14
        {299, QRectF(QPointF(100, 60), QPointF(285, 130)), true},
        {0, QRectF(QPointF(0, 145), QPointF(100, 215)), false},  // 130 + 14 < 145
        {0, QRectF(QPointF(0, 144), QPointF(100, 214)), true},
        {0, QRectF(QPointF(0, -20), QPointF(100, 45)), false},  // 60 > 45 + 14
        {0, QRectF(QPointF(0, -20), QPointF(100, 46)), true},
        {50, QRectF(QPointF(0, 200), QPointF(400, 300)), false},  // a lower word is no bother
    };
    for (const Case& c : cases)
        EXPECT_EQ(spawn_collides(c.x, 100, 70, c.other), c.collides)
            << c.x << " vs " << c.other.left() << "," << c.other.top();
}

TEST(SpawnPlacement, TriesUpToTwentyPositionsThenTakesOneUntested)
{
    const std::vector<QRectF> others{QRectF(QPointF(100, 60), QPointF(300, 130))};
    struct Case {
        std::vector<int> draws;
        int expected_x;
        int expected_draws;
    };
    // At 150 the new box spans 150 to 250, inside the occupied 100 to 300 and at the same height,
    // so it collides.
    std::vector<int> all_bad(20, 150);
    std::vector<int> bad_then_21st = all_bad;
    bad_then_21st.push_back(160);  // untested, collides too
    std::vector<int> nineteen_bad(19, 150);
    nineteen_bad.push_back(500);
    const Case cases[] = {
        {{500}, 500, 1},
        {{150, 120, 400}, 400, 3},
        {nineteen_bad, 500, 20},
        {bad_then_21st, 160, 21},
    };
    for (const Case& c : cases) {
        std::size_t next = 0;
        // The at() call throws once the scripted draws are used up, so a draw too many fails the
        // test instead of reading past the list.
        const int x = choose_spawn_x(others, 100, 70, [&] { return c.draws.at(next++); });
        EXPECT_EQ(x, c.expected_x);
        EXPECT_EQ(int(next), c.expected_draws);
    }
}

TEST(SpawnPlacement, NoOtherWordTakesTheFirstDraw)
{
    int draws = 0;
    EXPECT_EQ(choose_spawn_x({}, 100, 70,
                             [&] {
                                 ++draws;
                                 return 42;
                             }),
              42);
    // With nothing to collide with, the first draw must be accepted without a retry.
    EXPECT_EQ(draws, 1);
}
