/*
 * Finds an X-style name for a key press or a single character. map_key_event asks in a fixed
 * order: the native code for right-hand modifiers, the table of special keys, the character typed,
 * and last the Qt key code itself. Its helpers answer with an empty string for "not mine", which
 * passes the question on, so the order of the steps decides the name. key_name_for_character also
 * serves text that does not come from a key press. The tables are constants and no state is kept
 * between calls.
 */
#include "ui/widgets/key_mapping.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <array>
#include <string_view>

namespace clavora {
namespace {

// Holds a view of a string literal, so the whole table can be built at compile time and a QString
// is made only for the name that is found.
struct KeyNameEntry {
    int key;
    std::string_view name;
};

// Keys that do not type a character, by their X names.
constexpr std::array<KeyNameEntry, 62> SPECIAL_KEYS{{
    {Qt::Key_Backspace, "BackSpace"},
    {Qt::Key_Tab, "Tab"},
    {Qt::Key_Backtab, "ISO_Left_Tab"},
    {Qt::Key_Return, "Return"},
    {Qt::Key_Enter, "KP_Enter"},
    {Qt::Key_Escape, "Escape"},
    {Qt::Key_Left, "Left"},
    {Qt::Key_Right, "Right"},
    {Qt::Key_Up, "Up"},
    {Qt::Key_Down, "Down"},
    {Qt::Key_Home, "Home"},
    {Qt::Key_End, "End"},
    {Qt::Key_PageUp, "Prior"},
    {Qt::Key_PageDown, "Next"},
    {Qt::Key_Insert, "Insert"},
    {Qt::Key_Delete, "Delete"},
    {Qt::Key_Pause, "Pause"},
    {Qt::Key_Print, "Print"},
    {Qt::Key_SysReq, "Sys_Req"},
    {Qt::Key_Clear, "Clear"},
    {Qt::Key_Menu, "Menu"},
    {Qt::Key_Help, "Help"},
    {Qt::Key_Shift, "Shift_L"},
    {Qt::Key_Control, "Control_L"},
    {Qt::Key_Meta, "Super_L"},
    {Qt::Key_Alt, "Alt_L"},
    {Qt::Key_AltGr, "ISO_Level3_Shift"},
    {Qt::Key_CapsLock, "Caps_Lock"},
    {Qt::Key_NumLock, "Num_Lock"},
    {Qt::Key_ScrollLock, "Scroll_Lock"},
    {Qt::Key_Super_L, "Super_L"},
    {Qt::Key_Super_R, "Super_R"},
    {Qt::Key_Hyper_L, "Hyper_L"},
    {Qt::Key_Hyper_R, "Hyper_R"},
    {Qt::Key_Multi_key, "Multi_key"},
    {Qt::Key_Mode_switch, "Mode_switch"},
    {Qt::Key_Codeinput, "Codeinput"},
    {Qt::Key_Kanji, "Kanji"},
    {Qt::Key_Muhenkan, "Muhenkan"},
    {Qt::Key_Henkan, "Henkan"},
    {Qt::Key_Hiragana_Katakana, "Hiragana_Katakana"},
    {Qt::Key_Zenkaku_Hankaku, "Zenkaku_Hankaku"},
    {Qt::Key_Hangul, "Hangul"},
    {Qt::Key_Dead_Grave, "dead_grave"},
    {Qt::Key_Dead_Acute, "dead_acute"},
    {Qt::Key_Dead_Circumflex, "dead_circumflex"},
    {Qt::Key_Dead_Tilde, "dead_tilde"},
    {Qt::Key_Dead_Macron, "dead_macron"},
    {Qt::Key_Dead_Breve, "dead_breve"},
    {Qt::Key_Dead_Abovedot, "dead_abovedot"},
    {Qt::Key_Dead_Diaeresis, "dead_diaeresis"},
    {Qt::Key_Dead_Abovering, "dead_abovering"},
    {Qt::Key_Dead_Doubleacute, "dead_doubleacute"},
    {Qt::Key_Dead_Caron, "dead_caron"},
    {Qt::Key_Dead_Cedilla, "dead_cedilla"},
    {Qt::Key_Dead_Ogonek, "dead_ogonek"},
    {Qt::Key_Dead_Iota, "dead_iota"},
    {Qt::Key_Dead_Voiced_Sound, "dead_voiced_sound"},
    {Qt::Key_Dead_Semivoiced_Sound, "dead_semivoiced_sound"},
    {Qt::Key_Dead_Belowdot, "dead_belowdot"},
    {Qt::Key_Dead_Hook, "dead_hook"},
    {Qt::Key_Dead_Horn, "dead_horn"},
}};

// X names of the printable ASCII punctuation (0x20 to 0x7e, letters and digits
// are their own names).
constexpr std::array<std::string_view, 95> ASCII_NAMES{"space",       "exclam",
                                                       "quotedbl",    "numbersign",
                                                       "dollar",      "percent",
                                                       "ampersand",   "apostrophe",
                                                       "parenleft",   "parenright",
                                                       "asterisk",    "plus",
                                                       "comma",       "minus",
                                                       "period",      "slash",
                                                       "0",           "1",
                                                       "2",           "3",
                                                       "4",           "5",
                                                       "6",           "7",
                                                       "8",           "9",
                                                       "colon",       "semicolon",
                                                       "less",        "equal",
                                                       "greater",     "question",
                                                       "at",          "A",
                                                       "B",           "C",
                                                       "D",           "E",
                                                       "F",           "G",
                                                       "H",           "I",
                                                       "J",           "K",
                                                       "L",           "M",
                                                       "N",           "O",
                                                       "P",           "Q",
                                                       "R",           "S",
                                                       "T",           "U",
                                                       "V",           "W",
                                                       "X",           "Y",
                                                       "Z",           "bracketleft",
                                                       "backslash",   "bracketright",
                                                       "asciicircum", "underscore",
                                                       "grave",       "a",
                                                       "b",           "c",
                                                       "d",           "e",
                                                       "f",           "g",
                                                       "h",           "i",
                                                       "j",           "k",
                                                       "l",           "m",
                                                       "n",           "o",
                                                       "p",           "q",
                                                       "r",           "s",
                                                       "t",           "u",
                                                       "v",           "w",
                                                       "x",           "y",
                                                       "z",           "braceleft",
                                                       "bar",         "braceright",
                                                       "asciitilde"};

// X names of Latin-1 characters 0xa0 to 0xff.
constexpr std::array<std::string_view, 96> LATIN1_NAMES{
    "nobreakspace", "exclamdown",  "cent",           "sterling",     "currency",      "yen",           "brokenbar",
    "section",      "diaeresis",   "copyright",      "ordfeminine",  "guillemotleft", "notsign",       "hyphen",
    "registered",   "macron",      "degree",         "plusminus",    "twosuperior",   "threesuperior", "acute",
    "mu",           "paragraph",   "periodcentered", "cedilla",      "onesuperior",   "masculine",     "guillemotright",
    "onequarter",   "onehalf",     "threequarters",  "questiondown", "Agrave",        "Aacute",        "Acircumflex",
    "Atilde",       "Adiaeresis",  "Aring",          "AE",           "Ccedilla",      "Egrave",        "Eacute",
    "Ecircumflex",  "Ediaeresis",  "Igrave",         "Iacute",       "Icircumflex",   "Idiaeresis",    "ETH",
    "Ntilde",       "Ograve",      "Oacute",         "Ocircumflex",  "Otilde",        "Odiaeresis",    "multiply",
    "Oslash",       "Ugrave",      "Uacute",         "Ucircumflex",  "Udiaeresis",    "Yacute",        "THORN",
    "ssharp",       "agrave",      "aacute",         "acircumflex",  "atilde",        "adiaeresis",    "aring",
    "ae",           "ccedilla",    "egrave",         "eacute",       "ecircumflex",   "ediaeresis",    "igrave",
    "iacute",       "icircumflex", "idiaeresis",     "eth",          "ntilde",        "ograve",        "oacute",
    "ocircumflex",  "otilde",      "odiaeresis",     "division",     "oslash",        "ugrave",        "uacute",
    "ucircumflex",  "udiaeresis",  "yacute",         "thorn",        "ydiaeresis"};

// A few named characters beyond Latin-1 that French and other European layouts type.
constexpr std::array<std::pair<char32_t, std::string_view>, 6> OTHER_NAMES{{
    {0x0152, "OE"},
    {0x0153, "oe"},
    {0x0178, "Ydiaeresis"},
    {0x20ac, "EuroSign"},
    {0x2026, "ellipsis"},
    {0x2019, "rightsinglequotemark"},
}};

// The length is passed along because a string_view need not end in a null character. The names in
// the tables are plain ASCII, so reading them as Latin-1 changes nothing.
QString latin1(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString special_key_name(int key)
{
    // A plain search from the top; a key code stands in the table once, so the order of the rows
    // does not matter. Space is not listed: it types a character and gets its name "space" from
    // that.
    for (const auto& e : SPECIAL_KEYS)
        if (e.key == key)
            return latin1(e.name);
    // Qt numbers F1 to F35 without gaps, so the distance from F1 gives the number: F12 is 11 above
    // F1, plus 1 makes "F12".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    // Empty means that this is no special key, and map_key_event goes on to the typed character.
    return {};
}

// Right-hand modifiers, told apart by the platform's native key codes.
QString right_hand_modifier(const QKeyEvent& event)
{
    const int key = event.key();
    // Native codes are compared only for these four keys, so another key whose code happens to
    // equal a case below is not named as a modifier. Key_AltGr is not among them and gets its name
    // from SPECIAL_KEYS.
    const bool modifier = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
    // An empty answer also stands for the left-hand key: for a left Shift the switch below finds
    // no case, and special_key_name then gives "Shift_L". An event built without native codes
    // carries 0 and is named as left-hand too.
    if (!modifier)
        return {};
#if defined(Q_OS_WIN)
    // Scan codes with the extended bit: right Ctrl 0x11d, right Alt 0x138;
    // right Shift 0x36; right Windows key 0x15c.
    switch (event.nativeScanCode()) {
        case 0x36:
            return QStringLiteral("Shift_R");
        case 0x11d:
            return QStringLiteral("Control_R");
        case 0x138:
            return QStringLiteral("Alt_R");
        case 0x15c:
            return QStringLiteral("Super_R");
        default:
            return {};
    }
#elif defined(Q_OS_MACOS)
    // The native code alone picks the name here, whichever of the four Qt keys was reported. By
    // default Qt swaps Control and Meta on macOS, and that swap does not reach these names.
    switch (event.nativeVirtualKey()) {
        case 0x3c:
            return QStringLiteral("Shift_R");
        case 0x3e:
            return QStringLiteral("Control_R");
        case 0x3d:
            return QStringLiteral("Alt_R");
        // The same number is the right Shift in the Windows branch: the codes belong to their
        // platform and cannot be shared between the branches.
        case 0x36:
            return QStringLiteral("Super_R");
        default:
            return {};
    }
#else
    // X11 and Wayland deliver the keysym itself.
    switch (event.nativeVirtualKey()) {
        case 0xffe2:
            return QStringLiteral("Shift_R");
        case 0xffe4:
            return QStringLiteral("Control_R");
        case 0xffea:
            return QStringLiteral("Alt_R");
        case 0xffec:
            return QStringLiteral("Super_R");
        // Some layouts put this keysym on a key that Qt reports as one of the four modifiers.
        // Without this case it would get the left-hand name of that modifier from the table.
        case 0xfe03:
            return QStringLiteral("ISO_Level3_Shift");
        default:
            return {};
    }
#endif
}

char32_t single_code_point(const QString& text)
{
    // Counts code points, not UTF-16 units: a character beyond U+FFFF takes two QChars but is
    // still one here. An empty text or one of several code points gives 0, which the caller's test
    // for 0x20 and above turns away.
    const auto ucs4 = text.toUcs4();
    return ucs4.size() == 1 ? ucs4.front() : 0;
}

}  // namespace

// Gives a name for whatever code point comes in, trying the two tables first, then the short list,
// then the number itself.
QString key_name_for_character(char32_t cp)
{
    // The table starts at the space, so the index is the code less 0x20: "A" is 0x41, index 33.
    // The bounds must match the 95 entries, as the array access checks nothing.
    if (cp >= 0x20 && cp <= 0x7e)
        return latin1(ASCII_NAMES[cp - 0x20]);
    // Same scheme from 0xa0: 0xe9 has index 73, "eacute". The codes 0x7f to 0x9f between the two
    // tables are control characters and have no entry.
    if (cp >= 0xa0 && cp <= 0xff)
        return latin1(LATIN1_NAMES[cp - 0xa0]);
    for (const auto& [c, name] : OTHER_NAMES)
        if (c == cp)
            return latin1(name);
    // The hexadecimal code stands in for a name: U+201C becomes "U201C". toUpper acts on the
    // digits alone.
    return QStringLiteral("U") + QString::number(uint(cp), 16).toUpper();
}

KeyInput map_key_event(const QKeyEvent& event)
{
    KeyInput out;
    // Passed on as Qt gives it, so it may be empty or a control character; the steps below choose
    // the name and leave this text as it is.
    out.character = event.text();

    // Must come before the table, which knows one entry for each modifier and would call a right
    // Shift "Shift_L".
    QString name = right_hand_modifier(event);
    // Asked before the text, because Return, Tab and Escape deliver control characters. Without
    // the table they would fail both later tests and end as "VoidSymbol".
    if (name.isEmpty())
        name = special_key_name(event.key());
    if (name.isEmpty()) {
        // A printable character: named after what it typed, as X names the keysym.
        const char32_t cp = single_code_point(out.character);
        // Leaves out the control ranges below 0x20 and from 0x7f to 0x9f, and with them the 0 that
        // stands for "not a single character". Number pad digits pass here and are named like
        // those of the top row.
        if (cp >= 0x20 && cp != 0x7f && !(cp >= 0x80 && cp < 0xa0))
            name = key_name_for_character(cp);
    }
    if (name.isEmpty()) {
        // No usable text (Ctrl+letter gives a control code): name the key itself.
        const int key = event.key();
        // Below 0x110000 a Qt key code is the Unicode value of the key's character; Qt's codes for
        // other keys start at 0x01000000 and so fall outside.
        if (key >= 0x20 && key < 0x110000) {
            char32_t cp = char32_t(key);
            // Qt reports letter keys by their capital, with or without Shift. Ctrl+C has the text
            // 0x03 and the key 0x43, which becomes 0x63 and the name "c"; with Shift held it stays
            // "C".
            if (cp >= U'A' && cp <= U'Z' && !(event.modifiers() & Qt::ShiftModifier))
                cp = cp - U'A' + U'a';
            name = key_name_for_character(cp);
        } else {
            // The last resort, for a key with no table entry, no usable text and no character
            // code. It makes sure that key_name is not empty when the caller gets it.
            name = QStringLiteral("VoidSymbol");
        }
    }
    out.key_name = name;
    return out;
}

}  // namespace clavora
