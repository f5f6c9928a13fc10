// The UI's view of the theme gives each colour exactly as Qt reads its text,
// as a QColor and as style-sheet text.

#include "ui/widgets/palette.h"

#include <QColor>
#include <QString>
#include <gtest/gtest.h>

namespace clavora {
namespace {

TEST(PaletteTest, EveryThemeColourIsTheColourOfItsText)
{
    const Palette colors;
    for (const ThemeColour& c : THEME_COLOURS) {
        SCOPED_TRACE(c.name);
        const std::optional<ColorName> name = ColorName::find(c.name);
        ASSERT_TRUE(name.has_value());
        const QColor parsed = QColor::fromString(QLatin1StringView(c.hex));
        ASSERT_TRUE(parsed.isValid());
        EXPECT_EQ(colors[*name], parsed);
        EXPECT_EQ(to_qcolor(*name), parsed);
        EXPECT_EQ(colors[*name].alpha(), 255);
        EXPECT_EQ(colors.hex(*name), parsed.name());
    }
}

}  // namespace
}  // namespace clavora
