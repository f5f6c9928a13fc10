/*
 * Colours the keys of a drawn keyboard by error rate or typing time and draws the legend for the
 * scale in use. set_summary and set_mode both lead to paint_keys_, which merges the figures of a
 * key's characters in key_tile_figures, grades them in heat_level and paints the colour from
 * scale_colour. Painting and clicks look keys up in the layout named by layout_name_, so it must
 * stay the one the virtual keyboard draws. A click sends the key's merged figures out through
 * key_clicked.
 */
#include "ui/stats/key_heat_map.h"

#include "core/i18n.h"
#include "core/practice/keyboard_layouts.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/widgets/palette.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/canvas.h"

#include <QFontMetricsF>
#include <QVBoxLayout>

#include <algorithm>

namespace clavora {

namespace {

// Gives the single code point of the text, or 0 when it is empty or longer. Counting code points
// rather than QChars lets a character stored as a surrogate pair pass as one.
char32_t one_char(const QString& s)
{
    const QList<uint> u = s.toUcs4();
    return u.size() == 1 ? char32_t(u[0]) : 0;
}

// Adds one character's figures to a key's total. Means cannot simply be added, so sum_ms collects
// mean times timed presses and the caller divides: 200 ms over 30 presses and 400 ms over 10 give
// 10000 / 40 = 250 ms, not 300. On equal counts the wrong character found first stays.
void add_into(KeyFigures& total, const KeyFigures& k, double& sum_ms, std::vector<double>& medians)
{
    total.presses += k.presses;
    total.errors += k.errors;
    total.timed += k.timed;
    sum_ms += k.mean_ms * k.timed;
    if (k.timed > 0)
        medians.push_back(k.median_ms);
    if (k.top_wrong_count > total.top_wrong_count) {
        total.top_wrong = k.top_wrong;
        total.top_wrong_count = k.top_wrong_count;
    }
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

}  // namespace

KeyFigures key_tile_figures(const KeySummary& summary, const QString& label, const QString& shifted)
{
    KeyFigures total;
    total.ch = one_char(label);
    std::vector<char32_t> chars;
    for (const QString& s : {label, label.toUpper(), shifted}) {
        const char32_t c = one_char(s);
        // Doubles are left out, or their presses would count twice: a space is its own upper case.
        // Texts that are not one character drop out as well, such as the upper case of ß, which is
        // SS.
        if (c != 0 && std::find(chars.begin(), chars.end(), c) == chars.end())
            chars.push_back(c);
    }
    double sum_ms = 0;
    std::vector<double> medians;
    for (char32_t c : chars)
        if (const KeyFigures* k = summary.find(c))
            add_into(total, *k, sum_ms, medians);
    if (total.timed > 0)
        total.mean_ms = sum_ms / total.timed;
    if (!medians.empty()) {
        std::sort(medians.begin(), medians.end());
        total.median_ms = medians[medians.size() / 2];  // the characters' medians, middle one
    }
    return total;
}

// No value means there is nothing to grade, unlike 0, which is the best level. Times are graded
// from two thirds of mean_ms to twice mean_ms: a mean of 240 ms gives a scale from 160 to 480,
// where a key at 240 gets 0.25 and one at 320 gets 0.5.
std::optional<double> heat_level(const KeyFigures& key, HeatMode mode, double mean_ms)
{
    if (key.presses == 0)
        return std::nullopt;
    if (mode == HeatMode::Errors)
        return std::min(1.0, key.error_rate() / KeyHeatMap::ERROR_SCALE_TOP);
    if (key.timed == 0 || mean_ms <= 0)
        return std::nullopt;
    const double fast = mean_ms * 2.0 / 3.0;
    const double slow = mean_ms * 2.0;
    return std::clamp((key.mean_ms - fast) / (slow - fast), 0.0, 1.0);
}

// Two straight blends that meet in the middle colour at 0.5: a level of 0.25 is halfway from green
// to yellow, 0.75 halfway from yellow to red.
QColor KeyHeatMap::scale_colour(double level)
{
    const QColor green = to_qcolor("heat_low");
    const QColor yellow = to_qcolor("heat_mid");
    const QColor red = to_qcolor("heat_high");
    level = std::clamp(level, 0.0, 1.0);
    return level < 0.5 ? mix(green, yellow, level * 2) : mix(yellow, red, (level - 0.5) * 2);
}

KeyHeatMap::KeyHeatMap(QWidget* parent, ClavoraApp& app) : QWidget(parent), app_(app)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    vkb_ = new VirtualKeyboard(this, app_);
    vkb_->setAccessibleName(_("Carte des touches"));
    vkb_->setAccessibleDescription(_("Carte des touches : aucune touche mesurée"));
    vkb_->set_click_callback([this](const QString& ch) { on_click_(ch); });
    v->addWidget(vkb_, 0, Qt::AlignHCenter);
    legend_ = new Canvas(this);
    legend_->setObjectName(QStringLiteral("heat_legend"));
    legend_->setFixedSize(640, 34);
    legend_->set_background(app_.colors()["bg"]);
    v->addWidget(legend_, 0, Qt::AlignHCenter);
    layout_name_ = vkb_->layout_name();
    draw_legend_();
}

// The legend shows the scale of the mode and not the figures, so it is not redrawn here as it is
// in set_mode.
void KeyHeatMap::set_summary(const KeySummary& summary, const QString& layout_name)
{
    summary_ = summary;
    if (layout_name != vkb_->layout_name()) {
        vkb_->update_layout(layout_name);
        updateGeometry();  // another height of keyboard
    }
    layout_name_ = layout_name;
    paint_keys_();
}

void KeyHeatMap::set_mode(HeatMode mode)
{
    mode_ = mode;
    paint_keys_();
    draw_legend_();
}

QColor KeyHeatMap::key_colour(const QString& ch) const
{
    const std::optional<VirtualKeyboard::KeyItems> items = vkb_->key_items(ch);
    if (!items)
        return {};
    const CanvasItem* tile = vkb_->canvas()->item(items->tile);
    return tile ? tile->fill : QColor();
}

void KeyHeatMap::paint_keys_()
{
    // Keys without a level are skipped below, so colours left from the last summary or mode must
    // go first.
    vkb_->reset_all();
    const LayoutEntry& layout = layout_or_default(layout_name_);
    Canvas* canvas = vkb_->canvas();
    // For screen readers: how many keys have a figure, and the weakest one.
    int measured = 0;
    // Starts below the scale so that a key at level 0 can be the weakest too; on a tie the earlier
    // key in the rows stays.
    double weakest_level = -1;
    QString weakest;
    for (const KeyRow& row : layout.rows) {
        for (const KeyDef& def : row) {
            const QString label = def.label_text();
            if (one_char(label) == 0)
                continue;
            const std::optional<VirtualKeyboard::KeyItems> items = vkb_->key_items(label.toLower());
            if (!items)
                continue;
            const KeyFigures k = key_tile_figures(summary_, label.toLower(), def.shifted_text());
            const std::optional<double> level = heat_level(k, mode_, summary_.mean_ms);
            if (!level)
                continue;  // never typed: the keyboard's own colour
            ++measured;
            if (*level > weakest_level) {
                weakest_level = *level;
                weakest = label;
            }
            const QColor c = scale_colour(*level);
            canvas->set_fill(items->tile, c);
            canvas->set_outline(items->tile, c.darker(140));
            canvas->set_fill(items->label, app_.colors()["on_light"]);
        }
    }
    // The space bar, under a space.
    if (const std::optional<VirtualKeyboard::KeyItems> items = vkb_->key_items(QStringLiteral(" "))) {
        const KeyFigures k = key_tile_figures(summary_, QStringLiteral(" "), QString());
        if (const std::optional<double> level = heat_level(k, mode_, summary_.mean_ms)) {
            canvas->set_fill(items->tile, scale_colour(*level));
            canvas->set_fill(items->label, app_.colors()["on_light"]);
        }
    }
    vkb_->setAccessibleDescription(
        measured == 0 ? _("Carte des touches : aucune touche mesurée")
                      : _("Carte des touches : {count} touches mesurées, la plus faible « {key} »")
                            .replace(QStringLiteral("{count}"), QString::number(measured))
                            .replace(QStringLiteral("{key}"), weakest));
}

void KeyHeatMap::draw_legend_()
{
    legend_->delete_all();
    const QFont font = font_of(app_.current_font(), 9);
    const QFont bold = font_of(app_.current_font(), 9, true);
    const QColor dim = app_.colors()["text_dim"];
    const bool errors = mode_ == HeatMode::Errors;
    const QString title = errors ? _("Taux d'erreur") : _("Temps de frappe");
    const QString low = errors ? QStringLiteral("0 %") : _("rapide");
    const QString high = errors ? QStringLiteral("≥ 15 %") : _("lente");
    const QString neutral_text = _("non tapée");
    // Left to right from the texts' own widths, so that no language's words
    // run past the next part or the end: title, low end, scale, high end, the
    // swatch of a key never typed.
    const QFontMetricsF fm(font);
    const qreal title_w = QFontMetricsF(bold).horizontalAdvance(title);
    const qreal low_w = fm.horizontalAdvance(low);
    constexpr qreal GAP = 6, SCALE_W = 260, SWATCH = 14, y0 = 8, y1 = 22, ym = (y0 + y1) / 2;
    // Leaves room on the left for the title, two gaps, the low text and one more gap. When these
    // need less, the scale starts at 230 and ends at 490.
    const qreal x0 = std::max<qreal>(230, title_w + 3 * GAP + low_w);
    const qreal x1 = x0 + SCALE_W;
    // With x1 at 490 the swatch stays at 550 as long as the high text is at most 36 px wide; a
    // wider one pushes it to the right.
    const qreal swatch_x = std::max<qreal>(550, x1 + GAP + fm.horizontalAdvance(high) + 3 * GAP);
    const qreal end = swatch_x + SWATCH + GAP + fm.horizontalAdvance(neutral_text) + 2;
    legend_->setFixedSize(std::max(640, int(std::ceil(end))), 34);

    constexpr int STEPS = 26;
    for (int i = 0; i < STEPS; ++i) {
        const qreal a = x0 + (x1 - x0) * i / STEPS;
        const qreal b = x0 + (x1 - x0) * (i + 1) / STEPS;
        // Dividing by STEPS - 1 gives the first of the 26 strips level 0 and the last one level 1,
        // so both end colours appear.
        const QColor c = scale_colour(double(i) / (STEPS - 1));
        legend_->create_rectangle(a, y0, b, y1, {.fill = c, .outline = c, .tags = {QStringLiteral("scale")}});
    }
    legend_->create_text(x0 - GAP, ym, low, {.fill = dim, .font = font, .anchor = Anchor::E, .tags = {QStringLiteral("low")}});
    legend_->create_text(x1 + GAP, ym, high,
                         {.fill = dim, .font = font, .anchor = Anchor::W, .tags = {QStringLiteral("high")}});
    legend_->create_rectangle(swatch_x, y0, swatch_x + SWATCH, y1,
                              {.fill = app_.colors()["key_normal"], .outline = app_.colors()["border"]});
    legend_->create_text(swatch_x + SWATCH + GAP, ym, neutral_text,
                         {.fill = dim, .font = font, .anchor = Anchor::W, .tags = {QStringLiteral("neutral")}});
    legend_->create_text(0, ym, title, {.fill = dim, .font = bold, .anchor = Anchor::W, .tags = {QStringLiteral("title")}});
}

// Finds the key's shifted character again from its lower-case label, so that the figures sent
// match those behind the tile's colour. When no key matches, shifted stays empty and adds nothing.
void KeyHeatMap::on_click_(const QString& ch)
{
    const LayoutEntry& layout = layout_or_default(layout_name_);
    QString shifted;
    for (const KeyRow& row : layout.rows)
        for (const KeyDef& def : row)
            if (def.label_text().toLower() == ch)
                shifted = def.shifted_text();
    emit key_clicked(ch == u' ' ? _("barre d'espace") : ch, key_tile_figures(summary_, ch, shifted));
}

}  // namespace clavora
