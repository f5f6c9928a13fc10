#include "core/durations.h"

#include <cmath>

namespace clavora {

namespace {

// Whole seconds, truncated; NaN and negative values read as 0 and values too
// large to count are held at a bound no real session reaches.
long long whole_seconds(double seconds)
{
    if (!(seconds > 0))
        return 0;  // also catches NaN
    constexpr double kMax = 1e15;
    return static_cast<long long>(std::trunc(std::fmin(seconds, kMax)));
}

}  // namespace

QString format_duration(double seconds)
{
    const long long s = whole_seconds(seconds);
    if (s < 60)
        return QString::number(s) + u's';
    if (s < 3600)
        return QString::number(s / 60) + u"m " + QString::number(s % 60) + u's';
    return QString::number(s / 3600) + u"h " + QString::number(s % 3600 / 60) + u'm';
}

QString fmt_dur(double seconds)
{
    const long long s = whole_seconds(seconds);
    if (s < 60)
        return QString::number(s) + u's';
    if (s < 3600)
        return QString::number(s / 60) + u'm';
    return QString::number(s / 3600) + u"h " + QString::number(s % 3600 / 60) + u'm';
}

}  // namespace clavora
