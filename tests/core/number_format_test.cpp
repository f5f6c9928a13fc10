#include "core/number_format.h"

#include <gtest/gtest.h>

using clavora::format_one_decimal;

TEST(NumberFormat, OneDecimalWithHalfwayValuesToEven)
{
    const struct { double value; const char* shown; } cases[] = {
        {96.34, "96.3"}, {96.25, "96.2"}, {96.35, "96.3"}, {66.66666, "66.7"},
        {100.0, "100.0"}, {0.0, "0.0"}, {2.0 / 3.0 * 100.0, "66.7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_one_decimal(c.value).toStdString(), c.shown) << c.value;
}
