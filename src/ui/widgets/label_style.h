#pragma once
// The style sheet of a plain coloured label: text colour, background and an
// optional padding, the same rule everywhere a label is coloured by style sheet;
// and the one of a flat frame.

#include <QString>

class QFrame;
class QWidget;

namespace clavora {

// "QLabel { color: <fg>; background: <bg>; }", with "padding: <n>px;" when
// `padding_px` is above 0. `fg` and `bg` are colour texts ("#rrggbb").
QString label_style(const QString& fg, const QString& bg, int padding_px = 0);

// "QFrame { background: <bg>; border: none; }": a flat area of one colour.
QString frame_style(const QString& bg);

// A new flat frame of colour `bg` in `parent`, named "plain".
QFrame* plain_frame(QWidget* parent, const QString& bg);

}  // namespace clavora
