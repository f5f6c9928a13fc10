#pragma once
// The speed of each text of the adaptive course, oldest on the left, as a
// line under a dashed line at the target speed, drawn on a canvas (items
// tagged "speeds", "target" and "label"). Where the points go is computed
// apart (speed_chart_points), without a widget.

#include "ui/widgets/canvas.h"

#include <QPointF>
#include <QSizeF>

#include <vector>

namespace clavora {

class Palette;

// The top of the chart's scale: the highest speed or the target, whichever is
// higher, with a tenth more room.
double speed_chart_top(const std::vector<int>& speeds, int target_cpm);
// One point per text in a chart of `size` (left to right, speed upwards);
// a single text is drawn at the right edge.
std::vector<QPointF> speed_chart_points(const std::vector<int>& speeds, double top, QSizeF size);

class SpeedChart : public Canvas {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 64;

    SpeedChart(QWidget* parent, const Palette& colors, const QString& family);

    // Draws `speeds` (CPM, oldest first) against `target_cpm`.
    void show_speeds(const std::vector<int>& speeds, int target_cpm);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw_();

    const Palette& colors_;
    QString family_;
    std::vector<int> speeds_;
    int target_cpm_ = 0;
};

}  // namespace clavora
