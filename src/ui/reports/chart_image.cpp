#include "ui/reports/chart_image.h"

#include "ui/widgets/palette.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTemporaryFile>

#ifdef CLAVORA_HAVE_QTCHARTS
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QGraphicsLayout>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <numeric>
#include <stdexcept>

namespace clavora {

namespace {

std::vector<double> values_of(const std::vector<ChartRow>& sessions, const QString& key)
{
    std::vector<double> values;
    values.reserve(sessions.size());
    for (const ChartRow& row : sessions)
        values.push_back(chart_value(row, key));
    return values;
}

double mean(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// A whole number as printf's "%.0f" writes it: exact value, halfway cases to
// even, whatever the C locale.
QString whole(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
}

QColor color_of(const QString& hex)
{
    const QColor c = QColor::fromString(hex);
    if (!c.isValid())
        throw std::runtime_error("invalid colour " + hex.toStdString());
    return c;
}

// Encoded in memory, then written unbuffered so that a full disk shows as a
// short count (QImage::save to a file can miss it and leave half a PNG).
void save_png(const QImage& image, const QString& outpath)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode the PNG image");
    QFile file(outpath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || file.write(buffer.data()) != buffer.size())
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(outpath).toStdString() + ": "
                                 + file.errorString().toStdString());
}

#ifdef CLAVORA_HAVE_QTCHARTS
// The Qt Charts image is drawn at twice its pixel size so that it stays sharp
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
#endif

}  // namespace

bool plot_library_available()
{
#ifdef CLAVORA_HAVE_QTCHARTS
    return true;
#else
    return false;
#endif
}

double chart_value(const ChartRow& row, const QString& key)
{
    if (key == u"cpm")
        return row.cpm;
    if (key == u"accuracy")
        return row.accuracy;
    if (key == u"wpm")
        return row.wpm;
    if (key == u"duration_seconds")
        return row.duration_seconds;
    return 0.0;
}

// Without Qt Charts in the build the parameters go unused: the caller falls
// back to the program's own painter.
void chart_plot_file([[maybe_unused]] const std::vector<ChartRow>& sessions, [[maybe_unused]] const ChartStyle& style,
                     [[maybe_unused]] const QString& outpath)
{
#ifndef CLAVORA_HAVE_QTCHARTS
    throw std::runtime_error("not part of this build");
#else
    const std::vector<double> values = values_of(sessions, style.key);
    const int n = int(values.size());
    if (n < 1)
        throw std::runtime_error("no values");
    const int w = style.width * 4 / 3;
    const int h = style.height * 4 / 3;
    if (w <= 0 || h <= 0)
        throw std::runtime_error("empty figure size");
    const QColor color = color_of(style.color_hex);
    const QColor grid = to_qcolor("border");
    const QColor ticks = to_qcolor("text_dim");
    const QColor average_color = to_qcolor("warning");
    const double avg = mean(values);

    auto* chart = new QChart;
    QChartView view(chart);  // owns the chart
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(w, h);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(to_qcolor("bg"));
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setPlotAreaBackgroundBrush(to_qcolor("surface"));
    chart->setPlotAreaBackgroundPen(QPen(grid, 1));
    chart->setMargins(QMargins(4, 2, 8, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->hide();
    chart->setTitle(style.title);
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
    area->setBrush(with_alpha(color, 0.18));
    area->setPen(Qt::NoPen);
    QPen line_pen(color, pt(2.2));
    line_pen.setCapStyle(Qt::RoundCap);
    line_pen.setJoinStyle(Qt::RoundJoin);
    line->setPen(line_pen);
    points->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    points->setMarkerSize(pt(4) + 1);
    points->setColor(color);
    points->setBorderColor(color);
    QPen average_pen(with_alpha(average_color, 0.8), pt(1.2), Qt::DashLine);
    average->setPen(average_pen);
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{area, line, points, average})
        chart->addSeries(s);

    // X: the row numbers, ticks every n div 8 rows, labelled with their dates.
    auto* x_axis = new QCategoryAxis;
    x_axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int step = std::max(1, n / 8);
    for (int i = 0; i < n; i += step) {
        QString label = sessions[std::size_t(i)].date.left(10);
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
    if (style.y_min || style.y_max)
        y_axis->setRange(style.y_min.value_or(y_axis->min()), style.y_max.value_or(y_axis->max()));

    QPen grid_pen(with_alpha(grid, 0.6), pt(0.6), Qt::DashLine);
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{x_axis, y_axis}) {
        axis->setLabelsColor(ticks);
        axis->setLinePen(QPen(grid, 1));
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
        painter.setPen(average_color);
        const QString text = QStringLiteral("moy: ") + whole(avg);
        const qreal tw = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(QPointF(at.x() - tw, at.y()), text);
    }
    save_png(image, outpath);
#endif
}

void chart_drawn_file(const std::vector<ChartRow>& sessions, const ChartStyle& style, const QString& outpath)
{
    const std::vector<double> values = values_of(sessions, style.key);
    const int n = int(values.size());
    if (n < 1)
        throw std::runtime_error("no values");
    const int W = style.width;
    const int H = style.height;
    if (W <= 64 || H <= 64)
        throw std::runtime_error("image too small: " + std::to_string(W) + "x" + std::to_string(H));
    const QColor color = color_of(style.color_hex);

    double vmin = style.y_min ? *style.y_min : 0.9 * *std::min_element(values.begin(), values.end());
    double vmax = style.y_max ? *style.y_max : 1.1 * *std::max_element(values.begin(), values.end()) + 1;
    if (vmax == vmin)
        vmax = vmin + 10;
    const double avg = mean(values);

    auto px = [&](int i, double v) {
        const int x = 48 + int(std::trunc(double(W - 64) * i / std::max(n - 1, 1)));
        const int y = 28 + int(std::trunc(double(H - 64) * (1 - (v - vmin) / (vmax - vmin))));
        return QPoint(x, y);
    };

    QImage image(W, H, QImage::Format_RGB32);
    if (image.isNull())
        throw std::runtime_error("cannot allocate the image");
    image.fill(to_qcolor("surface"));
    QPainter painter(&image);
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(10);
    painter.setFont(font);
    const int text_ascent = painter.fontMetrics().ascent();

    for (int k = 0; k <= 4; ++k) {
        const double vy = vmin + (vmax - vmin) * k / 4;
        const int gy = px(0, vy).y();
        painter.setPen(to_qcolor("border"));
        painter.drawLine(48, gy, W - 16, gy);
        painter.setPen(to_qcolor("text_dim"));
        painter.drawText(QPoint(4, gy - 6 + text_ascent), whole(vy));
    }
    painter.setPen(Qt::white);
    painter.drawText(QPoint(W / 2 - 3 * int(style.title.size()), 6 + text_ascent), style.title);

    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF area;
    area << QPointF(48, H - 36);
    QPolygonF line;
    for (int i = 0; i < n; ++i)
        line << px(i, values[std::size_t(i)]);
    area << line << QPointF(W - 16, H - 36);
    QColor fill = color;
    fill.setAlpha(40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(area);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPointF& p : line)
        painter.drawEllipse(p, 3, 3);

    painter.setRenderHint(QPainter::Antialiasing, false);
    const int ay = px(0, avg).y();
    painter.setPen(to_qcolor("warning"));
    painter.drawLine(48, ay, W - 16, ay);
    painter.end();
    save_png(image, outpath);
}

std::optional<QString> make_chart_image(const std::vector<ChartRow>& sessions, const ChartStyle& style,
                                        ChartPainters painters)
{
    if (sessions.size() < 2)
        return std::nullopt;

    QString path;
    {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/clavora_chart_XXXXXX.png"));
        file.setAutoRemove(false);
        if (!file.open()) {
            std::cout << "[PDF] " << IMAGE_LIBRARY_NAME << ": " << file.errorString().toStdString() << std::endl;
            return std::nullopt;
        }
        path = file.fileName();
    }
    auto made = [&path] { return QFileInfo(path).size() > 0; };

    if (painters.plot_library) {
        try {
            chart_plot_file(sessions, style, path);
            if (made())
                return path;
        } catch (const std::exception& e) {
            std::cout << "[PDF] " << PLOT_LIBRARY_NAME << ": " << e.what() << std::endl;
        }
    }
    try {
        chart_drawn_file(sessions, style, path);
        if (made())
            return path;
    } catch (const std::exception& e) {
        std::cout << "[PDF] " << IMAGE_LIBRARY_NAME << ": " << e.what() << std::endl;
    }
    QFile::remove(path);
    return std::nullopt;
}

TemporaryFiles::~TemporaryFiles()
{
    for (const QString& path : paths_)
        QFile::remove(path);
}

std::optional<QString> TemporaryFiles::keep(std::optional<QString> path)
{
    if (path)
        paths_.push_back(*path);
    return path;
}

}  // namespace clavora
