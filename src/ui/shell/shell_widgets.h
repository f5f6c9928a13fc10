#pragma once
// Small builders for the shell's plain widgets: coloured frames, labels and
// separators, coloured through their palette (no style sheets to parse).

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

class QFrame;
class QLabel;
class QWidget;
class QVariant;

namespace clavora {

// `family` at `size` points, bold when asked.
QFont font_of(const QString& family, int size, bool bold = false);

// Fills `w`'s background with `bg` and gives it the text colour `fg` (when valid).
void paint_widget(QWidget* w, const QColor& bg, const QColor& fg = QColor());

// A frame filled with `bg`.
QFrame* make_frame(QWidget* parent, const QColor& bg);

// Sets the px around a label's text so that it lasts (see the definition).
void set_label_padding(QLabel* label, const QMargins& padding);

// A label in `font` and colour `fg` on `bg`, with `padx` / `pady` px around the text.
QLabel* make_label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg,
                   int padx = 0, int pady = 0);

// A horizontal 1 px separator line in `line` on `bg`, with padding around it.
QFrame* make_separator(QWidget* parent, const QColor& line, const QColor& bg, int padx, int pady);

// A colour as a FlatButton option value.
QVariant colour_option(const QColor& c);

}  // namespace clavora
