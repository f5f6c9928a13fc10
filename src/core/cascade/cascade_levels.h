#pragma once
// The fixed numbers of the Cascade game: its five speed levels and the sizes
// that decide where a word's cloud sits and when it is lost.

#include <array>

namespace clavora {

// One speed level. The name is the French source text; the interface
// translates it where it shows it.
struct CascadeLevel {
    const char* icon;
    const char* name;
    double speed;        // px per tick
    int max_words;       // falling words at most (caught ones not counted)
    int spawn_interval;  // ms between two spawns
};

inline constexpr int LEVEL_MIN = 1;
inline constexpr int LEVEL_MAX = 5;

// By level number 1 to 5 (index level - 1); the level-5 icon is the airplane
// sign followed by the emoji variation selector.
inline constexpr std::array<CascadeLevel, 5> LEVELS{{
    {"\U0001F422", "Tortue", 0.28, 2, 4000},
    {"\U0001F6B6", "Marcheur", 0.48, 3, 3200},
    {"\U0001F6B4", "Cycliste", 0.72, 4, 2600},
    {"\U0001F697", "Voiture", 1.05, 5, 2000},
    {"\u2708\uFE0F", "Avion", 1.5, 6, 1500},
}};

// The level record of `level`, clamped to 1..5.
inline const CascadeLevel& level_info(int level)
{
    const int i = level < LEVEL_MIN ? 0 : level > LEVEL_MAX ? LEVEL_MAX - 1 : level - 1;
    return LEVELS[static_cast<std::size_t>(i)];
}

inline constexpr int GROUND_H = 60;           // ground strip at the bottom of the canvas
inline constexpr int CLOUD_PAD_X = 48;        // room left and right of a word inside its cloud
inline constexpr int CLOUD_PAD_Y = 28;        // room above and below the text
inline constexpr int CLOUD_MARGIN = 14;       // free gap wanted around a new word's box
inline constexpr int TICK = 33;               // ms between two runs of the game loop
inline constexpr double START_Y = 60.0;       // top edge of every new word's box
inline constexpr int MIN_CANVAS_W = 400;      // a smaller canvas places words as this wide
inline constexpr int MIN_CANVAS_H = 300;      // and takes its ground height from this
inline constexpr int SPAWN_TRIES = 20;        // tested positions before one is taken untested
inline constexpr int EFFECT_LAST_FRAME = 46;  // a drawn catch effect runs t = 0..46

}  // namespace clavora
