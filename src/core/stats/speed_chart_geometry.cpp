/*
 * Works in a fixed order: the speeds set the top, the top sets the vertical scale, and the grid,
 * points and mean all use that scale. With fewer than two speeds, only the caption and message
 * positions and the count are filled in.
 */
#include "core/stats/speed_chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace clavora {

SpeedChartGeometry speed_chart_geometry(const std::vector<double>& speeds, int width, int height)
{
    using namespace speed_chart;
    SpeedChartGeometry g;
    g.title_at = QPointF(MARGIN_LEFT, 2);
    g.message_at = QPointF(width / 2.0, height / 2.0 + 6);
    g.seconds = int(speeds.size());
    if (speeds.size() < 2)
        return g;
    g.enough_data = true;

    double top = 1;
    double sum = 0;
    for (double v : speeds) {
        top = std::max(top, v);
        sum += v;
    }
    // A fastest second of 320 gives 352, then 400; all-zero speeds still give 50, so y_of has a
    // non-zero divisor.
    top = std::ceil(top * 1.1 / 50.0) * 50.0;
    g.top = top;
    const double plot_w = width - MARGIN_LEFT - MARGIN_RIGHT;
    const double plot_h = height - MARGIN_TOP - MARGIN_BOTTOM;
    // Pixel y grows downwards, hence 1 - v / top: at the default height, 0 lands on 70.
    auto y_of = [&](double v) { return MARGIN_TOP + plot_h * (1.0 - v / top); };
    const double right = width - MARGIN_RIGHT;
    for (double v : {0.0, top})
        g.grid.push_back({int(v), y_of(v), double(MARGIN_LEFT), right, QPointF(MARGIN_LEFT - 4, y_of(v))});

    // Intervals between points, at least 1 after the early return.
    const double n = double(speeds.size() - 1);
    for (std::size_t i = 0; i < speeds.size(); ++i)
        g.points.append(QPointF(MARGIN_LEFT + plot_w * double(i) / n, y_of(speeds[i])));
    g.mean = sum / double(speeds.size());
    g.mean_y = y_of(g.mean);
    g.mean_from = MARGIN_LEFT;
    g.mean_to = right;
    g.seconds_at = QPointF(right, height - 2);
    return g;
}

}  // namespace clavora
