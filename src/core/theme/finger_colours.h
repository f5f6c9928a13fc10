#pragma once
// The tint of each finger's keys on the on-screen keyboard, in the order of
// the fingers from the left little finger to the right little finger (the two
// thumbs in the middle, left first), as core/practice/fingers.h counts them.

#include "core/theme/color_name.h"

#include <array>

namespace clavora {

inline constexpr std::array<ColorName, 10> FINGER_COLOURS{
    ColorName("finger_left_little"), ColorName("finger_left_ring"),    ColorName("finger_left_middle"),
    ColorName("finger_left_index"),  ColorName("finger_left_thumb"),   ColorName("finger_right_thumb"),
    ColorName("finger_right_index"), ColorName("finger_right_middle"), ColorName("finger_right_ring"),
    ColorName("finger_right_little"),
};

}  // namespace clavora
