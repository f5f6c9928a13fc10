// Text in the high-contrast look reads at 7:1 or more wherever the pages draw it.
#include "core/theme/contrast.h"
#include "core/theme/exercise_themes.h"
#include "core/theme/interface_look.h"

#include <gtest/gtest.h>

namespace clavora {
namespace {

TEST(ContrastTest, RatiosOfKnownPairs)
{
    const struct {
        std::uint32_t a, b;
        double ratio;
    } cases[] = {
        {0x000000, 0xffffff, 21.0},
        {0xffffff, 0x000000, 21.0},
        {0x777777, 0x777777, 1.0},
        {0x767676, 0xffffff, 4.54},  // the grey usually quoted as the lightest at 4.5:1 on white
    };
    for (const auto& c : cases)
        EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
}

TEST(ContrastTest, EveryHighContrastTextPairReachesSevenToOne)
{
    for (const TextOnGround& pair : INTERFACE_TEXT_PAIRS) {
        const char* text = look_hex(pair.text, InterfaceLook::HighContrast);
        const char* ground = look_hex(pair.ground, InterfaceLook::HighContrast);
        EXPECT_GE(contrast_ratio(theme_rgb(text), theme_rgb(ground)), 7.0)
            << pair.text.name() << " " << text << " on " << pair.ground.name() << " " << ground;
    }
}

TEST(ContrastTest, TheHighContrastExerciseColoursReachSevenToOneOnItsGround)
{
    const auto& values = HIGH_CONTRAST_EXERCISE_THEME.values;
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_GE(contrast_ratio(theme_rgb(values[i]), theme_rgb(values[0])), 7.0) << EXERCISE_COLOR_KEYS[i];
}

TEST(ContrastTest, LooksAreReadFromTheirKeysAndReplaceOnlyTheirOwnColours)
{
    EXPECT_EQ(interface_look_of("high_contrast"), InterfaceLook::HighContrast);
    EXPECT_EQ(interface_look_of("dark"), InterfaceLook::Dark);
    EXPECT_EQ(interface_look_of("neon"), InterfaceLook::Dark);
    EXPECT_STREQ(look_hex("bg", InterfaceLook::Dark), ColorName("bg").hex());
    EXPECT_STREQ(look_hex("bg", InterfaceLook::HighContrast), "#000000");
    // The Cascade scene and the reports keep their colours in every look.
    EXPECT_STREQ(look_hex("cascade_sky", InterfaceLook::HighContrast), ColorName("cascade_sky").hex());
}

}  // namespace
}  // namespace clavora
