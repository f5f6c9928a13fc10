/*
 * Draws scenery onto an in-memory Canvas and reads back the resulting items, so kind, colour,
 * position and count can be compared without showing a window. Each test sizes its canvas when the
 * geometry depends on it, builds a CascadeScenery over it, draws, then collects items by tag. The
 * scenery gets either a generated cloud image or a null QImage, which selects between the picture
 * and the oval fallback. Expectations index the collected items, so the order in which pieces are
 * drawn is part of what is tested.
 */
#include "core/cascade/falling_word.h"
#include "ui/cascade/cascade_scenery.h"
#include "ui/cascade/cloud_image.h"
#include "ui/widgets/canvas.h"

#include <gtest/gtest.h>

using namespace clavora;

namespace {

// Returns pointers to items held by the canvas, not copies, in the order find_withtag gives their
// ids. Collect again after delete_all or a redraw instead of reusing an earlier result.
std::vector<const CanvasItem*> items(const Canvas& c, const char* tag)
{
    std::vector<const CanvasItem*> out;
    for (ItemId id : c.find_withtag(TagOrId(tag)))
        out.push_back(c.item(id));
    return out;
}

// typed and y are set after construction because the constructor doesn't take them. The 100 is the
// x that the position checks expect, and #c084fc is the colour expected on the next letter to
// type.
FallingWord word(const char* text, const char* typed, double y)
{
    FallingWord w(QString::fromUtf8(text), 100, 600, QStringLiteral("#c084fc"), QStringLiteral("DejaVu Sans"), 14, 80);
    w.typed = QString::fromUtf8(typed);
    w.y = y;
    return w;
}

}  // namespace

TEST(CascadeScenery, DangerColourByHowFarAWordFell)
{
    // Canvas 600 high: the distance from the start height is 600 - 120 = 480.
    const struct {
        // The fraction fallen is (y - 60) / (h - 120), with the colour changing at 0.5 and 0.8.
        // For h = 600, y = 300 gives 240 / 480 = 0.5 and y = 444 gives 384 / 480 = 0.8, so both
        // limits belong to the more urgent colour.
        double y;
        int h;
        const char* colour;
    } cases[] = {{60, 600, "#4ecca3"},
                 {299.9, 600, "#4ecca3"},
                 {300, 600, "#f5a623"},
                 {443.9, 600, "#f5a623"},
                 {444, 600, "#e94560"},
                 {900, 600, "#e94560"},
                 // 121 px or less: divided by 1, capped at 1.
                 {60, 121, "#4ecca3"},
                 {60.4, 100, "#4ecca3"},
                 {60.6, 100, "#f5a623"},
                 {61, 100, "#e94560"}};
    for (const auto& c : cases)
        EXPECT_EQ(CascadeScenery::danger_colour(c.y, c.h), QString::fromLatin1(c.colour)) << c.y << "/" << c.h;
}

TEST(CascadeScenery, GroundStripAlongTheBottom)
{
    Canvas canvas;
    canvas.resize(800, 500);
    CascadeScenery scenery(canvas, QImage());
    scenery.draw_ground();
    scenery.draw_ground();  // redrawn, not doubled
    const auto ground = items(canvas, "ground");
    ASSERT_EQ(ground.size(), 3u);
    EXPECT_EQ(ground[0]->kind, ItemKind::Rectangle);
    // The strip is 60 px high and spans the full width: 500 - 60 = 440.
    EXPECT_EQ(ground[0]->coords, (QList<QPointF>{{0, 440}, {800, 500}}));
    EXPECT_EQ(ground[0]->fill, QColor("#0a1628"));
    EXPECT_EQ(ground[1]->kind, ItemKind::Line);
    EXPECT_EQ(ground[1]->dash, (QList<qreal>{8, 4}));
    EXPECT_EQ(ground[2]->text, QStringLiteral("DANGER"));
    // The label is anchored 10 px in from the right edge and 10 px below the top of the strip.
    EXPECT_EQ(ground[2]->coords.at(0), QPointF(790, 450));
}

TEST(CascadeScenery, TargetWordInItsCloudWithThreePieces)
{
    Canvas canvas;
    canvas.resize(800, 600);
    CascadeScenery scenery(canvas, make_cloud_image());
    struct Case {
        const char* typed;
        // Expected text split: letters already typed, the next letter, then the rest. Empty parts
        // produce no item, so both an untouched word and one with a single letter left give two
        // pieces.
        std::vector<std::pair<QString, QColor>> pieces;
    };
    const Case cases[] = {
        {"",
         {{QStringLiteral("m"), QColor(QStringLiteral("#c084fc"))},
          {QStringLiteral("aison"), QColor(QStringLiteral("#1a1a2e"))}}},
        {"mai",
         {{QStringLiteral("mai"), QColor(QStringLiteral("#6a8a9a"))},
          {QStringLiteral("s"), QColor(QStringLiteral("#c084fc"))},
          {QStringLiteral("on"), QColor(QStringLiteral("#1a1a2e"))}}},
        {"maiso",
         {{QStringLiteral("maiso"), QColor(QStringLiteral("#6a8a9a"))},
          {QStringLiteral("n"), QColor(QStringLiteral("#c084fc"))}}},
    };
    for (const Case& c : cases) {
        canvas.delete_all();
        const FallingWord w = word("maison", c.typed, 200);
        scenery.draw_word(w, true);
        const auto drawn = items(canvas, "word");
        // The extra item is the cloud picture, which must come first so that the text lies on top
        // of it.
        ASSERT_EQ(drawn.size(), c.pieces.size() + 1) << c.typed;
        EXPECT_EQ(drawn[0]->kind, ItemKind::Image);
        EXPECT_EQ(drawn[0]->image.size(), QSize(w.cloud_w, w.cloud_h));
        EXPECT_EQ(drawn[0]->coords.at(0), QPointF(100, 200));
        // Starts below any x on the canvas so the first piece passes; each later piece must then
        // begin strictly to the right of the one before.
        double last_x = -1;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(drawn[i + 1]->text, c.pieces[i].first);
            EXPECT_EQ(drawn[i + 1]->fill, c.pieces[i].second);
            EXPECT_EQ(drawn[i + 1]->coords.at(0).y(), 200 + int(w.cloud_h * 0.58));
            EXPECT_GT(drawn[i + 1]->coords.at(0).x(), last_x);
            last_x = drawn[i + 1]->coords.at(0).x();
        }
    }
    // One cached picture per cloud size.
    EXPECT_EQ(scenery.cloud_cache_size(), 1);
}

TEST(CascadeScenery, OtherWordsAsTextInTheirDangerColour)
{
    Canvas canvas;
    canvas.resize(800, 600);
    CascadeScenery scenery(canvas, make_cloud_image());
    // At y = 450 the fraction is 390 / 480 = 0.8125, past the 0.8 limit, hence the red expected on
    // the untyped part.
    scenery.draw_word(word("maison", "ma", 450), false);
    const auto drawn = items(canvas, "word");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->text, QStringLiteral("ma"));
    EXPECT_EQ(drawn[0]->fill, QColor("#333344"));
    EXPECT_EQ(drawn[0]->coords.at(0), QPointF(100, 450 + 35));
    EXPECT_EQ(drawn[1]->text, QStringLiteral("ison"));
    EXPECT_EQ(drawn[1]->fill, QColor("#e94560"));
    // The advance per letter is truncated before multiplying: int(9.1) = 9, so two typed letters
    // put the rest at x = 118.
    EXPECT_EQ(drawn[1]->coords.at(0).x(), 100 + 2 * int(14 * 0.65));
}

TEST(CascadeScenery, WithoutAPictureTheCloudIsDrawnAsOvals)
{
    Canvas canvas;
    canvas.resize(800, 600);
    CascadeScenery scenery(canvas, QImage());
    EXPECT_FALSE(scenery.has_cloud_picture());
    EXPECT_TRUE(scenery.cloud_photo(100, 50).isNull());
    scenery.draw_word(word("chat", "", 100), true);
    int ovals = 0;
    for (const CanvasItem* it : items(canvas, "word"))
        ovals += it->kind == ItemKind::Oval;
    EXPECT_EQ(ovals, 12);  // six rims, six fills
    // A tiny box skips the ellipses whose radius truncates to 0.
    canvas.delete_all();
    scenery.draw_cloud_canvas(0, 0, 3, 2);
    EXPECT_EQ(canvas.item_count(), 0);
}

TEST(CascadeScenery, SnowflakeBranchesAndCentre)
{
    Canvas canvas;
    CascadeScenery scenery(canvas, QImage());
    // Sizes below 1 draw nothing at all, not even the centre.
    scenery.draw_snowflake(50, 50, 0, 1.0, 0);
    scenery.draw_snowflake(50, 50, 0.9, 1.0, 0);
    EXPECT_EQ(canvas.item_count(), 0);
    scenery.draw_snowflake(50, 50, 10, 1.0, 0);
    const auto drawn = items(canvas, "particle");
    // Six branches of three items each, plus one for the centre, make 19.
    ASSERT_EQ(drawn.size(), 6u * 3 + 1);
    EXPECT_EQ(drawn[0]->fill, QColor("#ffffff"));  // v = 255 at full brightness
    EXPECT_EQ(drawn[0]->width, 2);
    // With a rotation of 0 the first branch points along +x, so its tip is at 50 + 10.
    EXPECT_EQ(drawn[0]->coords.at(1), QPointF(60, 50));
    canvas.delete_all();
    scenery.draw_snowflake(50, 50, 10, 0.0, 0);
    // Zero brightness lowers red and green to 200 but leaves blue at 255, so a faint flake turns
    // bluish instead of black.
    EXPECT_EQ(canvas.item(canvas.find_all().front())->fill, QColor("#c8c8ff"));
}
