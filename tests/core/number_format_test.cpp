#include "core/number_format.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

using clavora::format_one_decimal;

TEST(NumberFormat, OneDecimalWithHalfwayValuesToEven)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {96.34, "96.3"},
        {96.25, "96.2"},
        {96.35, "96.3"},
        {66.66666, "66.7"},
        {100.0, "100.0"},
        {0.0, "0.0"},
        {2.0 / 3.0 * 100.0, "66.7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_one_decimal(c.value).toStdString(), c.shown) << c.value;
}

// QApplication installs the C locale of the environment: on a French or German
// desktop printf writes "97,5". The figures must keep their decimal point.
TEST(NumberFormat, DecimalPointUnderCommaLocale)
{
    const clavora::test::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "fr_FR.UTF-8 / de_DE.UTF-8 missing: run scripts/install-deps.sh";
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {97.5, "97.5"}, {96.25, "96.2"}, {100.0, "100.0"}, {0.04, "0.0"}, {1234567.89, "1234567.9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_one_decimal(c.value).toStdString(), c.shown) << c.value << " under " << comma.name();
}
