/*
 * Builds a drawn animation from its key and draws it one frame per step(), which clears the
 * previous frame, calls the subclass's draw_frame_() with the counter and moves the counter on.
 * The fireworks and the shooting stars move lists of particles kept from one frame to the next, so
 * their frames only come out right when stepped in order from 0. The flower depends on the frame
 * number alone, while the cat and the turtle compute their poses from it and take just some
 * colours or sparks from the generator. That generator is one seeded sequence per animation:
 * adding, removing or reordering a draw changes what a given seed shows afterwards.
 */
#include "ui/animation/drawn_animations.h"

#include "ui/widgets/canvas.h"
#include "ui/widgets/palette.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace clavora {

namespace {

constexpr double PI = std::numbers::pi;

QColor hex(ColorName colour)
{
    return to_qcolor(colour);
}

// A disc of radius r centred at (x, y).
ShapeOptions disc(const QColor& fill, const QColor& outline, const QString& tag)
{
    // Only the style is set here; the caller gives the position and radius through the bounding
    // box, x - r to x + r.
    return ShapeOptions{.fill = fill, .outline = outline, .tags = {tag}};
}

}  // namespace

bool DrawnAnimation::step(Canvas& canvas)
{
    // Without this the frames would pile up. Items that do not carry this tag, such as the
    // overlay's message, stay.
    canvas.delete_tag(tag());
    draw_frame_(canvas, t_);
    ++t_;
    // Tested after the increment: with 300 frames, the call that draws frame 299 returns false.
    // Nothing is deleted then, so the last frame stays on the canvas.
    return t_ < frame_count();
}

std::unique_ptr<DrawnAnimation> make_drawn_animation(const QString& key, int width, int height, std::uint32_t seed)
{
    // The match is exact, accents and case included. An unknown key ends in null, on which the
    // overlay's drawn_step_() does nothing.
    if (key == u"Feu d'artifice")
        return std::make_unique<Fireworks>(width, height, seed);
    if (key == u"Fleur qui s'ouvre")
        return std::make_unique<OpeningFlower>(width, height, seed);
    if (key == u"Chat amoureux")
        return std::make_unique<CatInLove>(width, height, seed);
    if (key == u"Tortue applaudit")
        return std::make_unique<ApplaudingTurtle>(width, height, seed);
    if (key == u"Étoiles filantes")
        return std::make_unique<ShootingStars>(width, height, seed);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Fireworks

int Fireworks::radius_for(int life)
{
    // Truncation makes the steps: life 50 and over gives 3, 34 to 49 gives 2 (34 / 50 * 3 = 2.04),
    // and less gives 1. The outer max keeps the radius from reaching 0 for lives under 10, where 3
    // * 0.2 = 0.6 truncates to 0.
    return std::max(1, int(3 * std::max(0.2, life / 50.0)));
}

void Fireworks::burst_()
{
    static constexpr ColorName COLOURS[] = {"firework_ruby", "firework_cyan",  "firework_mint", "firework_amber",
                                            "firework_pink", "firework_lilac", "firework_gold"};
    // Keeps the centre in the middle half of the width and the upper part of the height: on 800 x
    // 600, x is 200 to 600 and y is 120 to 300.
    const int x = rng_.randint(W / 4, 3 * W / 4);
    const int y = rng_.randint(H / 5, H / 2);
    const QColor colour = hex(rng_.choice(COLOURS));
    const int n = rng_.randint(28, 40);
    for (int k = 0; k < n; ++k) {
        // Directions are spread evenly over the circle, 10 degrees apart for 36 particles; only
        // speed and life vary, which makes the ring ragged.
        const double angle = 2 * PI * k / n;
        const double speed = rng_.uniform(2.5, 6.0);
        const int life = rng_.randint(30, 55);
        particles_.push_back({double(x), double(y), speed * std::cos(angle), speed * std::sin(angle), life, colour});
    }
}

void Fireworks::draw_frame_(Canvas& canvas, int t)
{
    // Comes before the loop, so new particles already move and lose one life in the frame of their
    // burst. The first burst is at frame 0, the last at 270.
    if (t % 30 == 0)
        burst_();
    const QString tg = tag();
    std::vector<Particle> alive;
    alive.reserve(particles_.size());
    for (Particle p : particles_) {
        p.x += p.vx;
        p.y += p.vy;
        // Gravity: y grows downwards, so the particle speeds up towards the bottom. The drag below
        // slows the horizontal speed alone.
        p.vy += 0.18;
        p.vx *= 0.97;
        p.life -= 1;
        // Life is reduced before the test, so a particle created with life 30 is drawn in 29
        // frames.
        if (p.life > 0) {
            const int r = radius_for(p.life);
            canvas.create_oval(p.x - r, p.y - r, p.x + r, p.y + r, disc(p.colour, QColor(), tg));
            alive.push_back(p);
        }
    }
    particles_ = std::move(alive);
}

// ---------------------------------------------------------------------------
// Opening flower

void OpeningFlower::draw_frame_(Canvas& canvas, int t)
{
    static constexpr ColorName PETALS[] = {"petal_rose",  "petal_apricot", "petal_coral", "petal_yellow",
                                           "petal_lilac", "petal_cyan",    "petal_mint",  "petal_pink"};
    const QString tg = tag();
    // Progress from 0 to 1: the 101 frames include t = 100, where each part has its full size.
    const double p = t / 100.0;
    const int cx = W / 2;
    const int cy = H / 2 + 20;

    // The end at the flower's centre is fixed and the other moves down, 60 pixels at t = 25 and
    // the full 120 from t = 50.
    const int s = int(120 * std::min(2 * p, 1.0));
    canvas.create_line(cx, cy + s, cx, cy, {.fill = hex("flower_stem"), .width = 4, .tags = {tg}});

    if (p > 0.4) {
        // Rescales the rest of the progress, 0.4 to 1, to 0 to 1. At t = 85, q is 0.75 and the
        // petal's reach is int(52.5) = 52.
        const double q = std::min((p - 0.4) / 0.6, 1.0);
        const int L = int(70 * q);
        const int w = int(28 * q);
        for (int k = 0; k < 8; ++k) {
            const double a = 2 * PI * k / 8;
            const double ex = cx + L * std::cos(a);
            const double ey = cy + L * std::sin(a);
            // The box around the segment from centre to tip, widened by half the petal's width.
            // Ovals are not rotated: fully open, the petal to the right is 98 by 28, while a
            // diagonal one is about 77 by 77, a circle.
            canvas.create_oval(std::min<double>(cx, ex) - w / 2, std::min<double>(cy, ey) - w / 2,
                               std::max<double>(cx, ex) + w / 2, std::max<double>(cy, ey) + w / 2,
                               disc(hex(PETALS[k]), QColor(), tg));
        }
    }
    if (p > 0.7) {
        const int r = int(22 * std::min((p - 0.7) / 0.3, 1.0));
        canvas.create_oval(cx - r, cy - r, cx + r, cy + r, disc(hex("flower_heart"), QColor(), tg));
    }
    if (p > 0.25) {
        // The leaves open between p = 0.25 and p = 0.65, so they are full size before the heart
        // appears at 0.7.
        const double m = std::min((p - 0.25) / 0.4, 1.0);
        for (int side : {-1, 1})
            canvas.create_oval(cx, cy + int(40 * m), cx + side * int(35 * m) + int(15 * m), cy + int(50 * m),
                               disc(hex("flower_leaf"), QColor(), tg));
    }
}

// ---------------------------------------------------------------------------
// Cat in love

void CatInLove::draw_frame_(Canvas& canvas, int t)
{
    const QString tg = tag();
    // Offsets are fixed pixels from the centre: the canvas size moves the cat but does not scale
    // it.
    const int cx = W / 2;
    const int cy = H / 2;
    const QColor fur = hex("cat_fur");
    const QColor fur_line = hex("cat_fur_line");
    const QColor red = hex("cat_heart");

    canvas.create_oval(cx - 55, cy - 30, cx + 55, cy + 60,
                       {.fill = fur, .outline = fur_line, .width = 2, .tags = {tg}});
    canvas.create_oval(cx - 45, cy - 100, cx + 45, cy - 20,
                       {.fill = fur, .outline = fur_line, .width = 2, .tags = {tg}});
    for (int m : {1, -1}) {  // left ear, then its mirror image
        canvas.create_polygon({{cx - m * 45.0, cy - 80.0}, {cx - m * 60.0, cy - 120.0}, {cx - m * 25.0, cy - 90.0}},
                              {.fill = fur, .outline = fur_line, .tags = {tg}});
    }
    for (int m : {1, -1}) {
        canvas.create_polygon({{cx - m * 43.0, cy - 82.0}, {cx - m * 56.0, cy - 114.0}, {cx - m * 28.0, cy - 89.0}},
                              {.fill = hex("cat_ear"), .outline = QColor(), .tags = {tg}});
    }

    if (blinks(t)) {
        const LineOptions lid{.fill = hex("cat_eyelid"), .width = 3, .tags = {tg}};
        canvas.create_line(cx - 22, cy - 65, cx - 8, cy - 58, lid);
        canvas.create_line(cx + 8, cy - 65, cx + 22, cy - 58, lid);
    } else {
        // Each eye is a heart: the upper half of an oval 16 high, whose flat side lies at ey + 8,
        // joined there by a triangle pointing down.
        for (int ex : {cx - 18, cx + 8}) {
            const int ey = cy - 65;
            canvas.create_arc(ex, ey, ex + 22, ey + 16,
                              {.start = 0, .extent = 180, .fill = red, .outline = QColor(), .tags = {tg}});
            canvas.create_polygon({{double(ex), ey + 8.0}, {ex + 11.0, ey + 22.0}, {ex + 22.0, ey + 8.0}},
                                  {.fill = red, .outline = QColor(), .tags = {tg}});
        }
    }

    canvas.create_oval(cx - 6, cy - 55, cx + 6, cy - 47, disc(hex("cat_nose"), QColor(), tg));
    const LineOptions whisker{.fill = hex("cat_whisker"), .width = 1, .tags = {tg}};
    for (int d : {-8, -1, 6}) {
        canvas.create_line(cx - 45, cy - 52 + d, cx - 10, cy - 52 + d, whisker);
        canvas.create_line(cx + 10, cy - 52 + d, cx + 45, cy - 52 + d, whisker);
    }
    // The arc from 200 to 340 degrees is the bottom of the oval, a smile.
    canvas.create_arc(
        cx - 12, cy - 48, cx + 12, cy - 36,
        {.start = 200, .extent = 140, .style = ArcStyle::Arc, .outline = hex("cat_mouth"), .width = 2, .tags = {tg}});

    struct Rising {
        int ox, oy, phase;
    };
    static constexpr Rising HEARTS[] = {{-80, -120, 0}, {80, -130, 40}, {-40, -155, 20}, {40, -145, 60}};
    static constexpr ColorName SPARKLE[] = {"sparkle_ruby", "sparkle_pink", "sparkle_rose"};
    for (int i = 0; i < 4; ++i) {
        const Rising& h0 = HEARTS[i];
        // Each heart repeats an 80-frame rise, shifted by its phase. At t = 30 the one with phase
        // 40 is at h = 70, 56 pixels up, and the one with phase 60 is at (90 % 80) = 10, 8 pixels
        // up. It is hidden for six frames per cycle, around its jump back down.
        const int h = (t + h0.phase) % 80;
        if (!(0 < h && h < 75))
            continue;
        const double hx = cx + h0.ox + 10 * std::sin(0.05 * t + i);
        const double hy = cy + h0.oy - 0.8 * h;
        // The size pulses between 9 and 18 pixels; adding i keeps the hearts from pulsing and
        // swaying together.
        const int r = int(14 * (1 + 0.3 * std::sin(0.2 * t + i)));
        // A new colour is drawn in each of the first four visible frames, so a heart flickers
        // before it turns red. Later frames take nothing from the generator.
        const QColor colour = h < 5 ? hex(rng_.choice(SPARKLE)) : red;
        const ArcOptions half{.start = 0, .extent = 180, .fill = colour, .outline = QColor(), .tags = {tg}};
        canvas.create_arc(hx - r, hy - r / 2, hx, hy + r / 2, half);
        canvas.create_arc(hx, hy - r / 2, hx + r, hy + r / 2, half);
        canvas.create_polygon(
            {{hx - r, hy}, {hx + r, hy}, {hx + r / 2, hy + r}, {hx, hy + int(1.3 * r)}, {hx - r / 2, hy + r}},
            {.fill = colour, .outline = QColor(), .tags = {tg}});
    }

    // The base is fixed and only the tip swings, up to 20 pixels each way, in about 52 frames.
    canvas.create_line(cx + 55, cy + 40, cx + 55 + int(20 * std::sin(0.12 * t)), cy - 10,
                       {.fill = fur, .width = 8, .tags = {tg}});
}

// ---------------------------------------------------------------------------
// Applauding turtle

int ApplaudingTurtle::centre_y(int H, int t)
{
    // The absolute value turns the sine into hops that never go below the resting height. With H =
    // 600 the centre is 330 at t = 0 and 323 at t = 9.
    return H / 2 + 30 - int(8 * std::abs(std::sin(0.18 * t)));
}

bool ApplaudingTurtle::arms_open(int t)
{
    // A clap cycle takes about 25 frames: closed at t = 0, open from 1 to 12, closed from 13 to
    // 25.
    return std::sin(0.25 * t) > 0;
}

void ApplaudingTurtle::draw_frame_(Canvas& canvas, int t)
{
    const QString tg = tag();
    const int cx = W / 2;
    // The other parts and the notes are placed from cy, so they all bounce together.
    const int cy = centre_y(H, t);
    const ShapeOptions skin{.fill = hex("turtle_skin"), .outline = hex("turtle_shell"), .width = 2, .tags = {tg}};
    const QColor dark = hex("turtle_outline");

    canvas.create_oval(cx - 60, cy - 35, cx + 60, cy + 35,
                       {.fill = hex("turtle_shell"), .outline = dark, .width = 3, .tags = {tg}});
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 1; ++j) {
            const double x = cx - 30 + 30 * i;
            const double y = cy - 12 + 22 * j;
            canvas.create_polygon({{x, y - 10}, {x + 12, y}, {x, y + 10}, {x - 12, y}},
                                  {.fill = hex("turtle_scute"), .outline = dark, .width = 1, .tags = {tg}});
        }
    }
    canvas.create_oval(cx - 22, cy - 58, cx + 22, cy - 28, skin);
    const ShapeOptions white{.fill = QColor(Qt::white), .tags = {tg}};
    canvas.create_oval(cx - 14, cy - 52, cx - 5, cy - 43, white);
    canvas.create_oval(cx + 5, cy - 52, cx + 14, cy - 43, white);
    const ShapeOptions pupil{.fill = hex("turtle_pupil"), .tags = {tg}};
    canvas.create_oval(cx - 11, cy - 50, cx - 7, cy - 46, pupil);
    canvas.create_oval(cx + 7, cy - 50, cx + 11, cy - 46, pupil);
    canvas.create_arc(cx - 10, cy - 40, cx + 10, cy - 30,
                      {.start = 200, .extent = 140, .style = ArcStyle::Arc, .outline = dark, .width = 2, .tags = {tg}});

    if (arms_open(t)) {
        canvas.create_oval(cx - 90, cy, cx - 55, cy + 28, skin);
        canvas.create_oval(cx + 55, cy, cx + 90, cy + 28, skin);
    } else {
        canvas.create_oval(cx - 70, cy, cx - 35, cy + 28, skin);
        canvas.create_oval(cx + 35, cy, cx + 70, cy + 28, skin);
        for (int k = 0; k < 4; ++k) {
            // One statement per draw fixes their order; C++ leaves the evaluation order of
            // function arguments open, and a seed has to give the same sparks. The last offset is
            // negative, so sparks fly upwards.
            const int a = rng_.randint(-5, 5);
            const int b = rng_.randint(10, 20);
            const int c = rng_.randint(-8, 8);
            const int d = rng_.randint(-12, -4);
            canvas.create_line(cx + a, cy + b, cx + a + c, cy + b + d,
                               {.fill = hex("turtle_clap"), .width = 2, .tags = {tg}});
        }
    }
    canvas.create_oval(cx - 15, cy + 30, cx + 15, cy + 50, skin);
    canvas.create_oval(cx - 75, cy + 10, cx - 45, cy + 38, skin);
    canvas.create_oval(cx + 45, cy + 10, cx + 75, cy + 38, skin);

    static const char16_t* const NOTES[] = {u"♩", u"♪", u"♫"};
    QFont font = QGuiApplication::font();
    font.setPointSize(20);
    for (int i = 0; i <= 2; ++i) {
        canvas.create_text(cx - 100 + 100 * i, cy - 80 + int(20 * std::sin(0.1 * t + i)), QString::fromUtf16(NOTES[i]),
                           {.fill = hex("turtle_note"), .font = font, .anchor = Anchor::Center, .tags = {tg}});
    }
}

// ---------------------------------------------------------------------------
// Shooting stars

void ShootingStars::draw_frame_(Canvas& canvas, int t)
{
    static constexpr ColorName COLOURS[] = {"star_gold", "star_cyan", "star_pink", "star_mint", "star_ruby"};
    static constexpr ColorName TWINKLES[] = {"twinkle_white", "twinkle_gold", "twinkle_cyan"};
    const QString tg = tag();
    if (t % 8 == 0) {
        Star s{};
        // randint() needs its lower bound not to exceed the upper one, so the range of y below
        // supposes a height of at least 130.
        s.x = rng_.randint(-50, W);
        s.y = rng_.randint(50, H - 80);
        s.vx = rng_.uniform(5, 12);
        s.vy = rng_.uniform(-2, 2);
        s.colour = hex(rng_.choice(COLOURS));
        s.length = rng_.randint(30, 80);
        s.life = 60;
        stars_.push_back(s);
    }
    std::vector<Star> kept;
    kept.reserve(stars_.size());
    for (Star s : stars_) {
        s.x += s.vx;
        s.y += s.vy;
        s.life -= 1;
        // The 100 extra pixels let the trail, at most 80 long, leave the right edge before the
        // star is dropped.
        if (s.life > 0 && s.x < W + 100) {
            // The tail lies back along the path: with vx = 10, vy = 1 and length 50 it is 50
            // pixels to the left and 5 higher. The speed vx is at least 5, so the division is
            // never by zero.
            canvas.create_line(s.x - s.length, s.y - s.vy * s.length / s.vx, s.x, s.y,
                               {.fill = s.colour, .width = 2, .tags = {tg}});
            canvas.create_oval(s.x - 4, s.y - 4, s.x + 4, s.y + 4, disc(QColor(Qt::white), s.colour, tg));
            kept.push_back(s);
        }
    }
    stars_ = std::move(kept);
    // Twinkles are not kept: five new ones are drawn at random places in each frame, from the same
    // generator as the stars.
    for (int k = 0; k < 5; ++k) {
        const int x = rng_.randint(0, W);
        const int y = rng_.randint(50, H);
        const int r = rng_.randint(1, 3);
        const QColor colour = hex(rng_.choice(TWINKLES));
        canvas.create_oval(x - r, y - r, x + r, y + r, disc(colour, QColor(), tg));
    }
}

}  // namespace clavora
