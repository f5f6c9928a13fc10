#pragma once
// The style sheet of a plain coloured label: text colour, background and an
// optional padding, the same rule everywhere a label is coloured by style sheet.

#include <QString>

namespace clavora {

// "QLabel { color: <fg>; background: <bg>; }", with "padding: <n>px;" when
// `padding_px` is above 0. `fg` and `bg` are colour texts ("#rrggbb").
QString label_style(const QString& fg, const QString& bg, int padding_px = 0);

}  // namespace clavora
