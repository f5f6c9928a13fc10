#pragma once
// Turning the toolkit's key events into what the typing engine compares:
// the typed character and an X-style key name ("BackSpace", "Caps_Lock",
// "Shift_L", "dead_circumflex", "ISO_Level3_Shift", "a", "A", "ampersand").

#include <QString>

class QKeyEvent;

namespace clavora {

struct KeyInput {
    QString character;  // what the key typed (may be empty, or a surrogate pair)
    QString key_name;   // X-style key name
};

// The one mapping from a key press to (character, key name).
KeyInput map_key_event(const QKeyEvent& event);

// The X-style key name of a printable character, as the key producing it would
// be named: "a", "A", "5", "ampersand", "eacute", "EuroSign"; "U1F600" style for
// characters without a classic name. Used for characters committed by an input
// method, which come without a key.
QString key_name_for_character(char32_t cp);

}  // namespace clavora
