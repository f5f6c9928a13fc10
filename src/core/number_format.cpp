#include "core/number_format.h"

#include <cstdio>

namespace clavora {

QString format_one_decimal(double value)
{
    // snprintf reads the decimal point from the C locale, which Qt leaves at "C".
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return n > 0 ? QString::fromLatin1(buffer, qMin(n, int(sizeof buffer) - 1)) : QString();
}

}  // namespace clavora
