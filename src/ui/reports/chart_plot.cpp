// The plugin clavora_plot.so: the report chart drawn by Qt Charts (see
// chart_plot.h). It sees nothing of the program but the figure it is given.
#include "ui/reports/chart_plot.h"

#include <QGraphicsLayout>
#include <QPainter>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace clavora {

namespace {

// The image is drawn at twice the figure's pixel size so that it stays sharp
// on paper (15 cm across a printed page).
constexpr qreal PLOT_PIXEL_RATIO = 2.0;

QColor with_alpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// Points (1/72 inch) as pixels of a 96 dpi figure.
qreal pt(qreal points)
{
    return points * 96.0 / 72.0;
}

QFont chart_font(qreal points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(std::max(1, int(std::lround(pt(points)))));
    font.setBold(bold);
    return font;
}

QImage plot(const PlotFigure& figure)
{
    const std::vector<double>& values = figure.values;
    const int n = int(values.size());
    if (n < 1 || figure.dates.size() != values.size())
        throw std::runtime_error("no values");
    const int w = figure.width;
    const int h = figure.height;
    if (w <= 0 || h <= 0)
        throw std::runtime_error("empty figure size");
    const double avg = figure.average;

    auto* chart = new QChart;
    QChartView view(chart);  // owns the chart
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(w, h);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(figure.background);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setPlotAreaBackgroundBrush(figure.plot_area);
    chart->setPlotAreaBackgroundPen(QPen(figure.grid, 1));
    chart->setMargins(QMargins(4, 2, 8, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->hide();
    chart->setTitle(figure.title);
    chart->setTitleBrush(Qt::white);
    chart->setTitleFont(chart_font(11));

    // The area's bounds are not the area's to delete: the chart holds them.
    auto* upper = new QLineSeries(chart);
    auto* lower = new QLineSeries(chart);
    auto* line = new QLineSeries;
    auto* points = new QScatterSeries;
    auto* average = new QLineSeries;
    for (int i = 0; i < n; ++i) {
        upper->append(i, values[std::size_t(i)]);
        lower->append(i, 0);
        line->append(i, values[std::size_t(i)]);
        points->append(i, values[std::size_t(i)]);
    }
    average->append(0, avg);
    average->append(std::max(n - 1, 1), avg);
    auto* area = new QAreaSeries(upper, lower);
    area->setBrush(with_alpha(figure.line, 0.18));
    area->setPen(Qt::NoPen);
    QPen line_pen(figure.line, pt(2.2));
    line_pen.setCapStyle(Qt::RoundCap);
    line_pen.setJoinStyle(Qt::RoundJoin);
    line->setPen(line_pen);
    points->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    points->setMarkerSize(pt(4) + 1);
    points->setColor(figure.line);
    points->setBorderColor(figure.line);
    QPen average_pen(with_alpha(figure.average_line, 0.8), pt(1.2), Qt::DashLine);
    average->setPen(average_pen);
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{area, line, points, average})
        chart->addSeries(s);

    // X: the row numbers, ticks every n div 8 rows, labelled with their dates.
    auto* x_axis = new QCategoryAxis;
    x_axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int step = std::max(1, n / 8);
    for (int i = 0; i < n; i += step) {
        QString label = figure.dates[std::size_t(i)].left(10);
        // Labels must differ; rows of one day share a date.
        while (x_axis->categoriesLabels().contains(label))
            label += QChar(0x200B);
        x_axis->append(label, i);
    }
    const double pad_x = std::max(0.5, (n - 1) * 0.04);
    x_axis->setRange(-pad_x, std::max(n - 1, 1) + pad_x);
    x_axis->setLabelsAngle(-30);
    x_axis->setLabelsFont(chart_font(6));

    auto* y_axis = new QValueAxis;
    y_axis->setLabelFormat(QStringLiteral("%.0f"));
    y_axis->setLabelsFont(chart_font(7));
    const double top = *std::max_element(values.begin(), values.end());
    const double bottom = std::min(0.0, *std::min_element(values.begin(), values.end()));
    y_axis->setRange(bottom, top > bottom ? top : bottom + 1);
    y_axis->applyNiceNumbers();
    if (figure.y_min || figure.y_max)
        y_axis->setRange(figure.y_min.value_or(y_axis->min()), figure.y_max.value_or(y_axis->max()));

    QPen grid_pen(with_alpha(figure.grid, 0.6), pt(0.6), Qt::DashLine);
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{x_axis, y_axis}) {
        axis->setLabelsColor(figure.ticks);
        axis->setLinePen(QPen(figure.grid, 1));
        axis->setGridLinePen(grid_pen);
        axis->setShadesVisible(false);
        chart->addAxis(axis, axis == x_axis ? Qt::AlignBottom : Qt::AlignLeft);
    }
    x_axis->setGridLineVisible(true);
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x_axis);
        s->attachAxis(y_axis);
    }

    // The view is never shown: lay the chart out at the figure's size now.
    view.setSceneRect(0, 0, w, h);
    chart->setGeometry(QRectF(0, 0, w, h));
    chart->layout()->activate();

    QImage image(QSize(w, h) * PLOT_PIXEL_RATIO, QImage::Format_RGB32);
    if (image.isNull())
        throw std::runtime_error("cannot allocate the image");
    image.setDevicePixelRatio(PLOT_PIXEL_RATIO);
    image.fill(chart->backgroundBrush().color());
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        chart->scene()->render(&painter, QRectF(0, 0, w, h), QRectF(0, 0, w, h));
        // The average's value, right-aligned at the end of its line.
        const QPointF at = chart->mapToScene(chart->mapToPosition(QPointF(n - 1, avg * 1.02), average));
        painter.setFont(chart_font(8));
        painter.setPen(figure.average_line);
        const qreal tw = painter.fontMetrics().horizontalAdvance(figure.average_text);
        painter.drawText(QPointF(at.x() - tw, at.y()), figure.average_text);
    }
    return image;
}

}  // namespace

}  // namespace clavora

extern "C" Q_DECL_EXPORT QImage clavora_plot_chart(const clavora::PlotFigure& figure)
{
    return clavora::plot(figure);
}
