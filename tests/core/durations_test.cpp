/*
 * Runs both duration formatters over one table of seconds, holding them to the same rounding down
 * and the same text for zero, negative and NaN input; infinity has a looser test of its own.
 */
#include "core/durations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace clavora {
namespace {

struct DurationCase {
    double seconds;
    const char* long_form;   // format_duration
    const char* short_form;  // fmt_dur
};

TEST(Durations, BothFormsTruncateEachPart)
{
    // 185 is 3 x 60 + 5: the long form keeps the 5 seconds, the short one drops them.
    const DurationCase cases[] = {
        {0, "0s", "0s"},
        {45, "45s", "45s"},
        {59.9, "59s", "59s"},
        {60, "1m 0s", "1m"},
        {150, "2m 30s", "2m"},
        {185, "3m 5s", "3m"},
        {3599, "59m 59s", "59m"},
        {3599.99, "59m 59s", "59m"},
        {3600, "1h 0m", "1h 0m"},
        {3600 + 120 + 5, "1h 2m", "1h 2m"},
        {2 * 3600 + 60, "2h 1m", "2h 1m"},
        {2 * 3600 + 90, "2h 1m", "2h 1m"},
        {25 * 3600 + 61, "25h 1m", "25h 1m"},  // no days
        {-3, "0s", "0s"},
        {std::numeric_limits<double>::quiet_NaN(), "0s", "0s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(format_duration(c.seconds), QString::fromUtf8(c.long_form));
        EXPECT_EQ(fmt_dur(c.seconds), QString::fromUtf8(c.short_form));
    }
}

TEST(Durations, HugeValuesStayReadable)
{
    // The figure itself is left open; a minus sign would betray an overflowed integer conversion.
    const QString text = format_duration(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(text.endsWith(u'm')) << text.toStdString();
    EXPECT_FALSE(text.startsWith(u'-')) << text.toStdString();
}

}  // namespace
}  // namespace clavora
