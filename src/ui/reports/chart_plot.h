#pragma once
// The Qt Charts painter of the report charts lives in a plugin of its own
// (clavora_plot.so), loaded at the first report that draws a chart: Qt Charts
// and the OpenGL libraries it brings are then mapped only by those who print,
// not at every start of the program. This header is what the program and the
// plugin share: the figure as plain values, and the plugin's one function.

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace clavora {

struct PlotFigure {
    std::vector<double> values;  // one per session, oldest first
    std::vector<QString> dates;  // "YYYY-MM-DD..." of each value
    QString title;
    double average = 0;
    QString average_text;        // written at the end of the average's line
    int width = 0;               // pixels of the figure (the image is twice as large)
    int height = 0;
    std::optional<double> y_min;
    std::optional<double> y_max;
    QColor line, background, plot_area, grid, ticks, average_line;
};

// The plugin's function: the figure drawn by Qt Charts, or std::runtime_error.
using PlotFunction = QImage (*)(const PlotFigure&);
inline constexpr const char* PLOT_FUNCTION_NAME = "clavora_plot_chart";
// The plugin's file name without its suffix, as QLibrary takes it.
inline constexpr const char* PLOT_PLUGIN_NAME = "clavora_plot";

}  // namespace clavora
