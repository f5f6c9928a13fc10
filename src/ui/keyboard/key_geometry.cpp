/*
 * Works out key widths and the line between the hands from labels and rectangles alone. Each label
 * gets a width in units, the row's last key may take up the slack, and tile_width turns units into
 * pixels.
 */
#include "ui/keyboard/key_geometry.h"

#include "core/practice/keyboard_layouts.h"
#include "ui/keyboard/virtual_keyboard.h"

namespace clavora {

namespace {

bool is_shift(const QString& label)
{
    return label == QLatin1String("Maj") || label == QStringLiteral("⇧");
}

qreal key_units(const QString& label, int row, bool iso)
{
    if (label == QLatin1String(SPACE_BAR_LABEL.data(), qsizetype(SPACE_BAR_LABEL.size())))
        return 7.5;
    if (label == QStringLiteral("⌫"))
        return 2;
    if (label == QStringLiteral("⇥"))
        return 1.5;
    if (label == QStringLiteral("⇪"))
        return 1.75;
    if (label == QStringLiteral("⏎"))
        return 1.25;
    // The label tests come before the row test, so the space bar keeps its 7.5 units in row 4.
    if (is_shift(label))
        return iso ? 1.25 : 2.25;
    if (row == 4)
        return 1.25;  // Ctrl, Alt, AltGr and the blank keys beside the space bar
    return 1;
}

}  // namespace

std::vector<qreal> key_row_units(const std::vector<QString>& labels, int row)
{
    qsizetype characters = 0;
    for (const QString& label : labels)
        if (!is_shift(label))
            ++characters;
    const bool iso = characters >= 11;
    std::vector<qreal> units;
    units.reserve(labels.size());
    qreal total = 0;
    for (const QString& label : labels) {
        units.push_back(key_units(label, row, iso));
        total += units.back();
    }
    const bool stretches = labels.size() > 1
                           && (labels.back() == QStringLiteral("⌫") || labels.back() == QStringLiteral("⏎")
                               || is_shift(labels.back()));
    // Shift 1.25, eleven characters and Shift 1.25 make 13.5 units, so the last Shift grows by 1.5
    // to 2.75.
    if (stretches && total < FULL_ROW_UNITS)
        units.back() += FULL_ROW_UNITS - total;
    return units;
}

qreal tile_width(qreal units)
{
    // A unit includes one gap, and the trailing one is taken off: 2 units are two keys plus the
    // gap between them.
    return units * (VirtualKeyboard::KEY_W + VirtualKeyboard::GAP) - VirtualKeyboard::GAP;
}

QList<QPointF> hands_line(const std::vector<std::pair<QRectF, QRectF>>& rows, qreal gap)
{
    QList<QPointF> points;
    for (const auto& [left, right] : rows) {
        // Down the gap between the two keys; from the second row on, the step
        // across to it runs in the gap above the row.
        const qreal x = (left.right() + right.left()) / 2;
        points << QPointF(x, left.top() - gap / 2) << QPointF(x, left.bottom() + gap / 2);
    }
    return points;
}

}  // namespace clavora
