/*
 * Holds one process-wide factor, read by the scaling functions at each call, so sizes computed
 * earlier do not follow a change. text_scale_for only computes a factor; set_interface_text_scale
 * puts one into effect.
 */
#include "ui/widgets/text_scale.h"

#include <QApplication>

#include <algorithm>

namespace clavora {

namespace {

double factor = 1.0;

}  // namespace

double text_scale_for(int percent, double system_points)
{
    const double system = system_points > 0 ? std::max(1.0, system_points / USUAL_SYSTEM_POINTS) : 1.0;
    return std::max(1, percent) / 100.0 * system;
}

double interface_text_scale()
{
    return factor;
}

double system_font_points()
{
    // Read once, before the first change of the application font.
    static const double points = [] {
        const double p = QApplication::font().pointSizeF();
        // A font sized in pixels reports -1 points.
        return p > 0 ? p : USUAL_SYSTEM_POINTS;
    }();
    return points;
}

void set_interface_text_scale(double new_factor)
{
    const double system = system_font_points();
    // With a 15-point system font at 100 %, the factor is 1.5 and the font becomes 15 * 1.5 / 1.5
    // = 15 points.
    factor = std::max(0.5, new_factor);
    QFont font = QApplication::font();
    // A system size larger than usual is already counted in the factor.
    font.setPointSizeF(system * factor / std::max(1.0, system / USUAL_SYSTEM_POINTS));
    QApplication::setFont(font);
}

double scaled_points(double points)
{
    return std::max(1.0, points * factor);
}

int scaled_px(int px)
{
    return int(px * factor + 0.5);
}

int scaled_chars(int chars)
{
    // At factor 1.5, 30 characters become 20.
    return std::max(1, int(chars / factor + 0.5));
}

void set_scaled_points(QFont& font, double points)
{
    font.setPointSizeF(scaled_points(points));
}

}  // namespace clavora
