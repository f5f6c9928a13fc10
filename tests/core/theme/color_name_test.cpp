// The theme table and the colour names: every colour reads as the same RGB as
// Qt reads it, a name found at run time is either a theme colour or nothing.

#include "core/theme/color_name.h"
#include "core/theme/exercise_themes.h"

#include <QString>
#include <gtest/gtest.h>

#include <string_view>

namespace clavora {

// Names are checked while building; these hold for the literals pages use.
static_assert(ColorName("bg") == ColorName("bg"));
static_assert(ColorName("bg") != ColorName("on_light"), "same colour, different names");
static_assert(std::string_view(ColorName("text_dim").name()) == "text_dim");

namespace {

TEST(ColorNameTest, EveryThemeColourHasTheRgbQtReadsFromItsText)
{
    for (const ThemeColour& c : THEME_COLOURS) {
        SCOPED_TRACE(c.name);
        const std::optional<ColorName> name = ColorName::find(c.name);
        ASSERT_TRUE(name.has_value());
        EXPECT_STREQ(name->name(), c.name);
        EXPECT_STREQ(name->hex(), c.hex);
        bool ok = false;
        const uint qt_rgb = QString::fromLatin1(c.hex).mid(1).toUInt(&ok, 16);
        ASSERT_TRUE(ok);
        EXPECT_EQ(name->rgb(), qt_rgb);
    }
}

TEST(ColorNameTest, FindingANameAtRunTimeSaysWhenThereIsNoSuchColour)
{
    for (const char* unknown : {"", "bgg", "BG", "bg ", " bg", "surf", "surface22", "#1a1a2e", "text-dim"})
        EXPECT_FALSE(ColorName::find(unknown).has_value()) << '"' << unknown << '"';
    const std::optional<ColorName> accent = ColorName::find(std::string_view("accent2 ").substr(0, 7));
    ASSERT_TRUE(accent.has_value());
    EXPECT_EQ(*accent, ColorName("accent2"));
}

TEST(ColorNameTest, ColourTextMustBeHashAndSixLowerCaseHexDigits)
{
    struct Case {
        const char* text;
        bool ok;
    };
    for (const Case& c : {Case{"#1a1a2e", true}, Case{"#000000", true}, Case{"#ffffff", true}, Case{"#1A1A2E", false},
                          Case{"1a1a2e0", false}, Case{"#1a1a2", false}, Case{"#1a1a2e0", false},
                          Case{"#1g1a2e", false}, Case{"#fff", false}, Case{"", false}, Case{"##1a1a2", false}})
        EXPECT_EQ(is_theme_hex(c.text), c.ok) << c.text;
}

TEST(ColorNameTest, ExerciseDefaultsAreTheFirstThemeKeyByKey)
{
    for (std::size_t i = 0; i < EXERCISE_COLOR_KEYS.size(); ++i)
        EXPECT_STREQ(default_exercise_colour(EXERCISE_COLOR_KEYS[i]), EXERCISE_THEMES[0].values[i])
            << EXERCISE_COLOR_KEYS[i];
    EXPECT_EQ(default_exercise_colour("exercise_font"), nullptr);
    EXPECT_EQ(default_exercise_colour("bg"), nullptr);
}

}  // namespace
}  // namespace clavora
