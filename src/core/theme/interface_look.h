#pragma once
// The looks of the whole interface: the dark palette of THEME_COLOURS, and a
// high-contrast one for low vision that replaces the colours pages draw text
// and controls with (black grounds, white text, yellow accent). Colours a look
// does not replace (the Cascade scene, the animations, the heat map, the
// printed reports) stay as they are.

#include "core/theme/color_name.h"

#include <array>
#include <optional>
#include <string_view>

namespace clavora {

enum class InterfaceLook { Dark, HighContrast };

// Setting keys of the looks and their names (French source texts).
struct InterfaceLookEntry {
    InterfaceLook look;
    const char* key;
    const char* name;
};
inline constexpr std::array<InterfaceLookEntry, 2> INTERFACE_LOOKS{{
    {InterfaceLook::Dark, "dark", "Sombre"},
    {InterfaceLook::HighContrast, "high_contrast", "Contraste élevé"},
}};

// The look stored as `key`, the dark one for anything else.
constexpr InterfaceLook interface_look_of(std::string_view key)
{
    for (const InterfaceLookEntry& e : INTERFACE_LOOKS)
        if (key == e.key)
            return e.look;
    return InterfaceLook::Dark;
}

// Every text at least 7:1 on every ground it is drawn on (see INTERFACE_TEXT_PAIRS).
inline constexpr auto HIGH_CONTRAST_COLOURS = std::to_array<ThemeColour>({
    {"bg", "#000000"},
    {"surface", "#0b0b0b"},
    {"surface2", "#1c1c1c"},
    {"accent", "#ffe600"},
    {"accent2", "#00e5ff"},
    {"text", "#ffffff"},
    {"text_dim", "#d6d6d6"},
    {"success", "#5cff9d"},
    {"warning", "#ffb84d"},
    {"error", "#ff8a8a"},
    {"key_normal", "#141414"},
    {"border", "#9a9a9a"},
    {"on_accent", "#000000"},
    {"swatch_border", "#ffffff"},
    {"on_light", "#000000"},
    {"finger_left_little", "#5a1b28"},
    {"finger_left_ring", "#5a3f0a"},
    {"finger_left_middle", "#35370b"},
    {"finger_left_index", "#164d2f"},
    {"finger_left_thumb", "#3e352f"},
    {"finger_right_thumb", "#2e3948"},
    {"finger_right_index", "#144a5a"},
    {"finger_right_middle", "#1b2c5c"},
    {"finger_right_ring", "#52366f"},
    {"finger_right_little", "#491c3e"},
    {"finger_hands_line", "#ffffff"},
});

// "#rrggbb" of `colour` in `look`.
constexpr const char* look_hex(ColorName colour, InterfaceLook look)
{
    if (look == InterfaceLook::HighContrast)
        for (const ThemeColour& c : HIGH_CONTRAST_COLOURS)
            if (std::string_view(c.name) == colour.name())
                return c.hex;
    return colour.hex();
}

// The (text, ground) pairs the pages draw: labels and figures on the page,
// its panels, buttons and keys; button texts on coloured buttons; key labels
// on the finger tints.
struct TextOnGround {
    ColorName text;
    ColorName ground;
};
inline constexpr auto INTERFACE_TEXT_PAIRS = std::to_array<TextOnGround>({
    {"text", "bg"},
    {"text", "surface"},
    {"text", "surface2"},
    {"text", "key_normal"},
    {"text_dim", "bg"},
    {"text_dim", "surface"},
    {"text_dim", "surface2"},
    {"accent", "bg"},
    {"accent", "surface"},
    {"accent2", "bg"},
    {"accent2", "surface"},
    {"accent2", "surface2"},
    {"success", "bg"},
    {"success", "surface"},
    {"warning", "bg"},
    {"warning", "surface"},
    {"error", "bg"},
    {"error", "surface"},
    {"on_accent", "accent"},
    {"on_accent", "accent2"},
    {"on_accent", "error"},
    {"on_accent", "success"},
    {"on_light", "warning"},
    {"text", "finger_left_little"},
    {"text", "finger_left_ring"},
    {"text", "finger_left_middle"},
    {"text", "finger_left_index"},
    {"text", "finger_left_thumb"},
    {"text", "finger_right_thumb"},
    {"text", "finger_right_index"},
    {"text", "finger_right_middle"},
    {"text", "finger_right_ring"},
    {"text", "finger_right_little"},
});

namespace theme_check {
constexpr bool high_contrast_well_formed()
{
    for (const ThemeColour& c : HIGH_CONTRAST_COLOURS)
        if (!is_theme_hex(c.hex) || !theme_index(c.name))
            return false;
    return true;
}
}  // namespace theme_check

static_assert(theme_check::high_contrast_well_formed(),
              "a high-contrast colour is not #rrggbb in lower case or has no colour of that name");

}  // namespace clavora
