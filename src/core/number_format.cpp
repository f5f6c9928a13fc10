#include "core/number_format.h"

#include <charconv>
#include <cmath>

namespace clavora {

namespace {

QString fixed(double value, int decimals)
{
    // std::to_chars never reads the C locale: under fr_FR or de_DE (which
    // QApplication installs from the environment) printf would write "97,5".
    // Its rounding is printf's: the exact binary value, halfway cases to even.
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[400];  // enough for any finite double in fixed notation
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
}

}  // namespace

QString format_one_decimal(double value)
{
    return fixed(value, 1);
}

QString format_no_decimal(double value)
{
    return fixed(value, 0);
}

QString format_percent(double value)
{
    return format_one_decimal(value) + u'%';
}

}  // namespace clavora
