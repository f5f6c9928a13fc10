/*
 * Checks the layout of a progress chart as plain numbers, with nothing drawn. chart_geometry takes
 * the values, their dates and, if wanted, fixed limits, and returns the points, the filled area,
 * the grid, the average line and the date labels. The expected heights share one plot area, x from
 * 55 to 680 and y from 15 at the top to 165 at the bottom, so a value v lies at 15 + 150 × (1 - (v
 * - vmin) / (vmax - vmin)). The helpers supply dates and flatten the grid labels for comparison,
 * and hex_alpha, the colour blend, is tested by itself.
 */
#include "core/stats/chart_geometry.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace clavora {
namespace {

QStringList grid_labels(const ChartGeometry& g)
{
    QStringList labels;
    for (const ChartGridLine& line : g.grid)
        labels << line.label;
    return labels;
}

QStringList texts(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list)
        out << QString::fromLatin1(s);
    return out;
}

// The days start again after 28, so long lists hold repeated days, and the labels are compared by
// index as well as by text.
std::vector<QString> dates_for(std::size_t n)
{
    std::vector<QString> dates;
    for (std::size_t i = 0; i < n; ++i)
        dates.push_back(QStringLiteral("2026-01-%1 10:%2")
                            .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                            .arg(i % 60, 2, 10, QLatin1Char('0')));
    return dates;
}

TEST(ChartGeometry, FewerThanTwoValuesDrawOnlyTheMessage)
{
    for (const std::vector<double>& values : {std::vector<double>{}, std::vector<double>{120}}) {
        const ChartGeometry g = chart_geometry(values, dates_for(values.size()));
        EXPECT_FALSE(g.enough_data);
        EXPECT_EQ(g.message_at, QPointF(350, 100));
        EXPECT_TRUE(g.grid.empty());
        EXPECT_TRUE(g.points.isEmpty());
        EXPECT_TRUE(g.area.isEmpty());
        EXPECT_TRUE(g.dates.empty());
    }
}

TEST(ChartGeometry, TwoSpeedsSpanThePlotAreaWithARoundedGrid)
{
    const ChartGeometry g = chart_geometry({100, 200}, dates_for(2));
    ASSERT_TRUE(g.enough_data);
    // Without fixed limits the range leaves room on both sides: a tenth below the lowest value,
    // 100 to 90, and a tenth plus one above the highest, 200 to 221.
    EXPECT_DOUBLE_EQ(g.vmin, 90);
    EXPECT_DOUBLE_EQ(g.vmax, 221);
    // 155.5 is a tie and rounds to the even 156; 122.75 and 188.25 round normally.
    EXPECT_EQ(grid_labels(g), texts({"90", "123", "156", "188", "221"}));
    // The grid is listed from the bottom up, while y grows downwards, so the first line has the
    // largest y.
    EXPECT_DOUBLE_EQ(g.grid.front().y, 165);
    EXPECT_DOUBLE_EQ(g.grid.back().y, 15);
    EXPECT_DOUBLE_EQ(g.grid[2].y, 90);

    ASSERT_EQ(g.points.size(), 2);
    EXPECT_DOUBLE_EQ(g.points[0].x(), 55);
    EXPECT_DOUBLE_EQ(g.points[1].x(), 680);
    EXPECT_DOUBLE_EQ(g.points[0].y(), 15 + 150 * (1 - 10.0 / 131));
    EXPECT_DOUBLE_EQ(g.points[1].y(), 15 + 150 * (1 - 110.0 / 131));
    // The area is the curve closed along the bottom of the plot, with one corner under each end
    // point.
    EXPECT_EQ(g.area, (QList<QPointF>{{55, 165}, g.points[0], g.points[1], {680, 165}}));

    EXPECT_DOUBLE_EQ(g.average, 150);
    EXPECT_DOUBLE_EQ(g.average_y, 15 + 150 * (1 - 60.0 / 131));
    EXPECT_EQ(g.average_value, QStringLiteral("150"));
    EXPECT_EQ(g.average_label_at, QPointF(678, g.average_y - 8));
}

TEST(ChartGeometry, FixedLimitsAndTiesToEven)
{
    // Fixed limits are used as given, without the added room, and the five grid lines are 12.5
    // apart.
    const ChartGeometry g = chart_geometry({97, 98}, dates_for(2), 50.0, 100.0);
    EXPECT_DOUBLE_EQ(g.vmin, 50);
    EXPECT_DOUBLE_EQ(g.vmax, 100);
    // 62.5 and 87.5 are ties: to the even neighbour.
    EXPECT_EQ(grid_labels(g), texts({"50", "62", "75", "88", "100"}));
    // 97.5 is a tie too.
    EXPECT_EQ(g.average_value, QStringLiteral("98"));
}

TEST(ChartGeometry, ValuesOutsideTheLimitsLandOutsideThePlot)
{
    // Values are not clamped: 40 is a fifth of the range below 50, which gives 15 + 150 × 1.2 =
    // 195.
    const ChartGeometry g = chart_geometry({40, 30, 100}, dates_for(3), 50.0, 100.0);
    EXPECT_DOUBLE_EQ(g.points[0].y(), 195);  // in the date strip
    EXPECT_DOUBLE_EQ(g.points[1].y(), 225);  // below the canvas
    EXPECT_DOUBLE_EQ(g.points[2].y(), 15);
    EXPECT_DOUBLE_EQ(g.points[1].x(), 55 + 625 / 2.0);
}

TEST(ChartGeometry, AFlatLineStaysInsideARange)
{
    const ChartGeometry same = chart_geometry({100, 100, 100}, dates_for(3));
    EXPECT_DOUBLE_EQ(same.vmin, 90);
    EXPECT_DOUBLE_EQ(same.vmax, 111);
    EXPECT_DOUBLE_EQ(same.points[0].y(), same.points[2].y());
    EXPECT_DOUBLE_EQ(same.average_y, same.points[0].y());

    // Equal fixed limits would divide by zero: the range opens to ten units.
    const ChartGeometry fixed = chart_geometry({70, 70}, dates_for(2), 70.0, 70.0);
    EXPECT_DOUBLE_EQ(fixed.vmax, 80);
    EXPECT_DOUBLE_EQ(fixed.points[0].y(), 165);

    // All zero: 0 to 1.
    const ChartGeometry zero = chart_geometry({0, 0}, dates_for(2));
    // A tenth of zero adds nothing, so only the extra one keeps the range from being empty.
    EXPECT_DOUBLE_EQ(zero.vmin, 0);
    EXPECT_DOUBLE_EQ(zero.vmax, 1);
    EXPECT_DOUBLE_EQ(zero.points[0].y(), 165);
}

// The step is n / 8 in whole numbers and at least 1: 2 and 9 rows give 1, 17 gives 2 and 50 gives
// 6. The last row has a label only if the step lands on it, so 16 rows stop at index 14.
TEST(ChartGeometry, DateLabelsEveryNDivEightRows)
{
    struct Case {
        std::size_t n;
        std::vector<int> labelled;
    };
    const Case cases[] = {
        {2, {0, 1}},
        {9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {16, {0, 2, 4, 6, 8, 10, 12, 14}},
        {17, {0, 2, 4, 6, 8, 10, 12, 14, 16}},
        {50, {0, 6, 12, 18, 24, 30, 36, 42, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const std::vector<QString> dates = dates_for(c.n);
        const ChartGeometry g = chart_geometry(std::vector<double>(c.n, 50.0), dates);
        std::vector<int> labelled;
        for (const ChartDateLabel& d : g.dates) {
            labelled.push_back(d.index);
            EXPECT_DOUBLE_EQ(d.x, 55 + 625.0 * d.index / double(c.n - 1));
            EXPECT_EQ(d.text, dates[std::size_t(d.index)].left(10));
        }
        EXPECT_EQ(labelled, c.labelled);
    }
    // A row without a date gets an empty label.
    const ChartGeometry g = chart_geometry({1, 2}, {QStringLiteral("2026-03-04 05:06")});
    EXPECT_EQ(g.dates[0].text, QStringLiteral("2026-03-04"));
    EXPECT_EQ(g.dates[1].text, QString());
}

TEST(ChartGeometry, HexAlphaBlendsOverTheChartBackground)
{
    // Each channel moves from the background #16213e towards the colour, and the fraction is
    // dropped. For green, 33 + 0.15 × (197 - 33) = 57.6 becomes 57, which is 39 in hex.
    EXPECT_EQ(hex_alpha(QStringLiteral("#22c55e"), 0.15), QStringLiteral("#173942"));
    EXPECT_EQ(hex_alpha(QStringLiteral("#4ecca3"), 0.15), QStringLiteral("#1e3a4d"));
    // The leading # may be left out of the input, but the result has it.
    EXPECT_EQ(hex_alpha(QStringLiteral("22c55e"), 0.15), QStringLiteral("#173942"));
    EXPECT_EQ(hex_alpha(QStringLiteral("#ffffff"), 1.0), QStringLiteral("#ffffff"));
    EXPECT_EQ(hex_alpha(QStringLiteral("#ffffff"), 0.0), QStringLiteral("#16213e"));
}

}  // namespace
}  // namespace clavora
