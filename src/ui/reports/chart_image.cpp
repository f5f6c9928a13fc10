/*
 * Turns session rows into a PNG chart in the temporary folder. make_chart_image reserves the file,
 * tries the plugin's painter and then the built-in one, and both end in save_png. Below it, errors
 * travel as exceptions; it catches them, prints a line and moves on, so a report only loses its
 * chart. The plugin lookup runs once and its result is kept, so a test folder must be set before
 * the first chart or availability check.
 */
#include "ui/reports/chart_image.h"

#include "core/app_paths.h"
#include "ui/reports/chart_plot.h"
#include "ui/widgets/palette.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLibrary>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTemporaryFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <numeric>
#include <stdexcept>

namespace clavora {

namespace {

// One value per row, in row order. An unknown key gives zeros, not an empty list.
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
    // The 0.0 start value makes the sum a double, and the empty case avoids dividing by zero.
    return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// A whole number as printf's "%.0f" writes it: exact value, halfway cases to
// even, whatever the C locale.
QString whole(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Large enough for every finite double: the largest has 309 digits before the point, plus a
    // sign. As examples, 2.5 gives "2" and 3.5 gives "4".
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
}

// Both painters pass the style's colour through here, so an invalid one leaves the report without
// that chart.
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
    // Truncating matters when the first painter failed midway: the second writes to the same path
    // and must not leave old bytes behind.
    QFile file(outpath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || file.write(buffer.data()) != buffer.size())
        throw std::runtime_error("cannot write " + QDir::toNativeSeparators(outpath).toStdString() + ": "
                                 + file.errorString().toStdString());
}

QString& extra_plot_plugin_dir()
{
    static QString dir;
    return dir;
}

// The plugin of the Qt Charts painter, looked for in the folder a test named,
// beside the executable (the build tree), then in the install's library
// folder; loaded once, at the first chart.
PlotFunction plot_function()
{
    // A failed search is remembered as well: the null pointer is kept and the folders are not
    // searched again.
    static const PlotFunction function = [] {
        QStringList dirs;
        if (!extra_plot_plugin_dir().isEmpty())
            dirs << extra_plot_plugin_dir();
        // The executable's folder is known only once an application object exists; without one,
        // only the test's folder is searched.
        if (QCoreApplication::instance()) {
            const QString exe_dir = QCoreApplication::applicationDirPath();
            dirs << exe_dir << installed_plugin_dir(exe_dir);
        }
        for (const QString& dir : dirs) {
            QLibrary plugin(QDir(dir).filePath(QString::fromLatin1(PLOT_PLUGIN_NAME)));
            // resolve() loads the library if needed and gives null when the file or the function
            // is missing, which moves the search to the next folder.
            if (auto f = reinterpret_cast<PlotFunction>(plugin.resolve(PLOT_FUNCTION_NAME)))
                return f;  // the library stays loaded: QLibrary unloads only when asked
        }
        return PlotFunction{};
    }();
    return function;
}

}  // namespace

void set_plot_plugin_dir(const QString& dir)
{
    extra_plot_plugin_dir() = dir;
}

bool plot_library_available()
{
    return plot_function() != nullptr;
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

void chart_plot_file(const std::vector<ChartRow>& sessions, const ChartStyle& style, const QString& outpath)
{
    const PlotFunction plot = plot_function();
    if (!plot)
        throw std::runtime_error("not part of this installation");
    PlotFigure figure;
    figure.values = values_of(sessions, style.key);
    if (figure.values.empty())
        throw std::runtime_error("no values");
    // The plugin refuses a figure whose dates and values differ in number, so each row gives one
    // of both.
    figure.dates.reserve(sessions.size());
    for (const ChartRow& row : sessions)
        figure.dates.push_back(row.date);
    figure.title = style.title;
    // Converts points to pixels at 96 dpi: 600 becomes 800. Multiplying first matters, since 4 / 3
    // alone is 1 in whole numbers.
    figure.width = style.width * 4 / 3;
    figure.height = style.height * 4 / 3;
    figure.y_min = style.y_min;
    figure.y_max = style.y_max;
    figure.average = mean(figure.values);
    figure.average_text = QStringLiteral("moy: ") + whole(figure.average);
    figure.line = color_of(style.color_hex);
    // The plugin cannot reach the program's palette, so the theme's colours travel in the figure.
    figure.background = to_qcolor("bg");
    figure.plot_area = to_qcolor("surface");
    figure.grid = to_qcolor("border");
    figure.ticks = to_qcolor("text_dim");
    figure.average_line = to_qcolor("warning");
    save_png(plot(figure), outpath);
}

void chart_drawn_file(const std::vector<ChartRow>& sessions, const ChartStyle& style, const QString& outpath)
{
    const std::vector<double> values = values_of(sessions, style.key);
    const int n = int(values.size());
    if (n < 1)
        throw std::runtime_error("no values");
    const int W = style.width;
    const int H = style.height;
    // The margins take 64 px each way: 48 left and 16 right, 28 above and 36 below. Something must
    // remain for the plot.
    if (W <= 64 || H <= 64)
        throw std::runtime_error("image too small: " + std::to_string(W) + "x" + std::to_string(H));
    const QColor color = color_of(style.color_hex);

    // A bound given by the style wins; otherwise some room is left around the data. Values from
    // 200 to 300 give about 180 to 331. The added 1 keeps the range open when all values are 0.
    double vmin = style.y_min ? *style.y_min : 0.9 * *std::min_element(values.begin(), values.end());
    double vmax = style.y_max ? *style.y_max : 1.1 * *std::max_element(values.begin(), values.end()) + 1;
    // px divides by this range, so equal bounds are spread: 100 and 100 become 100 to 110.
    if (vmax == vmin)
        vmax = vmin + 10;
    const double avg = mean(values);

    // Maps a row number and a value to a pixel. In a 564 x 264 image the plot is 500 x 200: the
    // first row lies at x = 48 and the last at 548, vmin at y = 228 and vmax at 28, as y grows
    // downwards. A single value would divide by zero without the max() and lands at the left edge.
    // Values beyond fixed bounds are not clipped.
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
    // drawText places the baseline, so adding the ascent lets the positions below name the top of
    // the text.
    const int text_ascent = painter.fontMetrics().ascent();

    // Five grid lines at equal steps, both ends included: bounds of 0 and 100 are labelled 0, 25,
    // 50, 75 and 100.
    for (int k = 0; k <= 4; ++k) {
        const double vy = vmin + (vmax - vmin) * k / 4;
        const int gy = px(0, vy).y();
        painter.setPen(to_qcolor("border"));
        painter.drawLine(48, gy, W - 16, gy);
        painter.setPen(to_qcolor("text_dim"));
        painter.drawText(QPoint(4, gy - 6 + text_ascent), whole(vy));
    }
    painter.setPen(Qt::white);
    // Centres the title by estimate, at 6 px a character: 20 characters start 60 px left of the
    // middle.
    painter.drawText(QPoint(W / 2 - 3 * int(style.title.size()), 6 + text_ascent), style.title);

    // Switched on only after the grid, whose straight lines stay crisp without it, and off again
    // for the average line.
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF area;
    // The area runs from the bottom left corner along the curve to the bottom right one. It is
    // filled first, so that the curve and its dots lie on top.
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
    // Drawing must be finished before the image is encoded.
    painter.end();
    save_png(image, outpath);
}

std::optional<QString> make_chart_image(const std::vector<ChartRow>& sessions, const ChartStyle& style,
                                        ChartPainters painters)
{
    // Checked before the temporary file is created, so nothing needs cleaning up.
    if (sessions.size() < 2)
        return std::nullopt;

    QString path;
    {
        // Opening creates the file and so reserves a unique name. Auto-removal is off because the
        // file must outlive this object, and the block closes it before a painter reopens it by
        // name.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/clavora_chart_XXXXXX.png"));
        file.setAutoRemove(false);
        if (!file.open()) {
            std::cout << "[PDF] " << IMAGE_LIBRARY_NAME << ": " << file.errorString().toStdString() << std::endl;
            return std::nullopt;
        }
        path = file.fileName();
    }
    // The file exists from the start, so only its size tells whether a painter wrote something.
    auto made = [&path] { return QFileInfo(path).size() > 0; };

    if (painters.plot_library) {
        try {
            // An exception or an empty file falls through to the built-in painter, which reuses
            // the same path.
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
    // Neither painter succeeded, so the reserved file is removed here; the caller gets no path to
    // delete it by.
    QFile::remove(path);
    return std::nullopt;
}

TemporaryFiles::~TemporaryFiles()
{
    for (const QString& path : paths_)
        QFile::remove(path);
}

// Handing the path back lets a call to make_chart_image be wrapped directly; an empty result
// passes through and nothing is recorded.
std::optional<QString> TemporaryFiles::keep(std::optional<QString> path)
{
    if (path)
        paths_.push_back(*path);
    return path;
}

}  // namespace clavora
