/*
 * Draws the scene as canvas items under three tags: ground, words and particles. The tags let the
 * game loop clear words and particles at each tick while the ground stays until draw_ground
 * replaces it. draw_word puts the target word on a cloud, a scaled picture or ovals when there is
 * none, and draws other words as bare text coloured by height. Fonts and scaled clouds are cached
 * because they are needed again at each tick.
 */
#include "ui/cascade/cascade_scenery.h"

#include "core/cascade/cascade_levels.h"
#include "core/cascade/falling_word.h"
#include "core/i18n.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/palette.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>

namespace clavora {

namespace {

// These must equal the tag strings CascadeGame::game_loop_ deletes, or old frames would pile up on
// the canvas.
const QString WORD_TAG = QStringLiteral("word");
const QString GROUND_TAG = QStringLiteral("ground");
const QString PARTICLE_TAG = QStringLiteral("particle");

// Two hex digits, clamped and zero-padded: 5 gives "05" and 300 gives "ff".
QString hex2(int v)
{
    return QStringLiteral("%1").arg(std::clamp(v, 0, 255), 2, 16, QLatin1Char('0'));
}

}  // namespace

CascadeScenery::CascadeScenery(Canvas& canvas, QImage cloud_source)
    : canvas_(canvas), cloud_source_(std::move(cloud_source))
{
}

// Makes a font on first use and keeps it by family and size. The reference points into the cache,
// so use it before asking for another font.
const QFont& CascadeScenery::bold_font_(const QString& family, int size) const
{
    const auto key = std::make_pair(family, size);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        QFont f(family);
        f.setPointSize(std::max(1, size));
        f.setBold(true);
        it = fonts_.insert(key, f);
    }
    return it.value();
}

int CascadeScenery::measure(const QString& text, const QString& family, int size) const
{
    // Rounded up so the reported width is not less than the text: 41.2 becomes 42.
    return int(std::ceil(QFontMetricsF(bold_font_(family, size)).horizontalAdvance(text)));
}

QString CascadeScenery::danger_colour(double y, int canvas_h)
{
    // The share of the way down, capped at 1. Over a 400 px fall, a word 200 px below START_Y is
    // at 0.5 and turns "near", and at 320 px (0.8) it turns "danger". The inner max avoids
    // dividing by zero or less on a very low canvas.
    const double p = std::min((y - START_Y) / std::max(canvas_h - 60 - GROUND_H, 1), 1.0);
    if (p < 0.5)
        return QString::fromLatin1(ColorName("word_safe").hex());
    if (p < 0.8)
        return QString::fromLatin1(ColorName("word_near").hex());
    return QString::fromLatin1(ColorName("word_danger").hex());
}

void CascadeScenery::draw_ground()
{
    // Removing the old items first lets this be called again on every resize. It also removes a
    // flash still showing, which shares the tag.
    canvas_.delete_tag(GROUND_TAG);
    const double W = canvas_.width();
    const double H = canvas_.height();
    canvas_.create_rectangle(0, H - GROUND_H, W, H,
                             {.fill = to_qcolor("cascade_ground"), .outline = QColor(), .tags = {GROUND_TAG}});
    canvas_.create_line(0, H - GROUND_H, W, H - GROUND_H,
                        {.fill = to_qcolor("cascade_danger"), .width = 2, .dash = {8, 4}, .tags = {GROUND_TAG}});
    canvas_.create_text(W - 10, H - 50, _("DANGER"),
                        {.fill = to_qcolor("cascade_danger"),
                         .font = ClavoraApp::default_font(9, true),
                         .anchor = Anchor::E,
                         .tags = {GROUND_TAG}});
}

// The caller owns the flash and must delete it by the returned id; the ground tag keeps it out of
// the per-tick clearing.
ItemId CascadeScenery::flash_ground()
{
    const double W = canvas_.width();
    const double H = canvas_.height();
    return canvas_.create_rectangle(0, H - GROUND_H, W, H,
                                    {.fill = to_qcolor("cascade_danger"), .outline = QColor(), .tags = {GROUND_TAG}});
}

QPixmap CascadeScenery::cloud_photo(int w, int h)
{
    // A null pixmap tells draw_word to fall back to drawn ovals.
    if (cloud_source_.isNull() || w <= 0 || h <= 0)
        return {};
    const auto key = std::make_pair(w, h);
    if (auto it = cloud_cache_.constFind(key); it != cloud_cache_.cend())
        return it.value();
    // Smooth scaling is costly, so the result is kept per exact size; a failed conversion is not
    // stored.
    const QPixmap pm = QPixmap::fromImage(cloud_source_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (pm.isNull())
        return {};
    cloud_cache_.insert(key, pm);
    return pm;
}

void CascadeScenery::draw_cloud_canvas(double x, double y, int w, int h)
{
    try {
        const double cx = x + w / 2;
        const double cy = y + h / 2;
        struct E {
            double dx, dy, rx, ry;
        };
        // Offsets from the centre and radii, as shares of the cloud's size cut to whole pixels.
        // For 110 by 55 the first ellipse sits 5 px below the centre with radii 51 and 20.
        const E ellipses[] = {
            {0, std::trunc(0.10 * h), std::trunc(0.47 * w), std::trunc(0.37 * h)},
            {-std::trunc(0.29 * w), std::trunc(0.12 * h), std::trunc(0.23 * w), std::trunc(0.29 * h)},
            {std::trunc(0.29 * w), std::trunc(0.12 * h), std::trunc(0.23 * w), std::trunc(0.29 * h)},
            {-std::trunc(0.17 * w), -std::trunc(0.07 * h), std::trunc(0.27 * w), std::trunc(0.37 * h)},
            {0, -std::trunc(0.14 * h), std::trunc(0.29 * w), std::trunc(0.41 * h)},
            {std::trunc(0.17 * w), -std::trunc(0.05 * h), std::trunc(0.25 * w), std::trunc(0.35 * h)},
        };
        // All ellipses are drawn 3 px larger in the rim colour, then all again in the body colour.
        // The second pass covers the rims inside the shape and leaves one outline; finishing them
        // one by one would leave rims across the cloud.
        for (const auto& [grow, colour] :
             {std::pair{3.0, to_qcolor("cloud_rim")}, std::pair{0.0, to_qcolor("cloud_body")}})
            for (const E& e : ellipses) {
                // On a tiny cloud a radius can be cut to 0; without this check the rim pass would
                // still draw a dot.
                if (e.rx <= 0 || e.ry <= 0)
                    continue;
                const double ex = cx + e.dx;
                const double ey = cy + e.dy;
                canvas_.create_oval(ex - e.rx - grow, ey - e.ry - grow, ex + e.rx + grow, ey + e.ry + grow,
                                    {.fill = colour, .outline = QColor(), .tags = {WORD_TAG}});
            }
    } catch (const std::exception& e) {
        std::printf("[cloud] draw error: %s\n", e.what());
        std::fflush(stdout);
    }
}

void CascadeScenery::draw_word(const FallingWord& word, bool is_target)
{
    const QFont& font = bold_font_(word.font_family, word.font_size);
    // An estimated letter width, used for words that are not the target: at size 15 it is 9 px, so
    // after 3 typed letters the rest starts 27 px in.
    const int cw = int(word.font_size * 0.65);
    const int H = canvas_.height();
    if (is_target) {
        const QPixmap pm = cloud_photo(word.cloud_w, word.cloud_h);
        if (!pm.isNull())
            canvas_.create_image(word.x, word.y, pm, {.anchor = Anchor::NW, .tags = {WORD_TAG}});
        else
            draw_cloud_canvas(word.x, word.y, word.cloud_w, word.cloud_h);
        const double ty = word.y + int(word.cloud_h * 0.58);
        const QFontMetricsF fm(font);
        const QString next = word.next_char();
        // Skipping next.size() rather than 1 keeps a character of two UTF-16 units whole.
        const QString rest = word.text.mid(word.typed.size() + next.size());
        const double typed_w = word.typed.isEmpty() ? 0 : fm.horizontalAdvance(word.typed);
        const double whole_w = fm.horizontalAdvance(word.text);
        const double next_w = next.isEmpty() ? 0 : fm.horizontalAdvance(next);
        // Centres the whole word, so the text does not shift as letters are typed. A cloud 120
        // wide and a text of 81.6 give x + 60 - 40.
        const double x0 = word.x + word.cloud_w / 2 - int(whole_w) / 2;
        if (!word.typed.isEmpty())
            canvas_.create_text(
                x0, ty, word.typed,
                {.fill = to_qcolor(TYPED_TARGET), .font = font, .anchor = Anchor::W, .tags = {WORD_TAG}});
        if (!next.isEmpty())
            canvas_.create_text(x0 + typed_w, ty, next,
                                {.fill = QColor(word.color), .font = font, .anchor = Anchor::W, .tags = {WORD_TAG}});
        if (!rest.isEmpty())
            canvas_.create_text(
                x0 + typed_w + next_w, ty, rest,
                {.fill = to_qcolor(PENDING_TARGET), .font = font, .anchor = Anchor::W, .tags = {WORD_TAG}});
        return;
    }
    const double ty = word.y + word.cloud_h / 2;
    if (!word.typed.isEmpty())
        canvas_.create_text(word.x, ty, word.typed,
                            {.fill = to_qcolor(TYPED_OTHER), .font = font, .anchor = Anchor::W, .tags = {WORD_TAG}});
    const QString rest = word.text.mid(word.typed.size());
    if (!rest.isEmpty())
        canvas_.create_text(
            word.x + double(word.typed.size()) * cw, ty, rest,
            {.fill = QColor(danger_colour(word.y, H)), .font = font, .anchor = Anchor::W, .tags = {WORD_TAG}});
}

void CascadeScenery::draw_snowflake(double x, double y, double r, double alpha, double angle_offset)
{
    if (r < 1)
        return;
    // Fading is done by colour, not transparency: alpha 1 gives 255, 0.5 gives 227 and 0 gives 200
    // for red and green, with blue kept full.
    const int v = std::clamp(int(200 + 55 * alpha), 0, 255);
    const QColor colour(QStringLiteral("#") + hex2(v) + hex2(v) + QStringLiteral("ff"));
    const double w1 = std::max(1, int(2 * alpha));
    const double w2 = std::max(1, int(1.5 * alpha));
    constexpr double PI = std::numbers::pi;
    for (int k = 0; k < 6; ++k) {
        // Six arms, 60 degrees apart, turned together by angle_offset.
        const double a = angle_offset + 2 * PI * k / 6;
        canvas_.create_line(x, y, x + r * std::cos(a), y + r * std::sin(a),
                            {.fill = colour, .width = w1, .tags = {PARTICLE_TAG}});
        // Two side branches leave each arm at 55% of its length, 45 degrees to either side. With r
        // = 10 they start 5.5 px out and are 3 px long.
        const double bx = x + 0.55 * r * std::cos(a);
        const double by = y + 0.55 * r * std::sin(a);
        for (const double b : {a - PI / 4, a + PI / 4})
            canvas_.create_line(bx, by, bx + 0.3 * r * std::cos(b), by + 0.3 * r * std::sin(b),
                                {.fill = colour, .width = w2, .tags = {PARTICLE_TAG}});
    }
    // The centre dot keeps a radius of at least 1 px, so it still shows on the smallest flakes.
    const double cr = std::max(1, int(0.15 * r));
    canvas_.create_oval(x - cr, y - cr, x + cr, y + cr, {.fill = colour, .outline = QColor(), .tags = {PARTICLE_TAG}});
}

}  // namespace clavora
