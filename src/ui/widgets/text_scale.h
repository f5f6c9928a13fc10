#pragma once
// The size of the interface's text. Pages ask for fonts in points as drawn at
// the usual size (font_of, ClavoraApp::ui_font ...); every such size is
// multiplied by one factor, made of the learner's "Taille du texte de
// l'interface" and of the system font when the desktop asks for larger text.
// The exercise text keeps its own size setting, the on-screen keyboard and
// the printed reports their fixed geometry.

#include <QFont>

namespace clavora {

// The usual size of the system font the pages were drawn for, in points.
inline constexpr double USUAL_SYSTEM_POINTS = 10.0;

// The factor for `percent` (100 = as drawn) on a system font of
// `system_points`: a system font larger than the usual grows the text in
// proportion, a smaller one keeps the drawn sizes.
double text_scale_for(int percent, double system_points);

double interface_text_scale();
// Sets the factor and the application's default font to the system font
// grown by it (the font of controls that ask for no size of their own).
void set_interface_text_scale(double factor);
// The system font's size as the program started, before any scaling.
double system_font_points();

// `points` grown by the interface factor, never below 1.
double scaled_points(double points);
// A width in pixels made to hold text at the drawn size, grown with the text.
int scaled_px(int px);
// A column of `chars` characters that may cut its text (with the whole of it
// in a tooltip or the list): it keeps its drawn width in pixels, so larger
// text leaves the page room for the rest.
int scaled_chars(int chars);
// `font` at `points` grown by the interface factor.
void set_scaled_points(QFont& font, double points);

}  // namespace clavora
