#pragma once
// The style sheet of a plain coloured label: text colour, background and an
// optional padding, the same rule everywhere a label is coloured by style sheet;
// the one of a flat frame, and the one of a flat list.

#include <QString>

class QFrame;
class QWidget;

namespace clavora {

class Palette;

// "QLabel { color: <fg>; background: <bg>; }", with "padding: <n>px;" when
// `padding_px` is above 0. `fg` and `bg` are colour texts ("#rrggbb").
QString label_style(const QString& fg, const QString& bg, int padding_px = 0);

// "QFrame { background: <bg>; border: none; }": a flat area of one colour.
QString frame_style(const QString& bg);

// A new flat frame of colour `bg` in `parent`, named "plain".
QFrame* plain_frame(QWidget* parent, const QString& bg);

// The colours of a flat list (colour texts, "#rrggbb").
struct ListColours {
    QString fg;
    QString bg;
    QString selected_fg;
    QString selected_bg;
    QString handle;  // of the scroll bar, on a trough of `bg`
};

// The lists of the pages: the text on the surface, the selected item on the
// accent, the scroll bar handle in surface2.
ListColours page_list_colours(const Palette& colors);

// A borderless QListWidget: items with `item_padding_px` above and below, no
// change under the pointer, the selected item in its own colours, and a plain
// 12 px vertical scroll bar without arrows.
QString list_style(const ListColours& colours, int item_padding_px);

}  // namespace clavora
