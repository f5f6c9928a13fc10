// The heat map's legend in every interface language and both modes: each
// part at its place from left to right, none running into the next or past
// the legend's end (the German "nicht getippt" is the longest).
#include "ui/shell/shell_test_support.h"

#include "core/i18n.h"
#include "ui/stats/key_heat_map.h"
#include "ui/widgets/canvas.h"

using namespace clavora;
using clavora::testing::ShellTest;

namespace {

class KeyHeatMapTest : public ShellTest {
protected:
    void TearDown() override { set_language(QStringLiteral("fr")); }
};

TEST_F(KeyHeatMapTest, TheLegendIsWholeInEveryLanguage)
{
    for (const LanguageInfo& language : LANGUAGES) {
        set_language(QString::fromLatin1(language.code));
        KeyHeatMap map(nullptr, app());
        for (const HeatMode mode : {HeatMode::Errors, HeatMode::Speed}) {
            map.set_mode(mode);
            const Canvas& legend = *map.legend();
            SCOPED_TRACE(std::string(language.code) + (mode == HeatMode::Errors ? " errors" : " speed"));
            // Title, low end, scale, high end, swatch and its words: in this order, apart.
            const QRectF parts[] = {legend.bbox(QStringLiteral("title")), legend.bbox(QStringLiteral("low")),
                                    legend.bbox(QStringLiteral("scale")), legend.bbox(QStringLiteral("high")),
                                    legend.bbox(QStringLiteral("neutral"))};
            for (const QRectF& part : parts)
                ASSERT_FALSE(part.isEmpty());
            EXPECT_GE(parts[0].left(), 0);
            for (std::size_t i = 1; i < std::size(parts); ++i)
                EXPECT_LE(parts[i - 1].right(), parts[i].left()) << "part " << i;
            EXPECT_LE(parts[4].right(), legend.width());
            EXPECT_LE(legend.bbox(QStringLiteral("all")).bottom(), legend.height());
            const QString shots = qEnvironmentVariable("CLAVORA_TEST_SHOTS");  // a folder to look at them in
            if (!shots.isEmpty())
                map.legend()->grab().save(QStringLiteral("%1/legend_%2_%3.png")
                                               .arg(shots, QString::fromLatin1(language.code))
                                               .arg(int(mode)));
        }
    }
}

}  // namespace
