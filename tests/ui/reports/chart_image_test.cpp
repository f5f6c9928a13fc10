// The report's chart images: the drawn chart's geometry read from its pixels,
// the painters' order and failures, and the temporary files left behind.
#include "chart_files.h"
#include "ui/reports/chart_image.h"

#include "support/console_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace clavora {
using clavora::testing::chart_files;

namespace {

std::vector<ChartRow> rows_with(const std::vector<double>& values)
{
    std::vector<ChartRow> rows;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ChartRow row;
        row.date = QStringLiteral("2024-03-%1 10:00").arg(int(i % 28) + 1, 2, 10, QLatin1Char('0'));
        row.cpm = int(values[i]);
        row.accuracy = values[i];
        rows.push_back(row);
    }
    return rows;
}

const QColor BLUE = QColor::fromString(QStringLiteral("#53d8fb"));

bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(ChartImage, DrawnChartPlacesValuesBetweenTheGivenLimits)
{
    // Accuracy of the library report, limits 0 and 100: 100 lies at y = 28, 0 at y = 164.
    const ChartStyle style{
        QStringLiteral("accuracy"), QStringLiteral("Précision (%)"), QStringLiteral("#53d8fb"), 500, 200, 0.0, 100.0};
    const QString path = QDir::temp().filePath(QStringLiteral("clavora_drawn_test.png"));
    chart_drawn_file(rows_with({100, 0}), style, path);
    const QImage image(path);
    QFile::remove(path);
    ASSERT_EQ(image.size(), QSize(500, 200));
    EXPECT_EQ(image.pixelColor(250, 190), QColor(22, 33, 62)) << "background below the plot area";
    EXPECT_TRUE(near(image.pixelColor(48, 28), BLUE)) << "first point, value 100";
    EXPECT_TRUE(near(image.pixelColor(484, 164), BLUE)) << "last point, value 0";
    EXPECT_FALSE(near(image.pixelColor(48, 164), BLUE));
    // The average (50) is a solid orange line at y = 96, grid lines at every quarter.
    EXPECT_EQ(image.pixelColor(100, 96), QColor(245, 166, 35));
    EXPECT_EQ(image.pixelColor(470, 130), QColor(42, 58, 85)) << "grid line of 25";
}

TEST(ChartImage, DrawnChartOfTwoEqualValues)
{
    // vmin 135, vmax 166: the flat line lies at y = 28 + trunc(136 × (1 − 15/31)) = 98.
    const ChartStyle style{
        QStringLiteral("cpm"), QStringLiteral("Vitesse (CPM)"), QStringLiteral("#22c55e"), 500, 200, {}, {}};
    const QString path = QDir::temp().filePath(QStringLiteral("clavora_drawn_test2.png"));
    chart_drawn_file(rows_with({150, 150}), style, path);
    const QImage image(path);
    QFile::remove(path);
    const QColor green = QColor::fromString(QStringLiteral("#22c55e"));
    // The 2 px line covers rows 97 and 98; the average (150 too) is drawn over row 98.
    EXPECT_EQ(image.pixelColor(266, 97), green);
    EXPECT_EQ(image.pixelColor(266, 98), QColor(245, 166, 35));
    EXPECT_EQ(image.pixelColor(266, 93), QColor(22, 33, 62)) << "above the line: background";
    EXPECT_NE(image.pixelColor(266, 104), QColor(22, 33, 62)) << "below the line: the tinted area";
    EXPECT_FALSE(near(image.pixelColor(266, 104), green));
}

TEST(ChartImage, OneRowGivesNoImageAndNoFile)
{
    const QStringList before = chart_files();
    const ChartStyle style{
        QStringLiteral("cpm"), QStringLiteral("Vitesse (CPM)"), QStringLiteral("#22c55e"), 480, 180, {}, {}};
    EXPECT_FALSE(make_chart_image(rows_with({120}), style).has_value());
    EXPECT_FALSE(make_chart_image({}, style).has_value());
    EXPECT_EQ(chart_files(), before);
}

TEST(ChartImage, EachPainterMakesAFileOfItsSize)
{
    const auto rows = rows_with({120, 135, 128, 150});
    const ChartStyle style{
        QStringLiteral("cpm"), QStringLiteral("Vitesse (CPM)"), QStringLiteral("#22c55e"), 480, 180, {}, {}};
    struct Case {
        ChartPainters painters;
        QSize size;
    };
    // Qt Charts draws the 640 × 240 figure at twice that many pixels.
    const QSize plotted = plot_library_available() ? QSize(1280, 480) : QSize(480, 180);
    const Case cases[] = {{{true}, plotted}, {{false}, QSize(480, 180)}};
    for (const Case& c : cases) {
        TemporaryFiles temporary;
        const auto path = temporary.keep(make_chart_image(rows, style, c.painters));
        ASSERT_TRUE(path.has_value());
        EXPECT_TRUE(path->endsWith(QStringLiteral(".png")));
        EXPECT_EQ(QImage(*path).size(), c.size);
    }
}

// Whether the process has mapped a library whose file name holds `name`.
bool library_mapped(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// Built with Qt Charts, the painter comes from its plugin (in the build tree,
// which the tests' main names), and Qt Charts is mapped only once a chart asks
// for it.
TEST(ChartImage, QtChartsComesFromItsPluginAtTheFirstChart)
{
#ifndef CLAVORA_EXPECT_PLOT_PLUGIN
    GTEST_SKIP() << "built without Qt Charts";
#else
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no /proc/self/maps here";
    // Alone in its process (as ctest runs it), nothing drew a chart before.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
        EXPECT_FALSE(library_mapped("libQt6Charts"));
    }
    ASSERT_TRUE(plot_library_available()) << "the plugin clavora_plot was not found or did not load";
    EXPECT_TRUE(library_mapped("libQt6Charts"));
    EXPECT_TRUE(library_mapped("clavora_plot.so"));
#endif
}

TEST(ChartImage, BothPaintersFailingLeaveNoFileAndTwoLines)
{
    const QStringList before = chart_files();
    // A colour no painter can read.
    const ChartStyle style{
        QStringLiteral("cpm"), QStringLiteral("Vitesse (CPM)"), QStringLiteral("#zz0000"), 480, 180, {}, {}};
    testing::capture_stdout();
    const auto path = make_chart_image(rows_with({1, 2, 3}), style);
    const QString out = QString::fromStdString(testing::captured_stdout());
    EXPECT_FALSE(path.has_value());
    EXPECT_EQ(chart_files(), before);
    EXPECT_EQ(out.contains(QStringLiteral("[PDF] Qt Charts: ")), plot_library_available());
    EXPECT_TRUE(out.contains(QStringLiteral("[PDF] QImage: ")));
}

TEST(ChartImage, TemporaryFilesAreDeletedWhenTheHolderGoes)
{
    const auto rows = rows_with({120, 135});
    const ChartStyle style{
        QStringLiteral("cpm"), QStringLiteral("Vitesse (CPM)"), QStringLiteral("#22c55e"), 480, 180, {}, {}};
    QString kept;
    try {
        TemporaryFiles temporary;
        kept = temporary.keep(make_chart_image(rows, style)).value_or(QString());
        ASSERT_TRUE(QFileInfo::exists(kept));
        throw std::runtime_error("writing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(QFileInfo::exists(kept));
}

}  // namespace
}  // namespace clavora
