/*
 * Checks a falling word from its construction to its landing: the box computed from text width and
 * font size, the characters accepted one by one, and the moment the box meets the ground strip.
 * The text width is passed in as a number, so the expected boxes do not depend on measuring a
 * font.
 */
#include "core/cascade/cascade_levels.h"
#include "core/cascade/falling_word.h"

#include <gtest/gtest.h>

using namespace clavora;

TEST(FallingWord, BoxFromTheTextWidthAndFont)
{
    const FallingWord w(QStringLiteral("maison"), 30, 700, QStringLiteral("#53d8fb"), QStringLiteral("Consolas"), 14,
                        80);
    EXPECT_EQ(w.cloud_w, 80 + 2 * CLOUD_PAD_X);
    EXPECT_EQ(w.cloud_h, 14 + 2 * CLOUD_PAD_Y);
    EXPECT_DOUBLE_EQ(w.y, 60.0);
    // The literals pin the padding too: 176 = 80 + 2 * 48 and 70 = 14 + 2 * 28.
    EXPECT_EQ(w.cloud_rect(), QRectF(30, 60, 176, 70));
    // A canvas below 300 px counts as 300.
    const FallingWord small(QStringLiteral("ab"), 10, 120, QStringLiteral("#fff000"), QString(), 14, 20);
    EXPECT_EQ(small.canvas_h, 300);
}

TEST(FallingWord, TypingTakesOnlyTheNextCharacter)
{
    FallingWord w(QString::fromUtf8("noël"), 0, 600, QStringLiteral("#ffffff"), QString(), 14, 40);
    struct Step {
        const char* ch;
        bool taken;
        const char* typed;
    };
    // The steps share one word, so each row starts from what the row before left in typed. A
    // refused character changes nothing, and a plain "e" does not pass for "ë".
    const Step steps[] = {{"o", false, ""},   {"N", false, ""},    {"n", true, "n"},
                          {"o", true, "no"},  {"e", false, "no"},  {"ë", true, "noë"},
                          {"", false, "noë"}, {"l", true, "noël"}, {"l", false, "noël"}};
    for (const Step& s : steps) {
        EXPECT_EQ(w.type_char(QString::fromUtf8(s.ch)), s.taken) << s.ch;
        EXPECT_EQ(w.typed, QString::fromUtf8(s.typed));
    }
    EXPECT_TRUE(w.done());
    EXPECT_TRUE(w.next_char().isEmpty());
}

TEST(FallingWord, AtGroundWhenTheBoxBottomReachesTheStrip)
{
    // cloud_h 70, canvas 600: the strip's top edge is at 540.
    FallingWord w(QStringLiteral("ab"), 0, 600, QStringLiteral("#ffffff"), QString(), 14, 20);
    // 469.9 + 70 = 539.9 is still above the strip, while 470 + 70 = 540 touches it and counts.
    const struct {
        double y;
        bool at;
    } cases[] = {{60, false}, {469.9, false}, {470, true}, {500, true}};
    for (const auto& c : cases) {
        w.y = c.y;
        EXPECT_EQ(w.at_ground(), c.at) << c.y;
    }
}
