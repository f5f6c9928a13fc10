#pragma once
// Which layout of the table matches the keyboard the system types with: from
// the X keyboard description's layout and variant ("de", "us(intl)"), else
// from the input method's locale ("fr_BE"). Used once, at the very first
// start, when the settings hold no layout yet.

#include <QByteArray>
#include <QString>

namespace clavora {

// What the system says about its keyboard; any part may be empty.
struct SystemKeyboard {
    QString xkb_layout;   // X layouts, comma separated, the active one first: "de", "fr,us"
    QString xkb_variant;  // their variants, in the same order: "", "bepo,"
    QString locale;       // the input method's locale: "de_DE", "fr-BE", "C"
};

// The layouts and variants of the X root window property _XKB_RULES_NAMES
// (rules, model, layouts, variants, options; each ended by a zero byte).
SystemKeyboard parse_xkb_rules_names(const QByteArray& property);

// The stored name of the layout matching `system` ("QWERTZ", "AZERTY-BE"...),
// the X layout taking precedence over the locale; empty when nothing matches.
QString layout_for_system(const SystemKeyboard& system);

}  // namespace clavora
