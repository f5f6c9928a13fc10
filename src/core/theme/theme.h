#pragma once
// Every colour the program draws, by name: the palette of the pages and the
// colours of the charts, the key heat map, the reports, the Cascade game and
// the animations. Colours are "#rrggbb" text (lower case), so that settings
// and style sheets can take them as they are; the UI turns them into QColor
// (ui/widgets/palette.h). Code names a colour through ColorName, which only
// accepts the names of this table.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace clavora {

struct ThemeColour {
    const char* name;
    const char* hex;  // "#rrggbb"
};

inline constexpr auto THEME_COLOURS = std::to_array<ThemeColour>({
    // The palette of every page.
    {"bg", "#1a1a2e"},
    {"surface", "#16213e"},
    {"surface2", "#0f3460"},
    {"accent", "#22c55e"},
    {"accent2", "#53d8fb"},
    {"text", "#eaeaea"},
    {"text_dim", "#8892a4"},
    {"success", "#4ecca3"},
    {"warning", "#f5a623"},
    {"error", "#ff6b6b"},
    {"key_normal", "#1e2a45"},
    // Details shared by several pages.
    {"border", "#2a3a55"},         // chart grid lines, frames and separators
    {"on_accent", "#ffffff"},      // text on an accent or coloured button
    {"swatch_border", "#555555"},  // around a colour sample
    {"on_light", "#1a1a2e"},       // a label over a light key or badge (a right key, the heat map, key order)
    // Cursor colours of earlier versions, replaced by accent2 when a learner's settings still hold one.
    {"former_cursor_red", "#e94560"},
    {"former_cursor_green", "#22c55e"},
    // The key heat map, from fast (or no error) to slow (or many errors).
    {"heat_low", "#4ecca3"},
    {"heat_mid", "#f6c453"},
    {"heat_high", "#e94560"},
    // The on-screen keyboard's keys tinted by the finger that presses them, left
    // little finger to right little finger (see finger_colours.h): dark enough
    // for the "text" labels, lightness alternating from finger to finger so
    // that neighbours stay apart for colour-blind eyes too.
    {"finger_left_little", "#84283a"},
    {"finger_left_ring", "#8a600f"},
    {"finger_left_middle", "#4f5210"},
    {"finger_left_index", "#227548"},
    {"finger_left_thumb", "#5e5048"},
    {"finger_right_thumb", "#46566e"},
    {"finger_right_index", "#1f7088"},
    {"finger_right_middle", "#28428a"},
    {"finger_right_ring", "#7b52a8"},
    {"finger_right_little", "#6e2a5e"},
    {"finger_hands_line", "#d8dee9"},  // the line between the two hands' keys
    // The PDF reports, printed on white paper.
    {"report_row_tint", "#f2f6fc"},
    {"report_rule", "#cccccc"},
    // Cascade: the scene.
    {"cascade_sky", "#0d1b2a"},
    {"cascade_ground", "#0a1628"},
    {"cascade_danger", "#e94560"},  // the ground line, its label and its flash
    {"cloud_rim", "#5a8ab0"},
    {"cloud_body", "#e8f2fc"},
    // Cascade: a falling word's colour by height, safe to about to land.
    {"word_safe", "#4ecca3"},
    {"word_near", "#f5a623"},
    {"word_danger", "#e94560"},
    // Cascade: the target word's typed and pending letters, letters typed in another word.
    {"target_typed", "#6a8a9a"},
    {"target_pending", "#1a1a2e"},
    {"other_typed", "#333344"},
    // Cascade: the colours words fall in.
    {"word_cyan", "#53d8fb"},
    {"word_mint", "#4ecca3"},
    {"word_amber", "#f5a623"},
    {"word_lilac", "#c084fc"},
    {"word_pink", "#ff99cc"},
    {"word_gold", "#facc15"},
    {"word_coral", "#ff8c69"},
    // Cascade catch effects: birds.
    {"bird_blue", "#4488ff"},
    {"bird_orange", "#ff8844"},
    {"bird_green", "#44cc88"},
    {"bird_yellow", "#ffcc44"},
    {"bird_purple", "#cc44ff"},
    // Elves.
    {"elf_red", "#cc2200"},
    {"elf_green", "#228822"},
    {"elf_gold", "#ffaa00"},
    {"elf_purple", "#aa22cc"},
    // Gifts and their ribbons.
    {"gift_red", "#cc2200"},
    {"gift_green", "#228822"},
    {"gift_blue", "#0044cc"},
    {"gift_ochre", "#cc8800"},
    {"gift_purple", "#aa22cc"},
    {"ribbon_yellow", "#ffee00"},
    {"ribbon_white", "#ffffff"},
    {"ribbon_pink", "#ffaacc"},
    // Firework sparks.
    {"spark_red", "#ff4444"},
    {"spark_orange", "#ffaa00"},
    {"spark_green", "#44ff44"},
    {"spark_blue", "#4488ff"},
    {"spark_magenta", "#ff44ff"},
    {"spark_cyan", "#44ffff"},
    {"spark_yellow", "#ffff44"},
    // Hearts.
    {"heart_red", "#ff2266"},
    {"heart_pink", "#ff66aa"},
    {"heart_rose", "#ff88cc"},
    {"heart_blush", "#ffaadd"},
    {"heart_crimson", "#ee1144"},
    // Lightning.
    {"bolt_flash", "#ffffff"},
    {"bolt_core", "#ffee88"},
    {"bolt_glow", "#ffffcc"},
    // Sun.
    {"sun_disc", "#ffdd44"},
    {"sun_rim", "#ff8800"},
    {"sun_ray", "#ffcc00"},
    // Rainbow, outer band first.
    {"rainbow_red", "#ff0000"},
    {"rainbow_orange", "#ff7700"},
    {"rainbow_yellow", "#ffee00"},
    {"rainbow_green", "#00cc44"},
    {"rainbow_blue", "#0099ff"},
    {"rainbow_violet", "#7744ff"},
    // Santa's sleigh and reindeer, the elves' faces.
    {"santa_red", "#cc2200"},
    {"reindeer", "#8b6914"},
    {"sleigh", "#8b4513"},
    {"sleigh_rim", "#5a2d0c"},
    {"sleigh_runner", "#888888"},
    {"sleigh_trail", "#ffee88"},
    {"skin", "#ffccaa"},
    // Christmas tree.
    {"tree_trunk", "#8b4513"},
    {"tree_leaves", "#1a7a1a"},
    {"tree_outline", "#0d4d0d"},
    {"tree_star", "#ffee00"},
    {"bauble_red", "#ff2222"},
    {"bauble_orange", "#ffaa00"},
    {"bauble_blue", "#2222ff"},
    {"bauble_pink", "#ff22aa"},
    {"bauble_mint", "#22ffaa"},
    // Animations: fireworks.
    {"firework_ruby", "#e94560"},
    {"firework_cyan", "#53d8fb"},
    {"firework_mint", "#4ecca3"},
    {"firework_amber", "#f5a623"},
    {"firework_pink", "#ff99cc"},
    {"firework_lilac", "#c084fc"},
    {"firework_gold", "#facc15"},
    // Opening flower.
    {"petal_rose", "#ff6b9d"},
    {"petal_apricot", "#ffb347"},
    {"petal_coral", "#ff6b6b"},
    {"petal_yellow", "#ffd700"},
    {"petal_lilac", "#c084fc"},
    {"petal_cyan", "#53d8fb"},
    {"petal_mint", "#4ecca3"},
    {"petal_pink", "#ff99cc"},
    {"flower_stem", "#4ecca3"},
    {"flower_heart", "#ffee55"},
    {"flower_leaf", "#2ecc71"},
    // Cat in love.
    {"cat_fur", "#f5c842"},
    {"cat_fur_line", "#e0a800"},
    {"cat_ear", "#ffaacc"},
    {"cat_heart", "#e94560"},
    {"cat_eyelid", "#333333"},
    {"cat_nose", "#ff9999"},
    {"cat_whisker", "#888888"},
    {"cat_mouth", "#cc5555"},
    {"sparkle_ruby", "#e94560"},
    {"sparkle_pink", "#ff99cc"},
    {"sparkle_rose", "#ff6b9d"},
    // Applauding turtle.
    {"turtle_skin", "#7ab84a"},
    {"turtle_shell", "#5d8a3c"},
    {"turtle_outline", "#3d5e28"},
    {"turtle_scute", "#4a7030"},
    {"turtle_pupil", "#1a1a2e"},
    {"turtle_clap", "#f5a623"},
    {"turtle_note", "#53d8fb"},
    // Shooting stars and the twinkles they leave.
    {"star_gold", "#facc15"},
    {"star_cyan", "#53d8fb"},
    {"star_pink", "#ff99cc"},
    {"star_mint", "#4ecca3"},
    {"star_ruby", "#e94560"},
    {"twinkle_white", "#ffffff"},
    {"twinkle_gold", "#facc15"},
    {"twinkle_cyan", "#53d8fb"},
});

// "#" and six lower-case hexadecimal digits.
constexpr bool is_theme_hex(std::string_view hex)
{
    if (hex.size() != 7 || hex[0] != '#')
        return false;
    for (const char c : hex.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// 0xRRGGBB of a colour that passes is_theme_hex.
constexpr std::uint32_t theme_rgb(std::string_view hex)
{
    std::uint32_t rgb = 0;
    for (const char c : hex.substr(1))
        rgb = rgb * 16 + std::uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
    return rgb;
}

// Place of `name` in THEME_COLOURS.
constexpr std::optional<std::size_t> theme_index(std::string_view name)
{
    for (std::size_t i = 0; i < THEME_COLOURS.size(); ++i)
        if (THEME_COLOURS[i].name == name)
            return i;
    return std::nullopt;
}

namespace theme_check {
constexpr bool names_unique()
{
    for (std::size_t i = 0; i < THEME_COLOURS.size(); ++i)
        if (theme_index(THEME_COLOURS[i].name) != i)
            return false;
    return true;
}
constexpr bool names_well_formed()
{
    for (const ThemeColour& c : THEME_COLOURS) {
        const std::string_view name = c.name;
        if (name.empty())
            return false;
        for (const char ch : name)
            if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'))
                return false;
    }
    return true;
}
constexpr bool colours_well_formed()
{
    for (const ThemeColour& c : THEME_COLOURS)
        if (!is_theme_hex(c.hex))
            return false;
    return true;
}
}  // namespace theme_check

static_assert(theme_check::names_unique(), "two theme colours have the same name");
static_assert(theme_check::names_well_formed(), "a theme colour name is not lower-case snake_case");
static_assert(theme_check::colours_well_formed(), "a theme colour is not #rrggbb in lower case");

}  // namespace clavora
