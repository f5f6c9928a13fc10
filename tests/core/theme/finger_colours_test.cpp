// The finger tints of the on-screen keyboard: every key label stays readable on
// its tint, and the tints stay apart from one another, also as eyes without
// red or green receptors see them.

#include "core/theme/finger_colours.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace clavora {
namespace {

using Rgb = std::array<double, 3>;  // linear sRGB, 0..1

Rgb linear(ColorName colour)
{
    const std::uint32_t rgb = colour.rgb();
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        const double c = double((rgb >> (16 - 8 * i)) & 0xff) / 255.0;
        out[std::size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return out;
}

double luminance(const Rgb& c)
{
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

double contrast(ColorName a, ColorName b)
{
    const double la = luminance(linear(a));
    const double lb = luminance(linear(b));
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// CIE L*a*b* distance (ΔE 1976) between two linear colours.
double distance(const Rgb& x, const Rgb& y)
{
    const auto lab = [](const Rgb& c) {
        const double X = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
        const double Y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
        const double Z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
        const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
        return std::array<double, 3>{116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
    };
    const auto a = lab(x);
    const auto b = lab(y);
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Full protanopia and deuteranopia (Machado, Oliveira and Fernandes, 2009).
using Matrix = std::array<Rgb, 3>;
const Matrix PROTAN{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
const Matrix DEUTAN{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

Rgb seen_by(const Matrix& m, const Rgb& c)
{
    Rgb out{};
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return out;
}

TEST(FingerColoursTest, LabelsAndFlashesReadOnEveryTint)
{
    for (const ColorName tint : FINGER_COLOURS) {
        SCOPED_TRACE(tint.name());
        // Key labels (13 pt) in "text": the ratio asked of ordinary text.
        EXPECT_GE(contrast(tint, ColorName("text")), 4.5);
        // The tint stays a dark key beside the bright flashes of a typed key.
        EXPECT_GE(contrast(tint, ColorName("success")), 2.5);
        EXPECT_GE(contrast(tint, ColorName("error")), 2.0);
        // The line between the hands shows on every tint it passes.
        EXPECT_GE(contrast(tint, ColorName("finger_hands_line")), 3.0);
    }
}

TEST(FingerColoursTest, EveryFingerHasItsOwnTintAlsoForColourBlindEyes)
{
    for (std::size_t i = 0; i < FINGER_COLOURS.size(); ++i) {
        for (std::size_t j = i + 1; j < FINGER_COLOURS.size(); ++j) {
            SCOPED_TRACE(std::string(FINGER_COLOURS[i].name()) + " / " + FINGER_COLOURS[j].name());
            const Rgb a = linear(FINGER_COLOURS[i]);
            const Rgb b = linear(FINGER_COLOURS[j]);
            EXPECT_GE(distance(a, b), 15.0);
            // Neighbouring fingers (side by side on the keyboard) the most.
            const double least = j == i + 1 ? 8.0 : 4.0;
            EXPECT_GE(distance(seen_by(PROTAN, a), seen_by(PROTAN, b)), least);
            EXPECT_GE(distance(seen_by(DEUTAN, a), seen_by(DEUTAN, b)), least);
        }
    }
}

}  // namespace
}  // namespace clavora
