#include "core/practice/keyboard_layouts.h"
#include "core/practice/system_layout.h"

#include <gtest/gtest.h>

using namespace clavora;

TEST(SystemLayout, XkbRulesNamesGiveLayoutsAndVariants)
{
    // As setxkbmap writes the root window property: five fields, each ended by a zero.
    const QByteArray property("evdev\0pc105\0de,us\0nodeadkeys,\0grp:alt_shift_toggle\0", 46);
    const SystemKeyboard system = parse_xkb_rules_names(property);
    EXPECT_EQ(system.xkb_layout, QStringLiteral("de,us"));
    EXPECT_EQ(system.xkb_variant, QStringLiteral("nodeadkeys,"));
    EXPECT_TRUE(system.locale.isEmpty());

    for (const QByteArray& short_property : {QByteArray(), QByteArray("evdev"), QByteArray("evdev\0pc105\0", 12)}) {
        const SystemKeyboard none = parse_xkb_rules_names(short_property);
        EXPECT_TRUE(none.xkb_layout.isEmpty());
        EXPECT_TRUE(none.xkb_variant.isEmpty());
    }
}

TEST(SystemLayout, TheSystemKeyboardNamesALayoutOfTheTable)
{
    struct Case {
        const char* layout;
        const char* variant;
        const char* locale;
        const char* expected;  // "" when nothing matches
    };
    const Case cases[] = {
        // The X description, its active (first) layout and its variant.
        {"de", "", "", "QWERTZ"},
        {"at", "", "", "QWERTZ"},
        {"fr", "", "", "AZERTY"},
        {"fr", "oss", "", "AZERTY"},
        {"fr", "bepo_afnor", "", "BÉPO"},
        {"be", "", "", "AZERTY-BE"},
        {"ch", "", "", "QWERTZ-CH-DE"},
        {"ch", "fr", "", "QWERTZ-CH-FR"},
        {"es", "", "", "QWERTY-ES"},
        {"it", "", "", "QWERTY-IT"},
        {"pt", "", "", "QWERTY-PT"},
        {"gb", "", "", "QWERTY-UK"},
        {"gb", "colemak", "", "COLEMAK"},
        {"us", "", "", "QWERTY"},
        {"us", "intl", "", "QWERTY-US-INTL"},
        {"us", "altgr-intl", "", "QWERTY-US-INTL"},
        {"us", "dvorak", "", "DVORAK"},
        {"nl", "", "", "QWERTY-US-INTL"},
        {"de,us", ",", "", "QWERTZ"},
        {" FR , de", "", "", "AZERTY"},
        // The X description wins over the locale.
        {"us", "", "fr_FR", "QWERTY"},
        // Without it (Wayland, Windows, macOS) the input method's locale decides.
        {"", "", "de_DE", "QWERTZ"},
        {"", "", "de_AT.UTF-8", "QWERTZ"},
        {"", "", "de_CH", "QWERTZ-CH-DE"},
        {"", "", "fr_CH", "QWERTZ-CH-FR"},
        {"", "", "fr-BE", "AZERTY-BE"},
        {"", "", "nl_BE", "AZERTY-BE"},
        {"", "", "nl_NL", "QWERTY-US-INTL"},
        {"", "", "lb_LU", "QWERTZ-CH-FR"},
        {"", "", "fr_FR.UTF-8@euro", "AZERTY"},
        {"", "", "oc_FR", "AZERTY"},
        {"", "", "co_FR", "AZERTY"},
        {"", "", "es_ES", "QWERTY-ES"},
        {"", "", "it_IT", "QWERTY-IT"},
        {"", "", "pt_PT", "QWERTY-PT"},
        {"", "", "en_GB", "QWERTY-UK"},
        {"", "", "en_US", "QWERTY"},
        // An unknown layout falls through to the locale; nothing known, nothing found.
        {"ru", "", "de_DE", "QWERTZ"},
        {"ru", "", "ru_RU", ""},
        {"", "", "C", ""},
        {"", "", "", ""},
        {"", "", "fr_CA", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + "(" + c.variant + ") " + c.locale);
        const SystemKeyboard system{QString::fromUtf8(c.layout), QString::fromUtf8(c.variant),
                                    QString::fromUtf8(c.locale)};
        const QString found = layout_for_system(system);
        EXPECT_EQ(found.toStdString(), c.expected);
        // Every name found is a layout of the table.
        if (!found.isEmpty()) {
            EXPECT_NE(find_layout(found), nullptr);
        }
    }
}
