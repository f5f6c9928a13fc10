// Key widths in units and the line between the hands, without a keyboard.
#include "ui/keyboard/key_geometry.h"

#include "ui/keyboard/virtual_keyboard.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace clavora;

namespace {

std::vector<QString> labels(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* l : list)
        out.push_back(QString::fromUtf8(l));
    return out;
}

}  // namespace

TEST(KeyGeometry, ShiftRowsFillTheFullWidthWithBothShifts)
{
    const struct {
        const char* what;
        std::vector<QString> row;
        qreal left_shift;
        qreal right_shift;
    } cases[] = {
        {"ISO", labels({"Maj", "<", "w", "x", "c", "v", "b", "n", ",", ";", ":", "!", "Maj"}), 1.25, 2.75},
        {"ANSI", labels({"Maj", "z", "x", "c", "v", "b", "n", "m", ",", ".", "/", "Maj"}), 2.25, 2.75},
        {"a single Shift", labels({"Maj", "z", "x", "c", "v", "b", "n", "m", ",", ".", "/"}), 2.25, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<qreal> units = key_row_units(c.row, 3);
        ASSERT_EQ(units.size(), c.row.size());
        EXPECT_EQ(units.front(), c.left_shift);
        if (c.right_shift > 0) {
            EXPECT_EQ(units.back(), c.right_shift);
            EXPECT_EQ(std::accumulate(units.begin(), units.end(), 0.0), FULL_ROW_UNITS);
        } else {
            EXPECT_EQ(units.back(), 1);
        }
    }
    // Backspace and Return still close their rows; a lone Shift is not stretched.
    const auto top = key_row_units(labels({"²", "&", "é", "\"", "'", "(", "-", "è", "_", "ç", "à", ")", "=", "⌫"}), 0);
    EXPECT_EQ(std::accumulate(top.begin(), top.end(), 0.0), FULL_ROW_UNITS);
    EXPECT_EQ(key_row_units(labels({"Maj"}), 3), std::vector<qreal>{2.25});
    EXPECT_EQ(tile_width(2), 2 * (VirtualKeyboard::KEY_W + VirtualKeyboard::GAP) - VirtualKeyboard::GAP);
}

TEST(KeyGeometry, TheHandsLineStepsThroughTheGaps)
{
    // Two rows, the second shifted right by half a key: down the first gap,
    // across in the gap between the rows, down the second gap.
    const std::vector<std::pair<QRectF, QRectF>> rows{
        {QRectF(100, 2, 44, 44), QRectF(148, 2, 44, 44)},
        {QRectF(124, 50, 44, 44), QRectF(172, 50, 44, 44)},
    };
    const QList<QPointF> points = hands_line(rows, 4);
    EXPECT_EQ(points, (QList<QPointF>{{146, 0}, {146, 48}, {170, 48}, {170, 96}}));
    EXPECT_TRUE(hands_line({}, 4).isEmpty());
}
