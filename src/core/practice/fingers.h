#pragma once
// Which finger presses each key of a layout, in the ten-finger method taught
// on every keyboard: the fingers rest on the home row and each one takes a
// slanted column, the index fingers two columns each in the middle, the
// little fingers the outer columns and the modifiers at the edges, the thumbs
// the space bar and the Alt keys beside it. The finger depends only on a
// key's place, so it holds for every layout of the table. Pure data and text.

#include "core/practice/keyboard_layouts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace clavora {

// Left hand from the outside in, then the right hand from the inside out.
enum class Finger : std::uint8_t {
    LeftLittle,
    LeftRing,
    LeftMiddle,
    LeftIndex,
    LeftThumb,
    RightThumb,
    RightIndex,
    RightMiddle,
    RightRing,
    RightLittle,
};

inline constexpr std::size_t FINGER_COUNT = 10;

inline constexpr std::array<Finger, FINGER_COUNT> ALL_FINGERS{
    Finger::LeftLittle, Finger::LeftRing,    Finger::LeftMiddle, Finger::LeftIndex, Finger::LeftThumb,
    Finger::RightThumb, Finger::RightIndex, Finger::RightMiddle, Finger::RightRing, Finger::RightLittle,
};

constexpr bool is_left_hand(Finger finger)
{
    return finger <= Finger::LeftThumb;
}

// The finger that presses the key at `key` of `layout` (a place outside the
// layout counts as the nearest edge's little finger).
Finger finger_of(const LayoutEntry& layout, KeyPosition key);

// The name of `finger` in the interface language ("index gauche").
QString finger_name(Finger finger);

// The fingers for a sequence of keys as key_sequence gives it: a modifier and
// the key it modifies are pressed together ("auriculaire droit + annulaire
// gauche"), the keys of a dead key and its letter one after the other
// (" → "). Empty for no keys.
QString finger_steps(const LayoutEntry& layout, const std::vector<KeyPosition>& keys);

// The line under the exercise text for the next character: "Doigt : " and the
// finger of its key, or "Doigts : " and the fingers of its keys when a
// modifier or a dead key comes first; empty when the layout cannot type `ch`.
QString finger_line(const LayoutEntry& layout, char32_t ch);

}  // namespace clavora
