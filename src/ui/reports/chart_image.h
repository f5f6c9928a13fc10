#pragma once
// The speed and accuracy charts of the PDF reports, as PNG files in the
// system's temporary folder. Two painters are tried in turn: Qt Charts (a
// plugin loaded at the first chart, when the build made it; chart_plot.h) and
// the program's own drawing; either may fail, and then the report simply goes
// without that chart.

#include "core/progress_store.h"

#include <QString>

#include <optional>
#include <vector>

namespace clavora {

// What one chart shows and how big it is.
struct ChartStyle {
    QString key;        // field of the rows: "cpm", "accuracy", "wpm" or "duration_seconds"
    QString title;      // already translated
    QString color_hex;  // "#rrggbb"
    int width = 0;      // nominal size; the Qt Charts image is 4/3 as large
    int height = 0;
    std::optional<double> y_min;
    std::optional<double> y_max;
};

// The painters a report may use; tests switch Qt Charts off to reach the
// drawn chart.
struct ChartPainters {
    bool plot_library = true;
};

// A folder to look for the Qt Charts plugin in before the program's own
// (tests, built away from the program, name the build tree); before the
// first chart, which settles where the plugin comes from.
void set_plot_plugin_dir(const QString& dir);

// True when the Qt Charts plugin (the first painter) loads; loads it.
bool plot_library_available();

// The row's value for `key` as a number; 0 for an unknown key.
double chart_value(const ChartRow& row, const QString& key);

// Makes one chart and returns the path of its PNG file, or nothing when the
// rows hold fewer than two values or both painters failed (each failure
// prints a "[PDF] " line). The caller deletes the file.
std::optional<QString> make_chart_image(const std::vector<ChartRow>& sessions, const ChartStyle& style,
                                        ChartPainters painters = {});

// The two painters; each writes `outpath` or throws std::runtime_error.
void chart_plot_file(const std::vector<ChartRow>& sessions, const ChartStyle& style, const QString& outpath);
void chart_drawn_file(const std::vector<ChartRow>& sessions, const ChartStyle& style, const QString& outpath);

// Names printed in the "[PDF] " lines of a failed painter.
inline constexpr const char* PLOT_LIBRARY_NAME = "Qt Charts";
inline constexpr const char* IMAGE_LIBRARY_NAME = "QImage";

// Deletes the files it holds when it goes out of scope, whatever happened in
// between; a failure to delete is ignored.
class TemporaryFiles {
public:
    TemporaryFiles() = default;
    ~TemporaryFiles();
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

    // Keeps `path` (when there is one) for deletion and hands it back.
    std::optional<QString> keep(std::optional<QString> path);

private:
    std::vector<QString> paths_;
};

}  // namespace clavora
