/*
 * Turns a caught word's frame counter and particle records into canvas items for a single frame.
 * draw_explosion() picks one painter by the word's variant; the painters read the word without
 * changing it, so movement has to happen before the call. Some effects are laid out around the
 * centre of the word's cloud from the frame number, others follow the particles' own positions.
 * Many also take a strength from effect_alpha() that scales sizes, widths or colours. Items are
 * added and never removed here, so the shared tag is the handle for clearing a frame.
 */
#include "ui/cascade/effect_painter.h"

#include "core/cascade/catch_effect.h"
#include "core/cascade/falling_word.h"
#include "ui/cascade/cascade_scenery.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/palette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace clavora {

namespace {

constexpr double PI = std::numbers::pi;
const QString TAG = QStringLiteral("particle");

// Clamped because QColor turns invalid when a component lies outside 0 to 255.
QColor grey(int g)
{
    g = std::clamp(g, 0, 255);
    return QColor(g, g, g);
}

QColor rgb(int r, int g, int b)
{
    return QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

struct Centre {
    double cx, cy;
};
// Middle of the cloud's box, whose top left corner is the word's x and y.
Centre centre(const FallingWord& w)
{
    return {double(w.x + w.cloud_w / 2), w.y + double(w.cloud_h / 2)};
}

}  // namespace

void EffectPainter::draw_explosion(const FallingWord& word)
{
    const int t = word.explode_t;
    // There is no default branch: a new EffectKind needs its own case here, or its effect draws
    // nothing.
    switch (effect_kind(word.explode_variant)) {
        case EffectKind::Neige:
            neige_(word, t);
            break;
        case EffectKind::Pluie:
            pluie_(word, t);
            break;
        case EffectKind::Eclair:
            eclair_(word, t);
            break;
        case EffectKind::Soleil:
            soleil_(word, t);
            break;
        case EffectKind::ArcEnCiel:
            arc_en_ciel_(word, t);
            break;
        case EffectKind::Avion:
            avion_(word, t);
            break;
        case EffectKind::Oiseau:
            oiseau_(word, t);
            break;
        case EffectKind::PereNoel:
            pere_noel_(word, t);
            break;
        case EffectKind::Lutin:
            lutin_(word, t);
            break;
        case EffectKind::Sapin:
            sapin_(word, t);
            break;
        case EffectKind::Cadeau:
            cadeau_(word, t);
            break;
        case EffectKind::FeuArtifice:
            feu_artifice_(word, t);
            break;
        case EffectKind::Coeur:
            coeur_(word, t);
            break;
    }
}

// Flakes shrink as well as dim, down to 60 % of their size: a size of 10 at alpha 0.5 is drawn
// with branches of 8.
void EffectPainter::neige_(const FallingWord& w, int t)
{
    const double alpha = effect_alpha(t, EffectKind::Neige);
    for (const Particle& p : w.particles)
        scenery_.draw_snowflake(p.x, p.y, int(p.size * (0.6 + 0.4 * alpha)), alpha, p.angle);
}

void EffectPainter::pluie_(const FallingWord& w, int t)
{
    const double alpha = effect_alpha(t, EffectKind::Pluie);
    // The floor of 100 keeps the drops visible to the end: alpha 1 gives (180, 180, 255), while
    // alpha 0.5 would give 90 and is held at (100, 100, 255).
    const int v = std::max(100, int(180 * alpha));
    const QColor colour = rgb(v, v, 255);
    // The streak leans along the drop's sideways speed and shortens to half its size as alpha
    // falls: size 12 at alpha 0.5 is 9 px tall.
    for (const Particle& p : w.particles)
        canvas_.create_line(p.x, p.y, p.x + 0.5 * p.vx, p.y + int(p.size * (0.5 + 0.5 * alpha)),
                            {.fill = colour, .width = 2, .tags = {TAG}});
}

void EffectPainter::eclair_(const FallingWord& w, int t)
{
    const double alpha = effect_alpha(t, EffectKind::Eclair);
    if (alpha < 0.05)
        return;
    // Frames 0 to 5 use the flash colour for the core and add the glow at the centre.
    const bool flash = t < 6;
    for (const Particle& bolt : w.particles) {
        // Bolts end one by one, each at its own life, while the effect as a whole goes on.
        if (t > bolt.life)
            continue;
        // Green runs down to 0 over the bolt's life, taking the stroke from orange to red: with a
        // life of 20, frame 5 gives 180 * 0.75 = 135.
        const int g = std::max(0, int(180 * std::max(0.0, 1.0 - double(t) / bolt.life)));
        const QList<QPointF> pts(bolt.points.begin(), bolt.points.end());
        canvas_.create_line(
            pts,
            {.fill = rgb(255, g, 0), .width = 5, .capstyle = Qt::RoundCap, .joinstyle = Qt::RoundJoin, .tags = {TAG}});
        // The thin core follows the same points and comes second, so that it lies on top of the 5
        // px stroke.
        canvas_.create_line(pts, {.fill = flash ? to_qcolor("bolt_flash") : to_qcolor("bolt_core"),
                                  .width = 1,
                                  .capstyle = Qt::RoundCap,
                                  .joinstyle = Qt::RoundJoin,
                                  .tags = {TAG}});
    }
    if (flash) {
        const auto [cx, cy] = centre(w);
        // The glow is at most 30 px in radius and shrinks with alpha.
        const int r = int(30 * alpha);
        canvas_.create_oval(cx - r, cy - r, cx + r, cy + r,
                            {.fill = to_qcolor("bolt_glow"), .outline = QColor(), .tags = {TAG}});
    }
}

void EffectPainter::soleil_(const FallingWord& w, int t)
{
    const double alpha = effect_alpha(t, EffectKind::Soleil);
    const auto [cx, cy] = centre(w);
    // The disc grows with the frame number while alpha pulls it back; the added 2 keeps a radius
    // even at alpha 0. Frame 10 at alpha 1 gives 8 + 18 + 2 = 28.
    const int rd = int((8 + 1.8 * t) * alpha) + 2;
    canvas_.create_oval(cx - rd, cy - rd, cx + rd, cy + rd,
                        {.fill = to_qcolor("sun_disc"), .outline = to_qcolor("sun_rim"), .width = 2, .tags = {TAG}});
    const double ray_w = std::max(1, int(3 * alpha));
    // Rays lengthen by 3.5 px a frame whatever the alpha, so they go on spreading while the disc
    // shrinks; frame 10 gives 45.
    const double len = int(10 + 3.5 * t);
    for (int k = 0; k < 12; ++k) {
        // Twelve rays stand 30 degrees apart, and the whole ring turns by 0.04 radians a frame.
        const double a = 2 * PI * k / 12 + 0.04 * t;
        // Leaves a gap of 3 px between the disc and the rays.
        const double r0 = rd + 3;
        canvas_.create_line(cx + r0 * std::cos(a), cy + r0 * std::sin(a), cx + (r0 + len) * std::cos(a),
                            cy + (r0 + len) * std::sin(a),
                            {.fill = to_qcolor("sun_ray"), .width = ray_w, .tags = {TAG}});
    }
}

void EffectPainter::arc_en_ciel_(const FallingWord& w, int t)
{
    static constexpr ColorName bands[] = {"rainbow_red",   "rainbow_orange", "rainbow_yellow",
                                          "rainbow_green", "rainbow_blue",   "rainbow_violet"};
    const double alpha = effect_alpha(t, EffectKind::ArcEnCiel);
    const auto [cx, cy] = centre(w);
    // Radius of the outermost band; the others follow inwards in steps of 5 px, so frame 10 gives
    // 65, 60, 55, 50, 45 and 40.
    const int R = int(20 + 4.5 * t);
    // At alpha 1 the width equals the 5 px step and the bands touch; as alpha falls, gaps open
    // between them.
    const double width = std::max(1, int(5 * alpha));
    for (int i = 0; i < 6; ++i) {
        const int r = R - 5 * i;
        // Early frames have no room for the inner bands: frame 0 has R = 20, so the radii 20, 15,
        // 10 and 5 are drawn and the blue and violet ones, at 0 and -5, are left out. From frame 2
        // on all six fit.
        if (r <= 0)
            continue;
        canvas_.create_arc(cx - r, cy - r, cx + r, cy + r,
                           {.start = 0,
                            .extent = 180,
                            .style = ArcStyle::Arc,
                            .outline = to_qcolor(bands[i]),
                            .width = width,
                            .tags = {TAG}});
    }
    // White puffs at both feet of the outer band, never smaller than 2 px in radius.
    const int fr = std::max(2, int(7 * alpha));
    for (const double fx : {cx - R, cx + R})
        canvas_.create_oval(fx - fr, cy - fr, fx + fr, cy + fr,
                            {.fill = QColor(Qt::white), .outline = QColor(), .tags = {TAG}});
}

void EffectPainter::avion_(const FallingWord& w, int t)
{
    const double alpha = effect_alpha(t, EffectKind::Avion);
    for (const Particle& p : w.particles) {
        const std::size_t n = p.points.size();
        // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty trail.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // Segments brighten towards the end of the point list, so the last points must be the
            // newest for the trail to fade behind the plane. Five points at alpha 1 give greys of
            // 0, 44, 88 and 132.
            const int g = std::max(0, int(220 * alpha * double(i) / double(n)));
            canvas_.create_line(p.points[i].x(), p.points[i].y(), p.points[i + 1].x(), p.points[i + 1].y(),
                                {.fill = grey(g), .width = 2, .tags = {TAG}});
        }
        // Multiplying the x offsets by d mirrors the plane, so the nose points the way it flies; a
        // speed of 0 counts as leftwards.
        const double d = p.vx > 0 ? 1 : -1;
        const QColor body = grey(std::max(0, int(240 * alpha)));
        const double x = p.x;
        const double y = p.y;
        canvas_.create_polygon({{x + 14 * d, y}, {x - 6 * d, y - 5}, {x - 6 * d, y + 5}},
                               {.fill = body, .outline = QColor(), .tags = {TAG}});
        canvas_.create_polygon({{x, y - 2}, {x - 9 * d, y - 9}, {x - 9 * d, y}},
                               {.fill = body, .outline = QColor(), .tags = {TAG}});
    }
}

// Uses no alpha: the birds keep their full colour as long as the effect is drawn. The wings beat
// with the particle's angle, not with the frame number.
void EffectPainter::oiseau_(const FallingWord& w, int /*t*/)
{
    for (const Particle& p : w.particles) {
        const QColor c(p.colour);
        const double x = p.x;
        const double y = p.y;
        canvas_.create_oval(x - 5, y - 3, x + 5, y + 3, {.fill = c, .outline = QColor(), .tags = {TAG}});
        // Unlike the plane, a bird with no sideways speed faces right.
        const double d = p.vx >= 0 ? 1 : -1;
        // The absolute value keeps the wing tips above the body, between 3 and 13 px.
        const double lift = std::abs(std::sin(p.angle)) * 10 + 3;
        const LineOptions o{.fill = c, .width = 2, .tags = {TAG}};
        canvas_.create_line(x - 2 * d, y, x - 12 * d, y - lift, o);
        // The front wing rises less than the rear one: a lift of 10 gives 7 here.
        canvas_.create_line(x + 2 * d, y, x + 8 * d, y - 0.7 * lift, o);
        canvas_.create_line(x - 5 * d, y + 1, x - 11 * d, y + 5, o);
    }
}

void EffectPainter::pere_noel_(const FallingWord& w, int t)
{
    const double alpha = effect_alpha(t, EffectKind::PereNoel);
    if (alpha < 0.05)
        return;
    const auto [cx, cy] = centre(w);
    // Progress of the flight, reaching 1 at frame 45; the path below is laid out for that length.
    const double p = t / 45.0;
    // Crosses 240 px, centred on the cloud, while y rises up to 30 px along half a sine wave. At
    // frame 9 progress is 0.2, which gives x = cx - 120 + 48 and y = cy - 20 - 17. The whole group
    // below is placed relative to these two values and so moves as one.
    const double x = cx - 120 + int(240 * p);
    const double y = cy - 20 + int(-30 * std::sin(PI * p));
    const QColor red = to_qcolor("santa_red"), white(Qt::white), brown = to_qcolor("reindeer");
    const QColor none;
    canvas_.create_rectangle(
        x + 10, y + 22, x + 60, y + 36,
        {.fill = to_qcolor("sleigh"), .outline = to_qcolor("sleigh_rim"), .width = 2, .tags = {TAG}});
    canvas_.create_line(x + 8, y + 36, x + 65, y + 36, {.fill = to_qcolor("sleigh_runner"), .width = 2, .tags = {TAG}});
    canvas_.create_oval(x + 20, y + 4, x + 46, y + 24, {.fill = red, .outline = none, .tags = {TAG}});
    canvas_.create_oval(x + 26, y - 6, x + 40, y + 8, {.fill = to_qcolor("skin"), .outline = none, .tags = {TAG}});
    canvas_.create_polygon({{x + 26, y - 6}, {x + 40, y - 6}, {x + 36, y - 22}}, {.fill = red, .tags = {TAG}});
    // Drawn after the hat, since this white band has to cover the hat's base at y - 6.
    canvas_.create_rectangle(x + 25, y - 8, x + 41, y - 4, {.fill = white, .outline = none, .tags = {TAG}});
    canvas_.create_oval(x + 34, y - 25, x + 40, y - 19, {.fill = white, .outline = none, .tags = {TAG}});
    canvas_.create_arc(x + 22, y + 4, x + 44, y + 18,
                       {.start = 200, .extent = 140, .fill = white, .outline = none, .tags = {TAG}});
    // Anchor of the reindeer, tied to the sleigh's position so that the rein drawn further down
    // keeps its length.
    const double rx = x - 35;
    const double ry = y + 10;
    const LineOptions limb{.fill = brown, .width = 2, .tags = {TAG}};
    canvas_.create_oval(rx - 4, ry - 4, rx + 4, ry + 4, {.fill = brown, .outline = none, .tags = {TAG}});
    canvas_.create_line(rx, ry - 4, rx - 6, ry - 14, limb);
    canvas_.create_line(rx, ry - 4, rx + 4, ry - 14, limb);
    canvas_.create_line(rx - 6, ry - 14, rx - 10, ry - 10, limb);
    canvas_.create_line(rx + 4, ry - 14, rx + 8, ry - 10, limb);
    canvas_.create_oval(rx - 3, ry, rx + 3, ry + 8, {.fill = brown, .outline = none, .tags = {TAG}});
    canvas_.create_line(rx - 3, ry + 8, rx - 5, ry + 16, limb);
    canvas_.create_line(rx + 3, ry + 8, rx + 5, ry + 16, limb);
    canvas_.create_line(rx + 4, ry, x + 10, y + 28, {.fill = brown, .width = 1, .tags = {TAG}});
    // The streaks get an extra shift of up to 60 px on top of the sleigh's own movement: the first
    // starts 80 px to the left of x and ends 20 px from it.
    for (int i = 0; i < 3; ++i) {
        const double sx = x - 80 + 30 * i + int(60 * p);
        const double sy = y - 10 + 8 * i;
        canvas_.create_line(sx, sy, sx - 15, sy + 4, {.fill = to_qcolor("sleigh_trail"), .width = 1, .tags = {TAG}});
    }
}

// No alpha here either: the figures stay at full colour, and their place and arm swing come from
// the particle alone.
void EffectPainter::lutin_(const FallingWord& w, int /*t*/)
{
    for (const Particle& p : w.particles) {
        // Whole pixels, so the many small parts keep their distances from each other.
        const double lx = int(p.x);
        const double ly = int(p.y);
        const QColor c(p.colour);
        const QColor none;
        canvas_.create_oval(lx - 6, ly + 4, lx + 6, ly + 18, {.fill = c, .outline = none, .tags = {TAG}});
        canvas_.create_oval(lx - 7, ly - 8, lx + 7, ly + 6,
                            {.fill = to_qcolor("skin"), .outline = none, .tags = {TAG}});
        canvas_.create_polygon({{lx - 7, ly - 6}, {lx + 7, ly - 6}, {lx + 2, ly - 22}}, {.fill = c, .tags = {TAG}});
        canvas_.create_rectangle(lx - 7, ly - 8, lx + 7, ly - 4,
                                 {.fill = QColor(Qt::white), .outline = none, .tags = {TAG}});
        // Height of both hands, which swing together by up to 4 px about the shoulders at ly + 8.
        const double a = ly + 8 + int(4 * std::sin(p.angle));
        const LineOptions limb{.fill = c, .width = 2, .tags = {TAG}};
        canvas_.create_line(lx - 6, ly + 8, lx - 14, a, limb);
        canvas_.create_line(lx + 6, ly + 8, lx + 14, a, limb);
        canvas_.create_line(lx - 3, ly + 18, lx - 5, ly + 28, limb);
        canvas_.create_line(lx + 3, ly + 18, lx + 5, ly + 28, limb);
    }
}

void EffectPainter::sapin_(const FallingWord& w, int t)
{
    // Alpha serves only as the end signal: the tree keeps its full colours until it drops below
    // 0.05, then disappears at once.
    if (effect_alpha(t, EffectKind::Sapin) < 0.05)
        return;
    const auto [tx, ty] = centre(w);
    canvas_.create_rectangle(tx - 4, ty + 28, tx + 4, ty + 42,
                             {.fill = to_qcolor("tree_trunk"), .outline = QColor(), .tags = {TAG}});
    const std::pair<int, int> tiers[] = {{14, 28}, {20, 18}, {26, 6}};
    for (const auto& [wd, yoff] : tiers)
        canvas_.create_polygon(
            {{tx, ty + yoff - 12}, {tx - wd, ty + yoff}, {tx + wd, ty + yoff}},
            {.fill = to_qcolor("tree_leaves"), .outline = to_qcolor("tree_outline"), .width = 1, .tags = {TAG}});
    static constexpr ColorName colours[] = {"bauble_red", "bauble_orange", "bauble_blue", "bauble_pink", "bauble_mint"};
    const std::pair<int, int> baubles[] = {{-10, 14}, {8, 14}, {-6, 24}, {10, 24}, {0, 32}, {-14, 24}, {14, 24}};
    for (int i = 0; i < 7; ++i) {
        // Each bauble is lit for 4 frames out of 8, and the 3 frame offset keeps them from
        // blinking together: at frame 0 the baubles 0, 1, 3 and 6 are lit.
        if ((t + 3 * i) % 8 >= 4)
            continue;
        const double bx = tx + baubles[i].first;
        const double by = ty + baubles[i].second;
        // Seven baubles share five colours, so the last two repeat the first two.
        canvas_.create_oval(
            bx - 4, by - 4, bx + 4, by + 4,
            {.fill = to_qcolor(colours[i % 5]), .outline = QColor(Qt::white), .width = 1, .tags = {TAG}});
    }
    // Five strokes, each from a tip at radius 12 to the notch 36 degrees further at radius 5. The
    // first angle points up, and the sine is subtracted because y grows downwards, so the first
    // tip is at (tx, ty - 16).
    for (int k = 0; k < 5; ++k) {
        const double a = PI / 2 + 2 * PI * k / 5;
        const double b = a + PI / 5;
        canvas_.create_line(tx + 12 * std::cos(a), ty - 4 - 12 * std::sin(a), tx + 5 * std::cos(b),
                            ty - 4 - 5 * std::sin(b), {.fill = to_qcolor("tree_star"), .width = 2, .tags = {TAG}});
    }
}

void EffectPainter::cadeau_(const FallingWord& w, int /*t*/)
{
    for (const Particle& p : w.particles) {
        const double gx = int(p.x);
        const double gy = int(p.y);
        // Truncated and then halved as integers, so a size of 25 gives 12 px to each side and the
        // box stays symmetrical about its centre.
        const int hw = int(p.size) / 2;
        const int hh = int(p.size2) / 2;
        canvas_.create_rectangle(gx - hw, gy - hh, gx + hw, gy + hh,
                                 {.fill = QColor(p.colour), .outline = QColor(Qt::white), .width = 1, .tags = {TAG}});
        const QColor ribbon(p.colour2);
        canvas_.create_line(gx, gy - hh, gx, gy + hh, {.fill = ribbon, .width = 2, .tags = {TAG}});
        canvas_.create_line(gx - hw, gy, gx + hw, gy, {.fill = ribbon, .width = 2, .tags = {TAG}});
        // The knot comes last to cover the crossing of the two ribbons.
        canvas_.create_oval(gx - 4, gy - 4, gx + 4, gy + 4, {.fill = ribbon, .outline = QColor(), .tags = {TAG}});
    }
}

void EffectPainter::feu_artifice_(const FallingWord& w, int t)
{
    const double alpha = effect_alpha(t, EffectKind::FeuArtifice);
    for (const Particle& p : w.particles) {
        // Sparks shrink with alpha but stay at least 1 px in radius, so they remain as dots even
        // at alpha 0.
        const int r = std::max(1, int(p.size * alpha));
        canvas_.create_oval(p.x - r, p.y - r, p.x + r, p.y + r,
                            {.fill = QColor(p.colour), .outline = QColor(), .tags = {TAG}});
    }
}

void EffectPainter::coeur_(const FallingWord& w, int t)
{
    const double alpha = effect_alpha(t, EffectKind::Coeur);
    for (const Particle& p : w.particles) {
        // Size and alpha together form one scale for the whole heart, with r = 10 px at scale 1.
        const double s = p.size * alpha;
        // Needed because the minimum radius below would otherwise keep a tiny heart on the canvas
        // at alpha 0.
        if (s < 0.1)
            continue;
        const int r = std::max(1, int(10 * s));
        const QColor c(p.colour);
        const double x = p.x;
        const double y = p.y;
        // Half of an ellipse for one lobe, the second being its mirror image. r / 2 and r / 4 are
        // integer divisions: r = 10 gives 5 and 2, with the lower tip at y + 16.
        canvas_.create_arc(x - r, y - r, x, y + r / 2,
                           {.start = 0, .extent = 180, .fill = c, .outline = QColor(), .tags = {TAG}});
        canvas_.create_arc(x, y - r, x + r, y + r / 2,
                           {.start = 0, .extent = 180, .fill = c, .outline = QColor(), .tags = {TAG}});
        canvas_.create_polygon({{x - r, y + r / 4}, {x + r, y + r / 4}, {x, y + int(1.6 * r)}},
                               {.fill = c, .outline = QColor(), .tags = {TAG}});
    }
}

}  // namespace clavora
