#pragma once
// Contrast between two colours as accessibility guidelines measure it: the
// ratio of their relative luminances (plus 0.05), from 1 (the same) to 21
// (black on white). Text meant for low vision wants 7 or more.

#include <cstdint>

namespace clavora {

// Relative luminance of 0xRRGGBB, 0 (black) to 1 (white).
double relative_luminance(std::uint32_t rgb);
double contrast_ratio(std::uint32_t a, std::uint32_t b);

}  // namespace clavora
