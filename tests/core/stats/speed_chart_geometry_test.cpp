#include "core/stats/speed_chart_geometry.h"

#include <gtest/gtest.h>

namespace clavora {
namespace {

TEST(SpeedChartGeometry, FewerThanTwoSecondsDrawOnlyTheMessage)
{
    for (const std::vector<double>& speeds : {std::vector<double>{}, std::vector<double>{180}}) {
        const SpeedChartGeometry g = speed_chart_geometry(speeds);
        EXPECT_FALSE(g.enough_data);
        EXPECT_EQ(g.title_at, QPointF(40, 2));
        EXPECT_EQ(g.message_at, QPointF(210, 48));
        EXPECT_TRUE(g.grid.empty());
        EXPECT_TRUE(g.points.isEmpty());
        EXPECT_EQ(g.seconds, int(speeds.size()));
    }
}

// The top is 1.1 x the fastest second rounded up to a multiple of 50 (1 at
// least); the mean line and the points lie between y = 16 (the top) and
// y = 70 (0), from x = 40 to x = 410.
TEST(SpeedChartGeometry, TopMeanAndPointsInTheDefaultBox)
{
    struct Case {
        std::vector<double> speeds;
        double top;
        double mean;
        std::vector<QPointF> points;
    };
    const Case cases[] = {
        {{0, 0}, 50, 0, {{40, 70}, {410, 70}}},
        {{100, 200}, 250, 150, {{40, 48.4}, {410, 26.8}}},
        {{90, 180, 270}, 300, 180, {{40, 53.8}, {225, 37.6}, {410, 21.4}}},
        {{500, 0, 250, 250}, 550, 250, {{40, 70 - 54 * 500 / 550.0}, {163 + 1.0 / 3, 70}, {286 + 2.0 / 3, 70 - 54 * 250 / 550.0},
                                      {410, 70 - 54 * 250 / 550.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        const SpeedChartGeometry g = speed_chart_geometry(c.speeds);
        ASSERT_TRUE(g.enough_data);
        EXPECT_DOUBLE_EQ(g.top, c.top);
        EXPECT_DOUBLE_EQ(g.mean, c.mean);
        EXPECT_NEAR(g.mean_y, 16 + 54 * (1 - c.mean / c.top), 1e-9);
        EXPECT_EQ(g.mean_from, 40);
        EXPECT_EQ(g.mean_to, 410);
        ASSERT_EQ(g.points.size(), qsizetype(c.points.size()));
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(g.points[qsizetype(i)].x(), c.points[i].x(), 1e-9) << i;
            EXPECT_NEAR(g.points[qsizetype(i)].y(), c.points[i].y(), 1e-9) << i;
        }
        EXPECT_EQ(g.seconds, int(c.speeds.size()));
        EXPECT_EQ(g.seconds_at, QPointF(410, 82));
    }
}

// Two grid lines: 0 at the bottom and the top, each labelled left of the plot.
TEST(SpeedChartGeometry, GridLinesAtZeroAndTheTop)
{
    const SpeedChartGeometry g = speed_chart_geometry({120, 300, 240});
    ASSERT_EQ(g.grid.size(), 2u);
    EXPECT_EQ(g.grid[0].value, 0);
    EXPECT_DOUBLE_EQ(g.grid[0].y, 70);
    EXPECT_EQ(g.grid[1].value, 350);
    EXPECT_DOUBLE_EQ(g.grid[1].y, 16);
    for (const SpeedChartGridLine& line : g.grid) {
        EXPECT_EQ(line.x_from, 40);
        EXPECT_EQ(line.x_to, 410);
        EXPECT_EQ(line.label_at, QPointF(36, line.y));
    }
}

// Another box: the margins stay, the plot area takes the rest.
TEST(SpeedChartGeometry, AnotherBoxKeepsTheMargins)
{
    const SpeedChartGeometry g = speed_chart_geometry({50, 50}, 200, 100);
    EXPECT_EQ(g.message_at, QPointF(100, 56));
    EXPECT_EQ(g.points.front(), QPointF(40, 86 - 70 * 50 / 100.0));
    EXPECT_EQ(g.points.back(), QPointF(190, 86 - 70 * 50 / 100.0));
    EXPECT_EQ(g.seconds_at, QPointF(190, 98));
    EXPECT_EQ(g.grid[1].x_to, 190);
}

}  // namespace
}  // namespace clavora
