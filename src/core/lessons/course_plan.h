#pragma once
// The order in which a course teaches the keys of a layout, from the layout's
// own rows and fingers, the way touch-typing teachers order theirs: the home
// row's index keys first, then two keys at a time outward by finger (middle,
// ring, little fingers, then what the index fingers reach), then the letters
// of the top and bottom rows two by two, capitals with the Shift of the other
// hand, the number row four keys at a time, then the punctuation and the
// accented letters of the language, never more than four new keys a lesson,
// and real sentences to end.

#include "core/practice/keyboard_layouts.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace clavora {

enum class CourseStage { HomeRow, TopRow, BottomRow, Capitals, Digits, Punctuation, Accents, Sentences };

// One lesson of a course's plan: what it brings, as typed ("f", "j"; the
// capitals lesson brings the Shift keys and no character of its own).
struct CourseStep {
    CourseStage stage = CourseStage::HomeRow;
    std::u32string new_chars;
};

// What a course teaches besides the letters a to z: the accented letters
// and the punctuation the language writes, most frequent first.
struct CourseLanguage {
    std::u32string accented;
    std::u32string punctuation;
};

// The accented letters and the punctuation of the language `code`.
CourseLanguage course_language(const QString& code);

// The lessons of the course for `layout` in that order. Every character a
// step brings can be typed on the layout.
std::vector<CourseStep> plan_layout_course(const LayoutEntry& layout, const CourseLanguage& language);

// The character the key at `key` types alone, when that key is how the
// layout types it (not a dead key, not a key the layout types another way).
std::optional<char32_t> key_alone(const LayoutEntry& layout, KeyPosition key);

}  // namespace clavora
