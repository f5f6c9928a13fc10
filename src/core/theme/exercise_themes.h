#pragma once
// The ready-made looks of the exercise text: six colours each, offered by the
// exercise appearance dialog. The first one is the default look, whose colours
// the settings start with; it is the program's own palette.

#include "core/theme/color_name.h"

#include <array>
#include <string_view>

namespace clavora {

// The six colour settings, in the order of a theme's values.
inline constexpr std::array<const char*, 6> EXERCISE_COLOR_KEYS{
    "exercise_bg", "exercise_text", "exercise_cursor", "exercise_correct", "exercise_wrong", "exercise_pending"};

struct ExerciseTheme {
    const char* name;                   // French source text
    std::array<const char*, 6> values;  // "#rrggbb", by EXERCISE_COLOR_KEYS
};

inline constexpr std::array<ExerciseTheme, 5> EXERCISE_THEMES{{
    {"Sombre (défaut)",
     {ColorName("surface").hex(), ColorName("text").hex(), ColorName("accent2").hex(), ColorName("success").hex(),
      ColorName("error").hex(), ColorName("text_dim").hex()}},
    {"Noir sur blanc", {"#ffffff", "#1a1a1a", "#0066cc", "#1a7a4a", "#cc2200", "#aaaaaa"}},
    {"Sépia", {"#f5f0e8", "#3d2b1a", "#b05a00", "#1a6b3a", "#cc2200", "#a09070"}},
    {"Contraste élevé", {"#000000", "#ffff00", "#ff8800", "#00ff88", "#ff6666", "#bbbbbb"}},
    {"Nuit bleue", {"#0d1b2a", "#cce8ff", "#53d8fb", "#4ecca3", "#ff6b6b", "#4a6a8a"}},
}};

// The look the settings start with.
inline constexpr const ExerciseTheme& DEFAULT_EXERCISE_THEME = EXERCISE_THEMES[0];
// What a colour is written as, shown to a learner whose colour was refused.
inline constexpr const char* COLOUR_FORM_EXAMPLE = "#1a2b3c";
// The look that goes with the high-contrast interface: every colour at least 7:1 on its black.
inline constexpr const ExerciseTheme& HIGH_CONTRAST_EXERCISE_THEME = EXERCISE_THEMES[3];

// The default value of exercise colour setting `key` (one of EXERCISE_COLOR_KEYS),
// nullptr for any other key.
constexpr const char* default_exercise_colour(std::string_view key)
{
    for (std::size_t i = 0; i < EXERCISE_COLOR_KEYS.size(); ++i)
        if (EXERCISE_COLOR_KEYS[i] == key)
            return DEFAULT_EXERCISE_THEME.values[i];
    return nullptr;
}

namespace theme_check {
constexpr bool exercise_themes_well_formed()
{
    for (const ExerciseTheme& t : EXERCISE_THEMES)
        for (const char* v : t.values)
            if (!is_theme_hex(v))
                return false;
    return true;
}
}  // namespace theme_check

static_assert(theme_check::exercise_themes_well_formed(), "an exercise theme colour is not #rrggbb in lower case");

}  // namespace clavora
