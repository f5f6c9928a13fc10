#pragma once
// Where everything of the result panel's speed chart goes, without any widget:
// the net speed second by second as a line under a rounded top, its grid lines
// at 0 and at the top with their labels, the mean as a line across, and the
// duration in the bottom right corner. The result panel turns the result into
// canvas items; tests compare the coordinates directly.
//
// The chart is 420 x 84 px; the plot area runs from x = 40 to 410 and from
// y = 16 to 70.

#include <QList>
#include <QPointF>

#include <vector>

namespace clavora {

namespace speed_chart {
inline constexpr int WIDTH = 420;
inline constexpr int HEIGHT = 84;
inline constexpr int MARGIN_LEFT = 40;
inline constexpr int MARGIN_RIGHT = 10;
inline constexpr int MARGIN_TOP = 16;
inline constexpr int MARGIN_BOTTOM = 14;
}  // namespace speed_chart

struct SpeedChartGridLine {
    int value = 0;  // the speed it marks, shown as its label
    double y = 0;
    double x_from = 0, x_to = 0;
    QPointF label_at;  // right end, centred vertically
};

struct SpeedChartGeometry {
    QPointF title_at;  // top left of the caption
    // Fewer than two speeds: only the "too short" text, centred at `message_at`.
    bool enough_data = false;
    QPointF message_at;

    double top = 0;                         // the speed at the top of the plot area
    std::vector<SpeedChartGridLine> grid;  // 0, then the top
    QList<QPointF> points;                 // one per second, left to right
    double mean = 0;
    double mean_y = 0;
    double mean_from = 0, mean_to = 0;
    int seconds = 0;     // the number of speeds
    QPointF seconds_at;  // bottom right of the duration text
};

// The chart of `speeds` (characters per minute, one per second) in a box of
// `width` x `height` px. The top is 1.1 x the fastest second (1 at least)
// rounded up to a multiple of 50.
SpeedChartGeometry speed_chart_geometry(const std::vector<double>& speeds, int width = speed_chart::WIDTH,
                                        int height = speed_chart::HEIGHT);

}  // namespace clavora
