#include "core/practice/fingers.h"

#include "core/i18n.h"

#include <string_view>

namespace clavora {

namespace {

// The finger of each column of the four upper rows, the first column being the
// key left of "1" and the modifiers at the row's start (Tab, Caps Lock, the
// left Shift): the little finger takes two columns, ring and middle one each,
// the index two; every column past the right ring finger's is the right little
// finger's (the keys right of "0", "P", "L" and "/", Backspace, Return and the
// right Shift).
constexpr std::array<Finger, 10> COLUMN_FINGERS{
    Finger::LeftLittle, Finger::LeftLittle, Finger::LeftRing,   Finger::LeftMiddle,  Finger::LeftIndex,
    Finger::LeftIndex,  Finger::RightIndex, Finger::RightIndex, Finger::RightMiddle, Finger::RightRing,
};

constexpr int BOTTOM_ROW = 3;
constexpr int THUMB_ROW = 4;
constexpr std::string_view SHIFT_LABEL = "Maj";

bool is_modifier(const KeyDef& key)
{
    return key.label == SHIFT_LABEL || key.label == "AltGr";
}

// Whether the bottom row is an ISO one: an extra key between the left Shift
// and the first letter ("<" on AZERTY and QWERTZ, "ê" on BÉPO), which the left
// little finger takes, moving every letter one place to the right.
bool iso_bottom_row(KeyRow row)
{
    std::size_t characters = 0;
    for (const KeyDef& key : row)
        if (key.label != SHIFT_LABEL)
            ++characters;
    return characters >= 11;
}

Finger thumb_row_finger(KeyRow row, std::size_t index)
{
    const KeyDef& key = row[index];
    if (key.label == "Alt")
        return Finger::LeftThumb;
    if (key.label == "AltGr" || key.label == SPACE_BAR_LABEL)
        return Finger::RightThumb;
    // Ctrl and the blank keys at either end belong to the little fingers.
    for (std::size_t i = index; i < row.size(); ++i)
        if (row[i].label == SPACE_BAR_LABEL)
            return Finger::LeftLittle;
    return Finger::RightLittle;
}

}  // namespace

Finger finger_of(const LayoutEntry& layout, KeyPosition key)
{
    if (key.row < 0 || key.row > THUMB_ROW || key.index < 0)
        return Finger::LeftLittle;
    const KeyRow row = layout.rows[std::size_t(key.row)];
    if (std::size_t(key.index) >= row.size())
        return Finger::RightLittle;
    if (key.row == THUMB_ROW)
        return thumb_row_finger(row, std::size_t(key.index));
    int column = key.index;
    if (key.row == BOTTOM_ROW && iso_bottom_row(row) && column > 0)
        --column;
    return std::size_t(column) < COLUMN_FINGERS.size() ? COLUMN_FINGERS[std::size_t(column)] : Finger::RightLittle;
}

QString finger_name(Finger finger)
{
    switch (finger) {
    case Finger::LeftLittle:
        return _("auriculaire gauche");
    case Finger::LeftRing:
        return _("annulaire gauche");
    case Finger::LeftMiddle:
        return _("majeur gauche");
    case Finger::LeftIndex:
        return _("index gauche");
    case Finger::LeftThumb:
        return _("pouce gauche");
    case Finger::RightThumb:
        return _("pouce droit");
    case Finger::RightIndex:
        return _("index droit");
    case Finger::RightMiddle:
        return _("majeur droit");
    case Finger::RightRing:
        return _("annulaire droit");
    case Finger::RightLittle:
        return _("auriculaire droit");
    }
    return {};
}

QString finger_steps(const LayoutEntry& layout, const std::vector<KeyPosition>& keys)
{
    QString steps;
    bool held = false;  // the key before was a modifier: this one goes with it
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0)
            steps += held ? QStringLiteral(" + ") : QStringLiteral(" → ");
        steps += finger_name(finger_of(layout, keys[i]));
        const KeyPosition& key = keys[i];
        const KeyRow row = layout.rows[std::size_t(key.row)];
        held = std::size_t(key.index) < row.size() && is_modifier(row[std::size_t(key.index)]);
    }
    return steps;
}

QString finger_line(const LayoutEntry& layout, char32_t ch)
{
    const std::vector<KeyPosition> keys = key_sequence(layout, ch);
    if (keys.empty())
        return {};
    // Shift, AltGr or a dead key before the character: several fingers.
    return (keys.size() > 1 ? _("Doigts : %1") : _("Doigt : %1")).arg(finger_steps(layout, keys));
}

}  // namespace clavora
