#pragma once
// The order in which the adaptive training brings in the letters: the letters
// of the language from the most frequent to the rarest, keys of the layout's
// home row first where two letters are about as frequent, and only the
// letters the layout can type.

#include <string>

namespace clavora {

class LanguageModel;
struct LayoutEntry;

// Letters unlocked at the start.
inline constexpr int START_LETTERS = 6;
// A home-row key counts as this much more frequent than it is when ordering.
inline constexpr double HOME_ROW_BONUS = 1.2;

// The letters of `model` in the order they unlock on `layout`.
std::u32string letter_order(const LanguageModel& model, const LayoutEntry& layout);

// The lower-case letters typed by a key of the layout's home row (its plain level).
std::u32string home_row_letters(const LayoutEntry& layout);

}  // namespace clavora
