/*
 * Works out where the parts of a line chart go, without drawing them, and mixes colours for it.
 * chart_geometry() first fixes the value range, then maps values and positions to pixels through
 * two lambdas that the grid, curve, date labels and average line share. hex_alpha() is independent
 * of it.
 */
#include "core/stats/chart_geometry.h"

#include "core/number_format.h"

#include <algorithm>
#include <numeric>

namespace clavora {

ChartGeometry chart_geometry(const std::vector<double>& values, const std::vector<QString>& dates,
                             std::optional<double> y_min, std::optional<double> y_max, int width)
{
    using namespace chart;
    ChartGeometry g;
    width = std::max(width, MARGIN_LEFT + MARGIN_RIGHT + 1);
    g.plot_right = width - MARGIN_RIGHT;
    g.message_at = QPointF(width / 2.0, HEIGHT / 2.0);
    const std::size_t n = values.size();
    // A line needs two points, and x_of() below divides by n - 1. Here only plot_right and
    // message_at have been worked out.
    if (n < 2)
        return g;
    g.enough_data = true;

    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // Without given bounds, values from 20 to 50 get a range of 18 to 56, which leaves room below
    // and above the curve.
    g.vmin = y_min ? *y_min : 0.9 * *lo;
    g.vmax = y_max ? *y_max : 1.1 * *hi + 1;
    // Equal bounds would make span zero, and y_of() divides by it.
    if (g.vmax == g.vmin)
        g.vmax = g.vmin + 10;

    const double plot_w = g.plot_right - PLOT_LEFT;  // 625 at the usual width
    const double plot_h = PLOT_BOTTOM - PLOT_TOP;  // 150
    const double span = g.vmax - g.vmin;
    // Pixel rows grow downwards, hence the 1 minus: vmin lands on PLOT_BOTTOM and vmax on
    // PLOT_TOP.
    auto y_of = [&](double v) { return PLOT_TOP + plot_h * (1 - (v - g.vmin) / span); };
    auto x_of = [&](std::size_t i) { return PLOT_LEFT + plot_w * double(i) / double(n - 1); };

    for (int k = 0; k <= GRID_STEPS; ++k) {
        const double value = g.vmin + span * k / GRID_STEPS;
        g.grid.push_back({value, y_of(value), format_no_decimal(value)});
    }

    g.points.reserve(qsizetype(n));
    for (std::size_t i = 0; i < n; ++i)
        g.points.append(QPointF(x_of(i), y_of(values[i])));
    g.area.reserve(qsizetype(n + 2));
    // The curve is closed down to the base line at both ends, which makes it a fillable shape.
    g.area.append(QPointF(PLOT_LEFT, PLOT_BOTTOM));
    g.area.append(g.points);
    g.area.append(QPointF(g.plot_right, PLOT_BOTTOM));

    // Thins the labels: 20 values give a step of 2 and 10 labels, while fewer than 16 values are
    // all labelled.
    const std::size_t step = std::max<std::size_t>(1, n / 8);
    for (std::size_t i = 0; i < n; i += step) {
        const QString date = i < dates.size() ? dates[i] : QString();
        g.dates.push_back({int(i), x_of(i), date.left(10)});
    }

    g.average = std::accumulate(values.begin(), values.end(), 0.0) / double(n);
    g.average_y = y_of(g.average);
    g.average_value = format_no_decimal(g.average);
    g.average_label_at = QPointF(g.plot_right - 2, g.average_y - 8);
    return g;
}

QString hex_alpha(const QString& hex_colour, double alpha)
{
    QString hex = hex_colour;
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    const std::uint32_t blend = chart::BLEND_COLOUR.rgb();
    const int background[3] = {int(blend >> 16 & 0xff), int(blend >> 8 & 0xff), int(blend & 0xff)};
    QString out = QStringLiteral("#");
    for (int c = 0; c < 3; ++c) {
        bool ok = false;
        const int channel = hex.mid(c * 2, 2).toInt(&ok, 16);
        // Gives an opaque colour, with alpha expected from 0 to 1; an unreadable channel counts as
        // 0. Example: ff at 0.5 over a background of 00 is 127.5, cut to 127, so 7f.
        const double mixed = (ok ? channel : 0) * alpha + background[c] * (1 - alpha);
        out += QStringLiteral("%1").arg(int(mixed), 2, 16, QLatin1Char('0'));
    }
    return out;
}

}  // namespace clavora
