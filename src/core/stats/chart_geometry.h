#pragma once
// Where everything of a statistics line chart goes, without any widget: the
// value range, the grid lines and their labels, the points, the area under the
// line, the date labels and the average line. The statistics page turns the
// result into canvas items; tests compare the coordinates directly.
//
// The chart is 700 x 200 px unless given another width; the plot area runs
// from x = 55 to the width less 20 (680) and from y = 15 to 165. Values are mapped linearly between vmin (bottom) and vmax
// (top); values outside the range land outside the plot area.

#include "core/theme/color_name.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace clavora {

namespace chart {
inline constexpr int WIDTH = 700;
inline constexpr int HEIGHT = 200;
inline constexpr int MARGIN_LEFT = 55;
inline constexpr int MARGIN_RIGHT = 20;
inline constexpr int MARGIN_TOP = 15;
inline constexpr int MARGIN_BOTTOM = 35;
inline constexpr int PLOT_LEFT = MARGIN_LEFT;               // 55
inline constexpr int PLOT_RIGHT = WIDTH - MARGIN_RIGHT;     // 680
inline constexpr int PLOT_TOP = MARGIN_TOP;                 // 15
inline constexpr int PLOT_BOTTOM = HEIGHT - MARGIN_BOTTOM;  // 165
inline constexpr int GRID_STEPS = 4;                        // five grid lines
inline constexpr double POINT_RADIUS = 3.0;
inline constexpr double AREA_OPACITY = 0.15;
inline constexpr int DATE_LABEL_Y = 190;
inline constexpr ColorName GRID_COLOUR{"border"};
// The chart canvas's background, under the area.
inline constexpr ColorName BLEND_COLOUR{"surface"};
}  // namespace chart

struct ChartGridLine {
    double value = 0;
    double y = 0;
    QString label;  // the value rounded to a whole number, ties to even
};

struct ChartDateLabel {
    int index = 0;  // row of the label
    double x = 0;
    QString text;  // the first 10 characters of the row's date
};

struct ChartGeometry {
    // Fewer than two values: only the "not enough data" text is drawn, at `message_at`.
    bool enough_data = false;
    QPointF message_at{chart::WIDTH / 2.0, chart::HEIGHT / 2.0};
    double plot_right = chart::PLOT_RIGHT;  // the right end of the grid, area and average lines

    double vmin = 0;
    double vmax = 0;
    std::vector<ChartGridLine> grid;  // bottom (k = 0) to top (k = 4)
    QList<QPointF> points;            // one per value, oldest on the left
    QList<QPointF> area;              // (55, 165), the points, (680, 165)
    std::vector<ChartDateLabel> dates;
    double average = 0;
    double average_y = 0;
    QString average_value;       // the average rounded to a whole number
    QPointF average_label_at{};  // right end of the "moy" text
};

// The chart of `values` (oldest first) with the dates of their rows; `y_min`
// and `y_max` fix the range, otherwise it is 0.9 x the smallest value to
// 1.1 x the largest + 1. `width` is the chart's width in px (the plot area
// takes what the margins leave).
ChartGeometry chart_geometry(const std::vector<double>& values, const std::vector<QString>& dates,
                             std::optional<double> y_min = std::nullopt, std::optional<double> y_max = std::nullopt,
                             int width = chart::WIDTH);

// `hex_colour` ("#rrggbb") as it looks at opacity `alpha` (0..1) over the chart
// background (BLEND_COLOUR); each channel is truncated. The accent green at
// 0.15 gives RGB (23, 57, 66).
QString hex_alpha(const QString& hex_colour, double alpha);

}  // namespace clavora
