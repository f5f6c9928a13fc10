#pragma once
// The name of a theme colour, checked by the compiler: ColorName("accent")
// compiles, ColorName("acent") stops the build. Pages write colors["accent"]
// and the literal becomes a ColorName. A name known only at run time (read
// from a file) goes through find(), which says when there is no such colour.

#include "core/theme/theme.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace clavora {

class ColorName {
public:
    // Not a constant expression for an unknown name: the build stops at the caller.
    consteval ColorName(const char* name) : index_(known_index(name)) {}

    // The colour called `name`, nothing for a name that is not in the theme.
    static constexpr std::optional<ColorName> find(std::string_view name)
    {
        if (const std::optional<std::size_t> i = theme_index(name))
            return ColorName(*i);
        return std::nullopt;
    }

    constexpr const char* name() const { return THEME_COLOURS[index_].name; }
    constexpr const char* hex() const { return THEME_COLOURS[index_].hex; }  // "#rrggbb"
    constexpr std::uint32_t rgb() const { return theme_rgb(hex()); }         // 0xRRGGBB

    friend constexpr bool operator==(ColorName, ColorName) = default;

private:
    explicit constexpr ColorName(std::size_t index) : index_(index) {}

    static consteval std::size_t known_index(const char* name)
    {
        const std::optional<std::size_t> i = theme_index(name);
        if (!i)
            throw "unknown colour name";
        return *i;
    }

    std::size_t index_;
};

}  // namespace clavora
