/*
 * Plots a series of speeds as a line against a dashed target, on a scale that stretches to hold
 * both. show_speeds stores the values and draws them; a resize draws again from the stored values.
 * The two free functions work out the geometry from a corner at (0, 0), and draw_ shifts their
 * points past the label column and the margin.
 */
#include "ui/adaptive/speed_chart.h"

#include "core/i18n.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/palette.h"

#include <algorithm>

namespace clavora {

namespace {
constexpr double MARGIN = 4;       // px around the lines
constexpr double LABEL_WIDTH = 70;  // px at the left for the figures
}  // namespace

double speed_chart_top(const std::vector<int>& speeds, int target_cpm)
{
    // Starting from at least 1 keeps the result above zero, so draw_ can divide by it even without
    // speeds or target. Speeds 180 and 220 with a target of 200 give 242.
    int top = std::max(target_cpm, 1);
    for (const int s : speeds)
        top = std::max(top, s);
    return top * 1.1;
}

std::vector<QPointF> speed_chart_points(const std::vector<int>& speeds, double top, QSizeF size)
{
    std::vector<QPointF> out;
    if (speeds.empty() || top <= 0)
        return out;
    // Three speeds over 100 px stand at 0, 50 and 100. A single speed has no interval to divide
    // by.
    const double step = speeds.size() > 1 ? size.width() / double(speeds.size() - 1) : 0;
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        const double x = speeds.size() > 1 ? step * double(i) : size.width();
        // Canvas y grows downwards, hence the 1 minus: with a top of 200 and a height of 40, a
        // speed of 150 lands at y 10.
        const double y = size.height() * (1.0 - std::clamp(speeds[i] / top, 0.0, 1.0));
        out.emplace_back(x, y);
    }
    return out;
}

SpeedChart::SpeedChart(QWidget* parent, const Palette& colors, const QString& family)
    : Canvas(parent), colors_(colors), family_(family)
{
    setObjectName(QStringLiteral("adaptive_speed_chart"));
    setFixedHeight(HEIGHT);
    set_background(colors_["surface"]);
    setAccessibleName(_("Vitesse de chaque texte"));
}

void SpeedChart::show_speeds(const std::vector<int>& speeds, int target_cpm)
{
    speeds_ = speeds;
    target_cpm_ = target_cpm;
    draw_();
}

void SpeedChart::resizeEvent(QResizeEvent* event)
{
    Canvas::resizeEvent(event);
    draw_();
}

void SpeedChart::draw_()
{
    // Old items are removed first, or each redraw would pile up on the last.
    delete_tag(QStringLiteral("all"));
    // A widget narrower than the label column would give a negative width; it is held at zero.
    const QSizeF plot(std::max(0.0, width() - LABEL_WIDTH - 2 * MARGIN), std::max(0.0, height() - 2 * MARGIN));
    const double top = speed_chart_top(speeds_, target_cpm_);
    const double target_y = MARGIN + plot.height() * (1.0 - target_cpm_ / top);
    create_line(LABEL_WIDTH, target_y, LABEL_WIDTH + plot.width() + MARGIN, target_y,
                {.fill = colors_["accent2"], .width = 1, .dash = {4, 3}, .tags = {QStringLiteral("target")}});
    const QString label = speeds_.empty() ? _("Vitesse par texte")
                                          : QString::number(speeds_.back()) + u' ' + _("CPM");
    create_text(MARGIN, height() / 2.0, label,
                {.fill = colors_["text_dim"], .font = font_of(family_, 9), .anchor = Anchor::W,
                 .tags = {QStringLiteral("label")}});
    QList<QPointF> points;
    for (const QPointF& p : speed_chart_points(speeds_, top, plot))
        points << QPointF(LABEL_WIDTH + MARGIN + p.x(), MARGIN + p.y());
    // A line needs two points, so a lone speed gets a second one 2 px to its left and appears as a
    // short dash.
    if (points.size() == 1)
        points << points.front() - QPointF(2, 0);
    if (points.size() > 1)
        create_line(points, {.fill = colors_["accent"], .width = 2, .tags = {QStringLiteral("speeds")}});
}

}  // namespace clavora
