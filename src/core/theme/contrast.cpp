/*
 * Undoes the sRGB curve of each channel, weights the three into one luminance, and compares two
 * luminances.
 */
#include "core/theme/contrast.h"

#include <algorithm>
#include <cmath>

namespace clavora {

namespace {

double linear(std::uint32_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relative_luminance(std::uint32_t rgb)
{
    return 0.2126 * linear((rgb >> 16) & 0xff) + 0.7152 * linear((rgb >> 8) & 0xff) + 0.0722 * linear(rgb & 0xff);
}

double contrast_ratio(std::uint32_t a, std::uint32_t b)
{
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    // Larger over smaller, so argument order does not matter; 0.05 keeps black from dividing by
    // zero: 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace clavora
