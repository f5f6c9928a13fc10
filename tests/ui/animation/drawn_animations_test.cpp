/*
 * Runs the five drawn animations frame by frame on a bare canvas, without timers or a window, and
 * compares the items they leave there with expected shapes, colours and positions. Frames<A> does
 * the stepping: to(t) draws up to frame t, then items() or with_fill() reads what the animation's
 * tag holds. Each step replaces the items of the frame before, so item pointers must be fetched
 * again after every to(). Several tests pick items by index and so also fix the drawing order.
 * Exact positions are expected where a formula gives them, and ranges where values are drawn at
 * random.
 */
#include "ui/animation/drawn_animations.h"

#include "ui/widgets/canvas.h"

#include <QtMath>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace clavora {
namespace {

// Both sizes divide evenly wherever the tests use integer division: W / 2 is 500, W / 4 is 250, H
// / 2 is 350 and H / 5 is 140. With other sizes, check that no remainder is lost.
constexpr int W = 1000;
constexpr int H = 700;

// Steps an animation on a bare canvas up to and including frame t.
template <class A>
struct Frames {
    Canvas canvas;
    A anim{W, H, 11};
    // counter() is the number of frames drawn, so frame t has been drawn once it reaches t + 1;
    // to(0) draws exactly one. There is no way back: a smaller t than before does nothing, so
    // calls on one run must go upwards.
    void to(int t)
    {
        while (anim.counter() <= t)
            anim.step(canvas);
    }
    // The pointers belong to the canvas and hold only until the next step. The order is that of
    // find_withtag(), which the tests treat as drawing order.
    std::vector<const CanvasItem*> items()
    {
        std::vector<const CanvasItem*> out;
        for (ItemId id : canvas.find_withtag(anim.tag()))
            out.push_back(canvas.item(id));
        return out;
    }
    std::vector<const CanvasItem*> with_fill(const char* colour)
    {
        std::vector<const CanvasItem*> out;
        for (const CanvasItem* it : items())
            if (it->fill == QColor(QLatin1String(colour)))
                out.push_back(it);
        return out;
    }
};

// Normalising makes the result independent of which two opposite corners the item stores. The item
// needs at least two points, so text items must not be passed.
QRectF box(const CanvasItem* it)
{
    return QRectF(it->coords.at(0), it->coords.at(1)).normalized();
}

TEST(DrawnAnimations, KeysTagsDelaysAndFrameCounts)
{
    const struct {
        const char* key;
        const char* tag;
        int delay;
        int frames;
    } table[] = {
        {"Feu d'artifice", "particle", 33, 300}, {"Fleur qui s'ouvre", "flower", 25, 101},
        {"Chat amoureux", "cat", 40, 250},       {"Tortue applaudit", "turtle", 40, 200},
        {"Étoiles filantes", "star", 33, 200},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.key);
        auto anim = make_drawn_animation(QString::fromUtf8(row.key), W, H, 1);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->tag(), QLatin1String(row.tag));
        EXPECT_EQ(anim->step_delay_ms(), row.delay);
        Canvas canvas;
        canvas.create_text(10, 10, QStringLiteral("message"));  // untagged: never deleted
        // Starts at 1 because the step that returns false also draws a frame, yet does not enter
        // the loop body. The flower returns true 100 times and then false, which makes 101.
        int steps = 1;
        while (anim->step(canvas))
            ++steps;
        EXPECT_EQ(steps, row.frames);
        EXPECT_EQ(anim->counter(), row.frames);
        EXPECT_EQ(canvas.find_withtag(1).size(), 1u);
        EXPECT_EQ(canvas.item(1)->text, QStringLiteral("message"));
    }
    // Keys are matched against the French names; any other name gives null, which lets a caller
    // choose its own fallback.
    EXPECT_EQ(make_drawn_animation(QStringLiteral("Fireworks"), W, H, 1), nullptr);
}

// ---------------------------------------------------------------------------
// Fireworks

TEST(Fireworks, RadiusShrinksWithLifeNeverBelowOne)
{
    // The pairs 50/49 and 34/33 sit on either side of each change of size. The values agree with
    // life * 3 / 50 rounded down and held at 1 or more: 49 gives 2.94, so 2, and 10 gives 0.6,
    // raised to 1.
    const std::map<int, int> table = {{55, 3}, {50, 3}, {49, 2}, {34, 2}, {33, 1}, {10, 1}, {1, 1}};
    for (const auto& [life, radius] : table)
        EXPECT_EQ(Fireworks::radius_for(life), radius) << life;
}

TEST(Fireworks, BurstsEveryThirtyTicksAndParticlesFollowTheirMotion)
{
    Frames<Fireworks> run;
    run.to(0);
    // Copied on purpose: the next step changes the particles, and the comparison below needs their
    // earlier state.
    const auto first = run.anim.particles();
    ASSERT_GE(first.size(), 28u);
    ASSERT_LE(first.size(), 40u);
    // One burst: one colour, every particle one step away from a centre inside the ranges.
    const Fireworks::Particle& p0 = first.front();  // angle 0: straight to the right
    // Works back to the centre of the burst. The particle has moved once by its starting velocity,
    // and only then was vx multiplied by 0.97, so vx / 0.97 is the distance covered: a vx of 3.88
    // means it moved 4 px. At angle 0 it has not moved vertically.
    const double x0 = p0.x - p0.vx / 0.97, y0 = p0.y;
    EXPECT_GE(x0, W / 4 - 1e-9);
    EXPECT_LE(x0, 3 * W / 4 + 1e-9);
    EXPECT_GE(y0, H / 5);
    EXPECT_LE(y0, H / 2);
    for (std::size_t k = 0; k < first.size(); ++k) {
        const auto& p = first[k];
        EXPECT_EQ(p.colour, p0.colour);
        const double speed = std::hypot(p.x - x0, p.y - y0);
        EXPECT_GE(speed, 2.5 - 1e-9);
        EXPECT_LE(speed, 6.0 + 1e-9);
        const double angle = std::atan2(p.y - y0, p.x - x0);
        // Particles are spread evenly over the circle, but atan2() answers between -pi and pi.
        // With 28 particles, number 21 stands at 3 pi / 2 and atan2() gives -pi / 2;
        // std::remainder() turns the difference of -2 pi into 0.
        EXPECT_NEAR(std::remainder(angle - 2 * M_PI * double(k) / double(first.size()), 2 * M_PI), 0, 1e-9);
        // One tick has already been taken off, so lives start between 30 and 55.
        EXPECT_GE(p.life, 29);
        EXPECT_LE(p.life, 54);
    }

    // One more tick: position += velocity, then gravity and drag, life - 1.
    run.to(1);
    const auto& second = run.anim.particles();
    // Nothing can die on this tick, as the shortest life left is 29. The sizes therefore match,
    // and index k is the same particle in both lists.
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_DOUBLE_EQ(second[k].x, first[k].x + first[k].vx);
        EXPECT_DOUBLE_EQ(second[k].y, first[k].y + first[k].vy);
        EXPECT_DOUBLE_EQ(second[k].vy, first[k].vy + 0.18);
        EXPECT_DOUBLE_EQ(second[k].vx, first[k].vx * 0.97);
        EXPECT_EQ(second[k].life, first[k].life - 1);
    }
    // Each live particle is one disc, in its colour, without outline.
    const auto discs = run.items();
    ASSERT_EQ(discs.size(), second.size());
    for (std::size_t k = 0; k < discs.size(); ++k) {
        // The radius follows from the life after this tick's decrement, so a particle is moved and
        // aged before it is drawn.
        const int r = Fireworks::radius_for(second[k].life);
        EXPECT_EQ(discs[k]->kind, ItemKind::Oval);
        EXPECT_EQ(box(discs[k]), QRectF(second[k].x - r, second[k].y - r, 2 * r, 2 * r));
        EXPECT_EQ(discs[k]->fill, second[k].colour);
        EXPECT_FALSE(discs[k]->outline.isValid());
    }

    // By tick 29 the first burst is still alive in part; tick 30 adds a second one.
    run.to(29);
    const std::size_t before = run.anim.particles().size();
    run.to(30);
    // A burst adds at least 28 particles, far more than the few of the first burst likely to run
    // out on this same tick, so the total rises.
    EXPECT_GT(run.anim.particles().size(), before);
    // Every particle is gone 55 ticks after its burst: at tick 59 only the second burst is left.
    run.to(59);
    EXPECT_LE(run.anim.particles().size(), 40u);
    for (const auto& p : run.anim.particles())
        EXPECT_GT(p.life, 0);
}

// ---------------------------------------------------------------------------
// Opening flower

TEST(OpeningFlower, PartsAppearAndGrowOnTheirFrames)
{
    const double cx = W / 2, cy = H / 2 + 20;
    struct Row {
        int t;
        int stem;  // length
        int leaves, petals, hearts;
    };
    // The rows stand on both sides of each start: leaves at 26, petals at 41, heart at 71. The
    // stem grows 2.4 px a frame, rounded down, up to 120: frame 26 gives 62.4, so 62, and frame 41
    // gives 98.4, so 98.
    const Row rows[] = {{0, 0, 0, 0, 0},    {25, 60, 0, 0, 0},  {26, 62, 2, 0, 0},
                        {40, 96, 2, 0, 0},  {41, 98, 2, 8, 0},  {60, 120, 2, 8, 0},
                        {70, 120, 2, 8, 0}, {71, 120, 2, 8, 1}, {100, 120, 2, 8, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        Frames<OpeningFlower> run;
        run.to(row.t);
        const auto stem = run.with_fill("#4ecca3");
        ASSERT_GE(stem.size(), 1u);
        EXPECT_EQ(stem.front()->kind, ItemKind::Line);
        EXPECT_EQ(stem.front()->coords, (QList<QPointF>{{cx, cy + row.stem}, {cx, cy}}));
        EXPECT_EQ(stem.front()->width, 4);
        EXPECT_EQ(run.with_fill("#2ecc71").size(), std::size_t(row.leaves));
        EXPECT_EQ(run.with_fill("#ffee55").size(), std::size_t(row.hearts));
        // The petals come in several colours and cannot be counted by one fill, so the total
        // checks them. The stem counts as one item even on frame 0, when its length is 0.
        EXPECT_EQ(run.items().size(), 1u + row.leaves + row.petals + row.hearts);
    }
}

TEST(OpeningFlower, FullSizeLeavesPetalsAndHeart)
{
    const double cx = W / 2, cy = H / 2 + 20;
    Frames<OpeningFlower> run;
    run.to(65);  // leaves at full size
    auto leaves = run.with_fill("#2ecc71");
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(box(leaves[0]), QRectF(QPointF(cx - 20, cy + 40), QPointF(cx, cy + 50)));
    EXPECT_EQ(box(leaves[1]), QRectF(QPointF(cx, cy + 40), QPointF(cx + 50, cy + 50)));

    run.to(100);
    // Petal 0 points right: from the centre to 70 px, 28 px wide; petal 2 points down.
    const auto items = run.items();
    ASSERT_EQ(items.size(), 12u);  // stem, 8 petals, heart, 2 leaves (in that order)
    EXPECT_EQ(items[1]->fill, QColor(QStringLiteral("#ff6b9d")));
    // The oval surrounds the 70 px petal line with 14 px on every side, so it begins 14 px behind
    // the centre and is 98 px long.
    EXPECT_EQ(box(items[1]), QRectF(QPointF(cx - 14, cy - 14), QPointF(cx + 70 + 14, cy + 14)));
    EXPECT_EQ(items[3]->fill, QColor(QStringLiteral("#ff6b6b")));
    // Eight petals stand 45 degrees apart, so petal 2 is at 90 degrees. Its cosine is not exactly
    // 0 in floating point, hence a tolerance here and an exact comparison for petal 0.
    EXPECT_NEAR(box(items[3]).bottom(), cy + 70 + 14, 1e-9);
    EXPECT_NEAR(box(items[3]).left(), cx - 14, 1e-9);
    EXPECT_EQ(items[8]->fill, QColor(QStringLiteral("#ff99cc")));
    for (int k = 1; k <= 8; ++k)
        EXPECT_FALSE(items[std::size_t(k)]->outline.isValid());
    EXPECT_EQ(box(items[9]), QRectF(cx - 22, cy - 22, 44, 44));
    EXPECT_EQ(items[9]->fill, QColor(QStringLiteral("#ffee55")));
}

// ---------------------------------------------------------------------------
// Cat in love

TEST(CatInLove, BlinksThreeFramesInTwenty)
{
    for (int t = 0; t < 60; ++t) {
        const bool blink = t % 20 < 3;
        EXPECT_EQ(CatInLove::blinks(t), blink) << t;
        Frames<CatInLove> run;
        run.to(t);
        const auto lids = run.with_fill("#333333");
        EXPECT_EQ(lids.size(), blink ? 2u : 0u) << t;
        // An open eye is a small heart with one filled arc. Rising hearts may use arcs too, so
        // only those starting at the height of the eyes, H / 2 - 65 = 285, are counted.
        int eye_arcs = 0;
        for (const CanvasItem* it : run.items())
            if (it->kind == ItemKind::Arc && it->coords.at(0).y() == H / 2 - 65)
                ++eye_arcs;
        EXPECT_EQ(eye_arcs, blink ? 0 : 2) << t;
    }
}

TEST(CatInLove, BodyHeartsAndTailOfAFrame)
{
    const double cx = W / 2, cy = H / 2;
    Frames<CatInLove> run;
    // Frame 10 lies outside the blink (10 % 20 is not below 3), so the heart eyes are on the
    // canvas. Another frame would need new numbers for the tail and the rising hearts below.
    run.to(10);
    const auto items = run.items();
    EXPECT_EQ(box(items[0]), QRectF(QPointF(cx - 55, cy - 30), QPointF(cx + 55, cy + 60)));
    EXPECT_EQ(items[0]->fill, QColor(QStringLiteral("#f5c842")));
    EXPECT_EQ(items[0]->outline, QColor(QStringLiteral("#e0a800")));
    EXPECT_EQ(items[0]->width, 2);
    // Eye hearts at (cx - 18, cy - 65) and (cx + 8, cy - 65).
    const auto reds = run.with_fill("#e94560");
    ASSERT_GE(reds.size(), 4u);
    EXPECT_EQ(box(reds[0]), QRectF(QPointF(cx - 18, cy - 65), QPointF(cx + 4, cy - 49)));
    EXPECT_EQ(reds[0]->start, 0);
    EXPECT_EQ(reds[0]->extent, 180);
    EXPECT_EQ(reds[1]->coords, (QList<QPointF>{{cx - 18, cy - 57}, {cx - 7, cy - 43}, {cx + 4, cy - 57}}));
    // The mouth: an arc line 200 + 140 degrees.
    bool mouth = false;
    // The arc style sets the mouth apart from the filled arcs of the hearts.
    for (const CanvasItem* it : run.items())
        if (it->kind == ItemKind::Arc && it->style == ArcStyle::Arc) {
            mouth = true;
            EXPECT_EQ(box(it), QRectF(QPointF(cx - 12, cy - 48), QPointF(cx + 12, cy - 36)));
            EXPECT_EQ(it->start, 200);
            EXPECT_EQ(it->extent, 140);
        }
    EXPECT_TRUE(mouth);
    // The tail is drawn last.
    const CanvasItem* tail = items.back();
    EXPECT_EQ(tail->width, 8);
    // The tip sways with a sine that stands at 1.2 on this frame: 20 * 0.932 is 18.6, cut to 18,
    // so the tip is at x = 573 while the root stays at 555.
    EXPECT_EQ(tail->coords, (QList<QPointF>{{cx + 55, cy + 40}, {cx + 55 + int(20 * std::sin(1.2)), cy - 10}}));

    // Rising hearts at t = 10: h = 10, 50, 30, 70, all between 0 and 75; their pentagons.
    std::vector<const CanvasItem*> pentagons;
    // Eye hearts are closed by a triangle and rising hearts by a pentagon, so the number of points
    // tells them apart.
    for (const CanvasItem* it : items)
        if (it->kind == ItemKind::Polygon && it->coords.size() == 5)
            pentagons.push_back(it);
    ASSERT_EQ(pentagons.size(), 4u);
    const int ox[] = {-80, 80, -40, 40}, oy[] = {-120, -130, -155, -145}, phase[] = {0, 40, 20, 60};
    // For heart 0: h is 10, hx is 420 + 10 * sin(0.5) = 424.79 and hy is 230 - 8 = 222. The pulse
    // gives 14 * 1.273 = 17.8, so r is 17; the left corner is at x = 407.79 and the tip lies 22 px
    // below hy.
    for (int i = 0; i < 4; ++i) {
        const int h = (10 + phase[i]) % 80;
        const double hx = cx + ox[i] + 10 * std::sin(0.5 + i);
        const double hy = cy + oy[i] - 0.8 * h;
        const int r = int(14 * (1 + 0.3 * std::sin(2.0 + i)));
        EXPECT_EQ(pentagons[std::size_t(i)]->coords.at(0), QPointF(hx - r, hy)) << i;
        EXPECT_EQ(pentagons[std::size_t(i)]->coords.at(3), QPointF(hx, hy + int(1.3 * r))) << i;
    }
    // At t = 0 the first heart (h = 0) is not drawn; at t = 5 it is, and it no longer sparkles.
    Frames<CatInLove> at0;
    at0.to(0);
    int n = 0;
    for (const CanvasItem* it : at0.items())
        n += it->kind == ItemKind::Polygon && it->coords.size() == 5;
    // At frame 0 the heights are just the phases 0, 40, 20 and 60. The lower bound is exclusive,
    // which leaves out the first heart and no other.
    EXPECT_EQ(n, 3);
}

// ---------------------------------------------------------------------------
// Applauding turtle

TEST(ApplaudingTurtle, BouncesAndClapsWithSparks)
{
    // The frames cover both poses: sin(0.25 * t) is positive for 1 and 6, so the arms are open,
    // and zero or negative for 0, 13, 20 and 40, so they clap.
    for (int t : {0, 1, 6, 13, 20, 40}) {
        SCOPED_TRACE(t);
        Frames<ApplaudingTurtle> run;
        run.to(t);
        const int cx = W / 2;
        // The absolute value makes the turtle bounce upwards only, from a resting height of 380.
        // At frame 6, 8 * sin(1.08) is 7.06, cut to 7, so the centre is at 373.
        const int cy = H / 2 + 30 - int(8 * std::abs(std::sin(0.18 * t)));
        EXPECT_EQ(ApplaudingTurtle::centre_y(H, t), cy);
        const auto items = run.items();
        EXPECT_EQ(box(items[0]), QRectF(QPointF(cx - 60, cy - 35), QPointF(cx + 60, cy + 35)));
        EXPECT_EQ(items[0]->width, 3);
        const bool open = std::sin(0.25 * t) > 0;
        const auto sparks = run.with_fill("#f5a623");
        EXPECT_EQ(sparks.size(), open ? 0u : 4u);
        // Only ranges are checked, as the sparks vary. Canvas y grows downwards, so the negative
        // difference means that each spark points up, by 4 to 12 px.
        for (const CanvasItem* s : sparks) {
            const QPointF a = s->coords.at(0), b = s->coords.at(1);
            EXPECT_GE(a.x(), cx - 5);
            EXPECT_LE(a.x(), cx + 5);
            EXPECT_GE(a.y(), cy + 10);
            EXPECT_LE(a.y(), cy + 20);
            EXPECT_GE(b.y() - a.y(), -12);
            EXPECT_LE(b.y() - a.y(), -4);
        }
        // Arms: open at +-90..55, clapping at +-70..35.
        const double arm_left = open ? cx - 90 : cx - 70;
        // The arm is looked for by its exact box and not by index, since the number of items
        // before it may differ between the two poses.
        bool found = false;
        for (const CanvasItem* it : items)
            if (it->kind == ItemKind::Oval && box(it) == QRectF(QPointF(arm_left, cy), QPointF(arm_left + 35, cy + 28)))
                found = true;
        EXPECT_TRUE(found);
        // The three notes, in order, each on its own wave.
        std::vector<const CanvasItem*> notes;
        for (const CanvasItem* it : items)
            if (it->kind == ItemKind::Text)
                notes.push_back(it);
        ASSERT_EQ(notes.size(), 3u);
        const QString glyphs[] = {QStringLiteral("♩"), QStringLiteral("♪"), QStringLiteral("♫")};
        // The notes stand 100 px apart and each runs 1 radian ahead of the one before. At frame 0
        // the first is at y = 300 and the second at 300 + int(16.8) = 316.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(notes[std::size_t(i)]->text, glyphs[i]);
            EXPECT_EQ(notes[std::size_t(i)]->coords.front(),
                      QPointF(cx - 100 + 100 * i, cy - 80 + int(20 * std::sin(0.1 * t + i))));
            EXPECT_EQ(notes[std::size_t(i)]->font.pointSize(), 20);
        }
    }
}

// ---------------------------------------------------------------------------
// Shooting stars

TEST(ShootingStars, ANewStarEveryEightFramesEachWithItsTrailAndFiveTwinkles)
{
    Frames<ShootingStars> run;
    for (int t = 0; t < 40; ++t) {
        run.to(t);
        const auto& stars = run.anim.stars();
        EXPECT_GE(stars.size(), 1u);
        // Stars are born on frames 0, 8, 16 and so on, which allows at most 5 by frame 39. It is
        // an upper bound because stars can also leave the list.
        EXPECT_LE(stars.size(), std::size_t(t / 8 + 1)) << t;
        const auto items = run.items();
        ASSERT_EQ(items.size(), 2 * stars.size() + 5) << t;
        for (std::size_t k = 0; k < stars.size(); ++k) {
            const auto& s = stars[k];
            const CanvasItem* trail = items[2 * k];
            EXPECT_EQ(trail->kind, ItemKind::Line);
            // The trail reaches back along the path: s.length px to the left, and up or down by
            // the slope vy / vx. With a length of 60, vx 10 and vy 5, it starts 60 px left and 30
            // px above.
            EXPECT_EQ(trail->coords, (QList<QPointF>{{s.x - s.length, s.y - s.vy * s.length / s.vx}, {s.x, s.y}}));
            EXPECT_EQ(trail->fill, s.colour);
            const CanvasItem* head = items[2 * k + 1];
            EXPECT_EQ(box(head), QRectF(s.x - 4, s.y - 4, 8, 8));
            EXPECT_EQ(head->fill, QColor(Qt::white));
            EXPECT_EQ(head->outline, s.colour);
        }
        // The five twinkles come after all the stars' pairs. Their places and sizes vary, so only
        // limits are checked.
        for (std::size_t k = 2 * stars.size(); k < items.size(); ++k) {
            const QRectF b = box(items[k]);
            EXPECT_GE(b.width(), 2);
            EXPECT_LE(b.width(), 6);
            EXPECT_GE(b.center().y(), 50);
        }
    }
}

TEST(ShootingStars, AStarBeyondTheRightEdgeIsDroppedWithLifeLeft)
{
    Canvas canvas;
    ShootingStars anim(60, 300, 5);  // narrow: a star crosses W + 100 within 40 frames
    bool dropped_early = false;
    while (anim.counter() < 50) {  // no star has run out of life yet
        anim.step(canvas);
        for (const auto& s : anim.stars()) {
            EXPECT_LT(s.x, 60 + 100);
            EXPECT_GT(s.life, 0);
        }
        // The frame just drawn is counter() - 1, so this is the number of stars born so far: after
        // 50 steps, 49 / 8 + 1 = 7. A shorter list means that a star was dropped, and not for lack
        // of life, as none runs out this early.
        const std::size_t born = std::size_t((anim.counter() - 1) / 8 + 1);
        if (anim.stars().size() < born)
            dropped_early = true;
    }
    EXPECT_TRUE(dropped_early);
}

}  // namespace
}  // namespace clavora
