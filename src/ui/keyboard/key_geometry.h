#pragma once
// Where the on-screen keyboard's keys go, without drawing any: the width of
// each key of a row in key units, as on a real keyboard, and the line between
// the two hands' keys.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

namespace clavora {

// The keys of a row fill this many units (an ordinary key is one).
inline constexpr qreal FULL_ROW_UNITS = 15;

// The width of every key of row `row` (from 0) in units of KEY_W + GAP: an
// ordinary key 1, Backspace 2, Tab 1.5, Caps Lock 1.75, the bottom row's
// modifiers and blank keys 1.25, the space bar 7.5. The left Shift is 1.25
// beside the extra key of an ISO row (11 character keys) and 2.25 on a shorter
// row; a row's last Backspace, Return or right Shift stretches to end the row
// at FULL_ROW_UNITS.
std::vector<qreal> key_row_units(const std::vector<QString>& labels, int row);

// The width in pixels of a key of `units` units, the gaps it spans included.
qreal tile_width(qreal units);

// The line between the hands, from the top of the keyboard down to the gap
// above the space bar: for each upper row, the rectangles of the left hand's last key
// and the right hand's first one. It runs down the middle of the gap between
// them and steps sideways in the gap between two rows, never over a key.
QList<QPointF> hands_line(const std::vector<std::pair<QRectF, QRectF>>& rows, qreal gap);

}  // namespace clavora
