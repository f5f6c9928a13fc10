#include "core/practice/keyboard_layouts.h"

#include "core/i18n.h"

#include <optional>

namespace clavora {

namespace {

// Short names for the dead levels, to keep the tables readable.
constexpr std::uint8_t DK1 = DEAD_LABEL;
constexpr std::uint8_t DK2 = DEAD_SHIFTED;
constexpr std::uint8_t DK3 = DEAD_ALTGR;

// Row 5 is the same in every layout.
constexpr KeyDef ROW5[] = {
    {"Ctrl", ""}, {"", ""}, {"Alt", ""}, {SPACE_BAR_LABEL, ""}, {"AltGr", ""}, {"", ""}, {"Ctrl", ""},
};

// ---- AZERTY (France) ----
constexpr KeyDef AZERTY_1[] = {
    {"²", "", "¬"},  {"&", "1", "¹"}, {"é", "2", "~"}, {"\"", "3", "#"}, {"'", "4", "{"},
    {"(", "5", "["}, {"-", "6", "|"}, {"è", "7", "`"}, {"_", "8", "\\"}, {"ç", "9", "^"},
    {"à", "0", "@"}, {")", "°", "]"}, {"=", "+", "}"}, {"⌫", ""},
};
constexpr KeyDef AZERTY_2[] = {
    {"⇥", ""},       {"a", "A", "æ"}, {"z", "Z", "«"}, {"e", "E", "€"},
    {"r", "R", "¶"}, {"t", "T", "ŧ"}, {"y", "Y", "←"}, {"u", "U", "↓"},
    {"i", "I", "→"}, {"o", "O", "ø"}, {"p", "P", "þ"}, {"^", "¨", "¨", DK1 | DK2 | DK3},
    {"$", "£", "¤"}, {"⏎", ""},
};
constexpr KeyDef AZERTY_3[] = {
    {"⇪", ""},       {"q", "Q", "@"},      {"s", "S", "ß"},      {"d", "D", "ð"}, {"f", "F", "đ"},
    {"g", "G", "ŋ"}, {"h", "H", "ħ"},      {"j", "J"},           {"k", "K", "ĸ"}, {"l", "L", "ł"},
    {"m", "M", "µ"}, {"ù", "%", "^", DK3}, {"*", "µ", "`", DK3},
};
constexpr KeyDef AZERTY_4[] = {
    {"Maj", ""},     {"<", ">", "|"}, {"w", "W", "ł"},      {"x", "X", "»"}, {"c", "C", "¢"}, {"v", "V", "„"},
    {"b", "B", "“"}, {"n", "N", "”"}, {",", "?", "´", DK3}, {";", ".", "•"}, {":", "/", "·"}, {"!", "§"},
};

// ---- QWERTY ----
constexpr KeyDef QWERTY_1[] = {
    {"`", "~"}, {"1", "!"}, {"2", "@"}, {"3", "#"}, {"4", "$"}, {"5", "%"}, {"6", "^"},
    {"7", "&"}, {"8", "*"}, {"9", "("}, {"0", ")"}, {"-", "_"}, {"=", "+"}, {"⌫", ""},
};
constexpr KeyDef QWERTY_2[] = {
    {"⇥", ""},  {"q", "Q"}, {"w", "W"}, {"e", "E"}, {"r", "R"}, {"t", "T"}, {"y", "Y"},
    {"u", "U"}, {"i", "I"}, {"o", "O"}, {"p", "P"}, {"[", "{"}, {"]", "}"}, {"\\", "|"},
};
constexpr KeyDef QWERTY_3[] = {
    {"⇪", ""},  {"a", "A"}, {"s", "S"}, {"d", "D"}, {"f", "F"},  {"g", "G"}, {"h", "H"},
    {"j", "J"}, {"k", "K"}, {"l", "L"}, {";", ":"}, {"'", "\""}, {"⏎", ""},
};
constexpr KeyDef QWERTY_4[] = {
    {"Maj", ""}, {"z", "Z"}, {"x", "X"}, {"c", "C"}, {"v", "V"}, {"b", "B"},
    {"n", "N"},  {"m", "M"}, {",", "<"}, {".", ">"}, {"/", "?"},
};

// ---- BÉPO ----
constexpr KeyDef BEPO_1[] = {
    {"$", "#"}, {"\"", "1"}, {"«", "2"}, {"»", "3"}, {"(", "4"}, {")", "5"}, {"@", "6"},
    {"+", "7"}, {"-", "8"},  {"/", "9"}, {"*", "0"}, {"=", "°"}, {"%", "…"}, {"⌫", ""},
};
constexpr KeyDef BEPO_2[] = {
    {"⇥", ""},  {"b", "B"}, {"é", "É"}, {"p", "P"}, {"o", "O"}, {"è", "È"}, {"^", "!"},
    {"v", "V"}, {"d", "D"}, {"l", "L"}, {"j", "J"}, {"z", "Z"}, {"w", "W"}, {"⏎", ""},
};
constexpr KeyDef BEPO_3[] = {
    {"⇪", ""},  {"a", "A"}, {"u", "U"}, {"i", "I"}, {"e", "E"}, {",", ";"}, {"c", "C"},
    {"t", "T"}, {"s", "S"}, {"r", "R"}, {"n", "N"}, {"m", "M"}, {"ç", "Ç"},
};
constexpr KeyDef BEPO_4[] = {
    {"Maj", ""}, {"ê", "Ê"}, {"à", "À"}, {"y", "Y"}, {"x", "X"}, {":", "."},
    {"k", "K"},  {"'", "?"}, {"q", "Q"}, {"g", "G"}, {"h", "H"}, {"f", "F"},
};

// ---- DVORAK ----
constexpr KeyDef DVORAK_1[] = {
    {"`", "~"}, {"1", "!"}, {"2", "@"}, {"3", "#"}, {"4", "$"}, {"5", "%"}, {"6", "^"},
    {"7", "&"}, {"8", "*"}, {"9", "("}, {"0", ")"}, {"[", "{"}, {"]", "}"}, {"⌫", ""},
};
constexpr KeyDef DVORAK_2[] = {
    {"⇥", ""},  {"'", "\""}, {",", "<"}, {".", ">"}, {"p", "P"}, {"y", "Y"}, {"f", "F"},
    {"g", "G"}, {"c", "C"},  {"r", "R"}, {"l", "L"}, {"/", "?"}, {"=", "+"}, {"\\", "|"},
};
constexpr KeyDef DVORAK_3[] = {
    {"⇪", ""},  {"a", "A"}, {"o", "O"}, {"e", "E"}, {"u", "U"}, {"i", "I"}, {"d", "D"},
    {"h", "H"}, {"t", "T"}, {"n", "N"}, {"s", "S"}, {"-", "_"}, {"⏎", ""},
};
constexpr KeyDef DVORAK_4[] = {
    {"Maj", ""}, {";", ":"}, {"q", "Q"}, {"j", "J"}, {"k", "K"}, {"x", "X"},
    {"b", "B"},  {"m", "M"}, {"w", "W"}, {"v", "V"}, {"z", "Z"},
};

// ---- COLEMAK ----
constexpr KeyDef COLEMAK_1[] = {
    {"`", "~"}, {"1", "!"}, {"2", "@"}, {"3", "#"}, {"4", "$"}, {"5", "%"}, {"6", "^"},
    {"7", "&"}, {"8", "*"}, {"9", "("}, {"0", ")"}, {"-", "_"}, {"=", "+"}, {"⌫", ""},
};
constexpr KeyDef COLEMAK_2[] = {
    {"⇥", ""},  {"q", "Q"}, {"w", "W"}, {"f", "F"}, {"p", "P"}, {"g", "G"}, {"j", "J"},
    {"l", "L"}, {"u", "U"}, {"y", "Y"}, {";", ":"}, {"[", "{"}, {"]", "}"}, {"\\", "|"},
};
constexpr KeyDef COLEMAK_3[] = {
    {"⇪", ""},  {"a", "A"}, {"r", "R"}, {"s", "S"}, {"t", "T"},  {"d", "D"}, {"h", "H"},
    {"n", "N"}, {"e", "E"}, {"i", "I"}, {"o", "O"}, {"'", "\""}, {"⏎", ""},
};
constexpr KeyDef COLEMAK_4[] = {
    {"Maj", ""}, {"z", "Z"}, {"x", "X"}, {"c", "C"}, {"v", "V"}, {"b", "B"},
    {"k", "K"},  {"m", "M"}, {",", "<"}, {".", ">"}, {"/", "?"},
};

// The national keyboards below follow xkeyboard-config's symbols files (the
// description every Linux desktop types with), level by level: ISO rows
// (the extra key beside the left Shift), Return closing row 2 and the key
// left of Return ending row 3; US International keeps the ANSI rows of QWERTY.

// ---- QWERTZ (Germany, Austria; xkb "de") ----
constexpr KeyDef QWERTZ_1[] = {
    {"^", "°", "′", DK1},
    {"1", "!", "¹"},
    {"2", "\"", "²"},
    {"3", "§", "³"},
    {"4", "$", "¼"},
    {"5", "%", "½"},
    {"6", "&", "¬"},
    {"7", "/", "{"},
    {"8", "(", "["},
    {"9", ")", "]"},
    {"0", "=", "}"},
    {"ß", "?", "\\"},
    {"´", "`", "¸", DK1 | DK2 | DK3},
    {"⌫", ""},
};
constexpr KeyDef QWERTZ_2[] = {
    {"⇥", ""},       {"q", "Q", "@"},      {"w", "W", "ſ"}, {"e", "E", "€"}, {"r", "R", "¶"},
    {"t", "T", "ŧ"}, {"z", "Z", "←"},      {"u", "U", "↓"}, {"i", "I", "→"}, {"o", "O", "ø"},
    {"p", "P", "þ"}, {"ü", "Ü", "¨", DK3}, {"+", "*", "~"}, {"⏎", ""},
};
constexpr KeyDef QWERTZ_3[] = {
    {"⇪", ""},       {"a", "A", "æ"}, {"s", "S", "ſ"}, {"d", "D", "ð"}, {"f", "F", "đ"},      {"g", "G", "ŋ"},
    {"h", "H", "ħ"}, {"j", "J"},      {"k", "K", "ĸ"}, {"l", "L", "ł"}, {"ö", "Ö", "˝", DK3}, {"ä", "Ä", "^", DK3},
    {"#", "'", "’"},
};
constexpr KeyDef QWERTZ_4[] = {
    {"Maj", ""},     {"<", ">", "|"}, {"y", "Y", "»"}, {"x", "X", "«"}, {"c", "C", "¢"}, {"v", "V", "„"},
    {"b", "B", "“"}, {"n", "N", "”"}, {"m", "M", "µ"}, {",", ";", "·"}, {".", ":", "…"}, {"-", "_", "–"},
};
// ---- QWERTZ-CH-DE (Swiss German; xkb "ch") ----
constexpr KeyDef QWERTZ_CH_DE_1[] = {
    {"§", "°", "¬"},
    {"1", "+", "|"},
    {"2", "\"", "@"},
    {"3", "*", "#"},
    {"4", "ç", "¼"},
    {"5", "%", "½"},
    {"6", "&", "¬"},
    {"7", "/", "|"},
    {"8", "(", "¢"},
    {"9", ")", "]"},
    {"0", "=", "}"},
    {"'", "?", "´", DK3},
    {"^", "`", "~", DK1 | DK2 | DK3},
    {"⌫", ""},
};
constexpr KeyDef QWERTZ_CH_DE_2[] = {
    {"⇥", ""},       {"q", "Q", "@"}, {"w", "W", "ſ"},      {"e", "E", "€"}, {"r", "R", "¶"},
    {"t", "T", "ŧ"}, {"z", "Z", "←"}, {"u", "U", "↓"},      {"i", "I", "→"}, {"o", "O", "œ"},
    {"p", "P", "þ"}, {"ü", "è", "["}, {"¨", "!", "]", DK1}, {"⏎", ""},
};
constexpr KeyDef QWERTZ_CH_DE_3[] = {
    {"⇪", ""},       {"a", "A", "æ"}, {"s", "S", "ß"}, {"d", "D", "ð"}, {"f", "F", "đ"},      {"g", "G", "ŋ"},
    {"h", "H", "ħ"}, {"j", "J"},      {"k", "K", "ĸ"}, {"l", "L", "ł"}, {"ö", "é", "´", DK3}, {"ä", "à", "{"},
    {"$", "£", "}"},
};
constexpr KeyDef QWERTZ_CH_DE_4[] = {
    {"Maj", ""},     {"<", ">", "\\"}, {"y", "Y", "«"}, {"x", "X", "»"}, {"c", "C", "¢"}, {"v", "V", "„"},
    {"b", "B", "“"}, {"n", "N", "”"},  {"m", "M", "µ"}, {",", ";", "•"}, {".", ":", "·"}, {"-", "_"},
};
// ---- QWERTZ-CH-FR (Swiss French, also used in Luxembourg; xkb "ch(fr)") ----
constexpr KeyDef QWERTZ_CH_FR_1[] = {
    {"§", "°", "¬"},
    {"1", "+", "|"},
    {"2", "\"", "@"},
    {"3", "*", "#"},
    {"4", "ç", "¼"},
    {"5", "%", "½"},
    {"6", "&", "¬"},
    {"7", "/", "|"},
    {"8", "(", "¢"},
    {"9", ")", "]"},
    {"0", "=", "}"},
    {"'", "?", "´", DK3},
    {"^", "`", "~", DK1 | DK2 | DK3},
    {"⌫", ""},
};
constexpr KeyDef QWERTZ_CH_FR_2[] = {
    {"⇥", ""},       {"q", "Q", "@"}, {"w", "W", "ſ"},      {"e", "E", "€"}, {"r", "R", "¶"},
    {"t", "T", "ŧ"}, {"z", "Z", "←"}, {"u", "U", "↓"},      {"i", "I", "→"}, {"o", "O", "œ"},
    {"p", "P", "þ"}, {"è", "ü", "["}, {"¨", "!", "]", DK1}, {"⏎", ""},
};
constexpr KeyDef QWERTZ_CH_FR_3[] = {
    {"⇪", ""},       {"a", "A", "æ"}, {"s", "S", "ß"}, {"d", "D", "ð"}, {"f", "F", "đ"},      {"g", "G", "ŋ"},
    {"h", "H", "ħ"}, {"j", "J"},      {"k", "K", "ĸ"}, {"l", "L", "ł"}, {"é", "ö", "´", DK3}, {"à", "ä", "{"},
    {"$", "£", "}"},
};
constexpr KeyDef QWERTZ_CH_FR_4[] = {
    {"Maj", ""},     {"<", ">", "\\"}, {"y", "Y", "«"}, {"x", "X", "»"}, {"c", "C", "¢"}, {"v", "V", "„"},
    {"b", "B", "“"}, {"n", "N", "”"},  {"m", "M", "µ"}, {",", ";", "•"}, {".", ":", "·"}, {"-", "_"},
};
// ---- AZERTY-BE (Belgium; xkb "be") ----
constexpr KeyDef AZERTY_BE_1[] = {
    {"²", "³", "¬"}, {"&", "1", "|"},  {"é", "2", "@"},      {"\"", "3", "#"}, {"'", "4", "¼"},
    {"(", "5", "½"}, {"§", "6", "^"},  {"è", "7", "{"},      {"!", "8", "["},  {"ç", "9", "{"},
    {"à", "0", "}"}, {")", "°", "\\"}, {"-", "_", "¸", DK3}, {"⌫", ""},
};
constexpr KeyDef AZERTY_BE_2[] = {
    {"⇥", ""},       {"a", "A", "@"}, {"z", "Z", "ſ"}, {"e", "E", "€"}, {"r", "R", "¶"}, {"t", "T", "ŧ"},
    {"y", "Y", "←"}, {"u", "U", "↓"}, {"i", "I", "→"}, {"o", "O", "œ"}, {"p", "P", "þ"}, {"^", "¨", "[", DK1 | DK2},
    {"$", "*", "]"}, {"⏎", ""},
};
constexpr KeyDef AZERTY_BE_3[] = {
    {"⇪", ""},
    {"q", "Q", "æ"},
    {"s", "S", "ß"},
    {"d", "D", "ð"},
    {"f", "F", "đ"},
    {"g", "G", "ŋ"},
    {"h", "H", "ħ"},
    {"j", "J"},
    {"k", "K", "ĸ"},
    {"l", "L", "ł"},
    {"m", "M", "´", DK3},
    {"ù", "%", "´", DK3},
    {"µ", "£", "`", DK3},
};
constexpr KeyDef AZERTY_BE_4[] = {
    {"Maj", ""},     {"<", ">", "\\"}, {"w", "W", "«"},      {"x", "X", "»"}, {"c", "C", "¢"}, {"v", "V", "„"},
    {"b", "B", "“"}, {"n", "N", "”"},  {",", "?", "¸", DK3}, {";", ".", "•"}, {":", "/", "·"}, {"=", "+", "~", DK3},
};
// ---- QWERTY-ES (Spain; xkb "es") ----
constexpr KeyDef QWERTY_ES_1[] = {
    {"º", "ª", "\\"}, {"1", "!", "|"},  {"2", "\"", "@"},     {"3", "·", "#"}, {"4", "$", "~"},
    {"5", "%", "½"},  {"6", "&", "¬"},  {"7", "/", "{"},      {"8", "(", "["}, {"9", ")", "]"},
    {"0", "=", "}"},  {"'", "?", "\\"}, {"¡", "¿", "¸", DK3}, {"⌫", ""},
};
constexpr KeyDef QWERTY_ES_2[] = {
    {"⇥", ""},       {"q", "Q", "@"}, {"w", "W", "ſ"}, {"e", "E", "€"}, {"r", "R", "¶"}, {"t", "T", "ŧ"},
    {"y", "Y", "←"}, {"u", "U", "↓"}, {"i", "I", "→"}, {"o", "O", "ø"}, {"p", "P", "þ"}, {"`", "^", "[", DK1 | DK2},
    {"+", "*", "]"}, {"⏎", ""},
};
constexpr KeyDef QWERTY_ES_3[] = {
    {"⇪", ""},       {"a", "A", "æ"}, {"s", "S", "ß"},      {"d", "D", "ð"},
    {"f", "F", "đ"}, {"g", "G", "ŋ"}, {"h", "H", "ħ"},      {"j", "J"},
    {"k", "K", "ĸ"}, {"l", "L", "ł"}, {"ñ", "Ñ", "~", DK3}, {"´", "¨", "{", DK1 | DK2},
    {"ç", "Ç", "}"},
};
constexpr KeyDef QWERTY_ES_4[] = {
    {"Maj", ""},     {"<", ">", "|"}, {"z", "Z", "«"}, {"x", "X", "»"}, {"c", "C", "¢"}, {"v", "V", "„"},
    {"b", "B", "“"}, {"n", "N", "”"}, {"m", "M", "µ"}, {",", ";", "•"}, {".", ":", "·"}, {"-", "_"},
};
// ---- QWERTY-IT (Italy; xkb "it") ----
constexpr KeyDef QWERTY_IT_1[] = {
    {"\\", "|", "¬"}, {"1", "!", "¹"}, {"2", "\"", "²"}, {"3", "£", "³"}, {"4", "$", "¼"},
    {"5", "%", "½"},  {"6", "&", "¬"}, {"7", "/", "{"},  {"8", "(", "["}, {"9", ")", "]"},
    {"0", "=", "}"},  {"'", "?", "`"}, {"ì", "^", "~"},  {"⌫", ""},
};
constexpr KeyDef QWERTY_IT_2[] = {
    {"⇥", ""},       {"q", "Q", "@"}, {"w", "W", "ſ"}, {"e", "E", "€"}, {"r", "R", "¶"},
    {"t", "T", "ŧ"}, {"y", "Y", "←"}, {"u", "U", "↓"}, {"i", "I", "→"}, {"o", "O", "ø"},
    {"p", "P", "þ"}, {"è", "é", "["}, {"+", "*", "]"}, {"⏎", ""},
};
constexpr KeyDef QWERTY_IT_3[] = {
    {"⇪", ""},       {"a", "A", "æ"}, {"s", "S", "ß"},      {"d", "D", "ð"}, {"f", "F", "đ"},
    {"g", "G", "ŋ"}, {"h", "H", "ħ"}, {"j", "J"},           {"k", "K", "ĸ"}, {"l", "L", "ł"},
    {"ò", "ç", "@"}, {"à", "°", "#"}, {"ù", "§", "`", DK3},
};
constexpr KeyDef QWERTY_IT_4[] = {
    {"Maj", ""},     {"<", ">", "«"}, {"z", "Z", "«"}, {"x", "X", "»"},      {"c", "C", "¢"}, {"v", "V", "“"},
    {"b", "B", "”"}, {"n", "N", "ñ"}, {"m", "M", "µ"}, {",", ";", "´", DK3}, {".", ":", "·"}, {"-", "_", "¯", DK3},
};
// ---- QWERTY-PT (Portugal; xkb "pt") ----
constexpr KeyDef QWERTY_PT_1[] = {
    {"\\", "|", "¬"}, {"1", "!", "¹"},  {"2", "\"", "@"},     {"3", "#", "£"}, {"4", "$", "§"},
    {"5", "%", "½"},  {"6", "&", "¬"},  {"7", "/", "{"},      {"8", "(", "["}, {"9", ")", "]"},
    {"0", "=", "}"},  {"'", "?", "\\"}, {"«", "»", "¸", DK3}, {"⌫", ""},
};
constexpr KeyDef QWERTY_PT_2[] = {
    {"⇥", ""},
    {"q", "Q", "@"},
    {"w", "W", "ſ"},
    {"e", "E", "€"},
    {"r", "R", "¶"},
    {"t", "T", "ŧ"},
    {"y", "Y", "←"},
    {"u", "U", "↓"},
    {"i", "I", "→"},
    {"o", "O", "ø"},
    {"p", "P", "þ"},
    {"+", "*", "¨", DK3},
    {"´", "`", "~", DK1 | DK2 | DK3},
    {"⏎", ""},
};
constexpr KeyDef QWERTY_PT_3[] = {
    {"⇪", ""},
    {"a", "A", "æ"},
    {"s", "S", "ß"},
    {"d", "D", "ð"},
    {"f", "F", "đ"},
    {"g", "G", "ŋ"},
    {"h", "H", "ħ"},
    {"j", "J"},
    {"k", "K", "ĸ"},
    {"l", "L", "ł"},
    {"ç", "Ç", "´", DK3},
    {"º", "ª", "^", DK3},
    {"~", "^", "`", DK1 | DK2 | DK3},
};
constexpr KeyDef QWERTY_PT_4[] = {
    {"Maj", ""},     {"<", ">", "\\"}, {"z", "Z", "«"}, {"x", "X", "»"}, {"c", "C", "¢"}, {"v", "V", "„"},
    {"b", "B", "“"}, {"n", "N", "”"},  {"m", "M", "µ"}, {",", ";", "•"}, {".", ":", "·"}, {"-", "_"},
};
// ---- QWERTY-UK (United Kingdom; xkb "gb") ----
constexpr KeyDef QWERTY_UK_1[] = {
    {"`", "¬", "|"}, {"1", "!", "¹"},  {"2", "\"", "²"},     {"3", "£", "³"}, {"4", "$", "€"},
    {"5", "%", "½"}, {"6", "^", "¾"},  {"7", "&", "{"},      {"8", "*", "["}, {"9", "(", "]"},
    {"0", ")", "}"}, {"-", "_", "\\"}, {"=", "+", "¸", DK3}, {"⌫", ""},
};
constexpr KeyDef QWERTY_UK_2[] = {
    {"⇥", ""},       {"q", "Q", "@"},      {"w", "W", "ſ"},      {"e", "E"},      {"r", "R", "¶"},
    {"t", "T", "ŧ"}, {"y", "Y", "←"},      {"u", "U", "↓"},      {"i", "I", "→"}, {"o", "O", "ø"},
    {"p", "P", "þ"}, {"[", "{", "¨", DK3}, {"]", "}", "~", DK3}, {"⏎", ""},
};
constexpr KeyDef QWERTY_UK_3[] = {
    {"⇪", ""},
    {"a", "A", "æ"},
    {"s", "S", "ß"},
    {"d", "D", "ð"},
    {"f", "F", "đ"},
    {"g", "G", "ŋ"},
    {"h", "H", "ħ"},
    {"j", "J"},
    {"k", "K", "ĸ"},
    {"l", "L", "ł"},
    {";", ":", "´", DK3},
    {"'", "@", "^", DK3},
    {"#", "~", "`", DK3},
};
constexpr KeyDef QWERTY_UK_4[] = {
    {"Maj", ""},     {"\\", "|", "|"}, {"z", "Z", "«"}, {"x", "X", "»"}, {"c", "C", "¢"}, {"v", "V", "„"},
    {"b", "B", "“"}, {"n", "N", "”"},  {"m", "M", "µ"}, {",", "<", "•"}, {".", ">", "·"}, {"/", "?"},
};
// ---- QWERTY-US-INTL (US International with dead keys; xkb "us(intl)") ----
constexpr KeyDef QWERTY_US_INTL_1[] = {
    {"`", "~", "`", DK1 | DK2},
    {"1", "!", "¡"},
    {"2", "@", "²"},
    {"3", "#", "³"},
    {"4", "$", "¤"},
    {"5", "%", "€"},
    {"6", "^", "¼", DK2},
    {"7", "&", "½"},
    {"8", "*", "¾"},
    {"9", "(", "‘"},
    {"0", ")", "’"},
    {"-", "_", "¥"},
    {"=", "+", "×"},
    {"⌫", ""},
};
constexpr KeyDef QWERTY_US_INTL_2[] = {
    {"⇥", ""},       {"q", "Q", "ä"}, {"w", "W", "å"}, {"e", "E", "é"},  {"r", "R", "®"},
    {"t", "T", "þ"}, {"y", "Y", "ü"}, {"u", "U", "ú"}, {"i", "I", "í"},  {"o", "O", "ó"},
    {"p", "P", "ö"}, {"[", "{", "«"}, {"]", "}", "»"}, {"\\", "|", "¬"},
};
constexpr KeyDef QWERTY_US_INTL_3[] = {
    {"⇪", ""},  {"a", "A", "á"}, {"s", "S", "ß"}, {"d", "D", "ð"}, {"f", "F"},      {"g", "G"},
    {"h", "H"}, {"j", "J"},      {"k", "K", "œ"}, {"l", "L", "ø"}, {";", ":", "¶"}, {"´", "¨", "'", DK1 | DK2},
    {"⏎", ""},
};
constexpr KeyDef QWERTY_US_INTL_4[] = {
    {"Maj", ""},     {"z", "Z", "æ"}, {"x", "X"},      {"c", "C", "©"},      {"v", "V"},      {"b", "B"},
    {"n", "N", "ñ"}, {"m", "M", "µ"}, {",", "<", "ç"}, {".", ">", "˙", DK3}, {"/", "?", "¿"},
};

}  // namespace

const std::array<LayoutEntry, LAYOUT_COUNT> LAYOUTS{{
    {"AZERTY", {AZERTY_1, AZERTY_2, AZERTY_3, AZERTY_4, ROW5}},
    {"QWERTY", {QWERTY_1, QWERTY_2, QWERTY_3, QWERTY_4, ROW5}},
    {"BÉPO", {BEPO_1, BEPO_2, BEPO_3, BEPO_4, ROW5}},
    {"DVORAK", {DVORAK_1, DVORAK_2, DVORAK_3, DVORAK_4, ROW5}},
    {"COLEMAK", {COLEMAK_1, COLEMAK_2, COLEMAK_3, COLEMAK_4, ROW5}},
    {"QWERTZ", {QWERTZ_1, QWERTZ_2, QWERTZ_3, QWERTZ_4, ROW5}},
    {"QWERTZ-CH-DE", {QWERTZ_CH_DE_1, QWERTZ_CH_DE_2, QWERTZ_CH_DE_3, QWERTZ_CH_DE_4, ROW5}},
    {"QWERTZ-CH-FR", {QWERTZ_CH_FR_1, QWERTZ_CH_FR_2, QWERTZ_CH_FR_3, QWERTZ_CH_FR_4, ROW5}},
    {"AZERTY-BE", {AZERTY_BE_1, AZERTY_BE_2, AZERTY_BE_3, AZERTY_BE_4, ROW5}},
    {"QWERTY-ES", {QWERTY_ES_1, QWERTY_ES_2, QWERTY_ES_3, QWERTY_ES_4, ROW5}},
    {"QWERTY-IT", {QWERTY_IT_1, QWERTY_IT_2, QWERTY_IT_3, QWERTY_IT_4, ROW5}},
    {"QWERTY-PT", {QWERTY_PT_1, QWERTY_PT_2, QWERTY_PT_3, QWERTY_PT_4, ROW5}},
    {"QWERTY-UK", {QWERTY_UK_1, QWERTY_UK_2, QWERTY_UK_3, QWERTY_UK_4, ROW5}},
    {"QWERTY-US-INTL", {QWERTY_US_INTL_1, QWERTY_US_INTL_2, QWERTY_US_INTL_3, QWERTY_US_INTL_4, ROW5}},
}};

const std::array<HomeKeys, LAYOUT_COUNT> HOME_KEYS{{
    {"AZERTY", U'f', U'j'},
    {"QWERTY", U'f', U'j'},
    {"BÉPO", U'i', U'e'},
    {"DVORAK", U'u', U'h'},
    {"COLEMAK", U't', U'n'},
    {"QWERTZ", U'f', U'j'},
    {"QWERTZ-CH-DE", U'f', U'j'},
    {"QWERTZ-CH-FR", U'f', U'j'},
    {"AZERTY-BE", U'f', U'j'},
    {"QWERTY-ES", U'f', U'j'},
    {"QWERTY-IT", U'f', U'j'},
    {"QWERTY-PT", U'f', U'j'},
    {"QWERTY-UK", U'f', U'j'},
    {"QWERTY-US-INTL", U'f', U'j'},
}};

QStringList layout_names()
{
    QStringList names;
    names.reserve(qsizetype(LAYOUTS.size()));
    for (const auto& entry : LAYOUTS)
        names << entry.name_text();
    return names;
}

namespace {

bool same_name(std::string_view utf8, const QString& name)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())) == name;
}

}  // namespace

const LayoutEntry* find_layout(const QString& name)
{
    for (const auto& entry : LAYOUTS)
        if (same_name(entry.name, name))
            return &entry;
    return nullptr;
}

const LayoutEntry& layout_or_default(const QString& name)
{
    const LayoutEntry* entry = find_layout(name);
    return entry ? *entry : LAYOUTS.front();
}

std::pair<char32_t, char32_t> home_keys_for(const QString& name)
{
    for (const auto& home : HOME_KEYS)
        if (same_name(home.name, name))
            return {home.first, home.second};
    return {U'f', U'j'};
}

QString layout_title(const QString& name)
{
    // Literal texts, so that the catalogue tools find them.
    if (name == u"AZERTY")
        return _("AZERTY français");
    if (name == u"QWERTY")
        return _("QWERTY américain");
    if (name == u"BÉPO")
        return _("BÉPO (français ergonomique)");
    if (name == u"DVORAK")
        return _("Dvorak (anglais)");
    if (name == u"COLEMAK")
        return _("Colemak (anglais)");
    if (name == u"QWERTZ")
        return _("QWERTZ allemand et autrichien");
    if (name == u"QWERTZ-CH-DE")
        return _("QWERTZ suisse alémanique");
    if (name == u"QWERTZ-CH-FR")
        return _("QWERTZ suisse romand et luxembourgeois");
    if (name == u"AZERTY-BE")
        return _("AZERTY belge");
    if (name == u"QWERTY-ES")
        return _("QWERTY espagnol");
    if (name == u"QWERTY-IT")
        return _("QWERTY italien");
    if (name == u"QWERTY-PT")
        return _("QWERTY portugais");
    if (name == u"QWERTY-UK")
        return _("QWERTY britannique");
    if (name == u"QWERTY-US-INTL")
        return _("QWERTY américain international");
    return name;
}

std::vector<LayoutGroup> layout_groups()
{
    const auto names = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* n : list)
            out << QString::fromUtf8(n);
        return out;
    };
    return {
        {_("France"), names({"AZERTY", "BÉPO"})},
        {_("Belgique"), names({"AZERTY-BE"})},
        {_("Suisse et Luxembourg"), names({"QWERTZ-CH-FR", "QWERTZ-CH-DE"})},
        {_("Allemagne et Autriche"), names({"QWERTZ"})},
        {_("Espagne"), names({"QWERTY-ES"})},
        {_("Italie"), names({"QWERTY-IT"})},
        {_("Portugal"), names({"QWERTY-PT"})},
        {_("Royaume-Uni"), names({"QWERTY-UK"})},
        {_("États-Unis et Pays-Bas"), names({"QWERTY", "QWERTY-US-INTL"})},
        {_("Dispositions alternatives"), names({"DVORAK", "COLEMAK"})},
    };
}

namespace {

// The one code point of a UTF-8 text, or nothing when it is not one character.
std::optional<char32_t> code_point(std::string_view utf8)
{
    if (utf8.empty())
        return std::nullopt;
    const auto ucs = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    if (ucs.size() != 1)
        return std::nullopt;
    return ucs.front();
}

// The accent a dead key shows, for each combining mark it puts on a letter.
constexpr std::pair<char32_t, char32_t> DEAD_ACCENTS[] = {
    {0x0300, U'`'}, {0x0301, U'´'}, {0x0302, U'^'}, {0x0303, U'~'}, {0x0304, U'¯'}, {0x0306, U'˘'}, {0x0307, U'˙'},
    {0x0308, U'¨'}, {0x030a, U'˚'}, {0x030b, U'˝'}, {0x030c, U'ˇ'}, {0x0327, U'¸'}, {0x0328, U'˛'},
};

constexpr int SHIFT_ROW = 3;
constexpr int ALTGR_ROW = 4;

std::optional<KeyPosition> find_in_row(const LayoutEntry& layout, int row, std::string_view label)
{
    const KeyRow keys = layout.rows[std::size_t(row)];
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].label == label)
            return KeyPosition{row, int(i)};
    return std::nullopt;
}

// The key typing `ch` at one level (0 plain, 1 Shift, 2 AltGr), dead or not as
// asked, with its modifier in front.
std::vector<KeyPosition> find_level(const LayoutEntry& layout, char32_t ch, int level, bool dead)
{
    const std::uint8_t bit = std::uint8_t(1u << level);
    for (int r = 0; r < 4; ++r) {
        const KeyRow keys = layout.rows[std::size_t(r)];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const KeyDef& key = keys[i];
            const std::string_view text = level == 0 ? key.label : level == 1 ? key.shifted : key.altgr;
            if (((key.dead & bit) != 0) != dead || code_point(text) != ch)
                continue;
            std::vector<KeyPosition> keys_to_press;
            if (level > 0) {
                const auto modifier =
                    level == 1 ? find_in_row(layout, SHIFT_ROW, "Maj") : find_in_row(layout, ALTGR_ROW, "AltGr");
                if (!modifier)
                    continue;
                keys_to_press.push_back(*modifier);
            }
            keys_to_press.push_back(KeyPosition{r, int(i)});
            return keys_to_press;
        }
    }
    return {};
}

std::vector<KeyPosition> find_any_level(const LayoutEntry& layout, char32_t ch, bool dead)
{
    for (int level = 0; level < 3; ++level) {
        auto keys = find_level(layout, ch, level, dead);
        if (!keys.empty())
            return keys;
    }
    return {};
}

// A character typed by one key, perhaps with a modifier: the plain levels,
// then a capital letter as Shift and its lower-case key.
std::vector<KeyPosition> direct_sequence(const LayoutEntry& layout, char32_t ch)
{
    if (ch == U' ')
        return find_in_row(layout, ALTGR_ROW, SPACE_BAR_LABEL).has_value()
                   ? std::vector<KeyPosition>{*find_in_row(layout, ALTGR_ROW, SPACE_BAR_LABEL)}
                   : std::vector<KeyPosition>{};
    auto keys = find_any_level(layout, ch, false);
    if (!keys.empty())
        return keys;
    const char32_t lower = QChar::toLower(ch);
    if (lower != ch) {
        keys = find_level(layout, lower, 0, false);
        const auto shift = find_in_row(layout, SHIFT_ROW, "Maj");
        if (!keys.empty() && shift)
            keys.insert(keys.begin(), *shift);
    }
    return keys;
}

}  // namespace

std::vector<KeyPosition> key_sequence(const LayoutEntry& layout, char32_t ch)
{
    auto keys = direct_sequence(layout, ch);
    if (!keys.empty())
        return keys;

    // A letter with an accent: the dead key of that accent, then the letter.
    const QString decomposed = QString::fromUcs4(&ch, 1).normalized(QString::NormalizationForm_D);
    const auto parts = decomposed.toUcs4();
    if (parts.size() == 2) {
        for (const auto& [mark, accent] : DEAD_ACCENTS) {
            if (mark != parts[1])
                continue;
            auto dead = find_any_level(layout, accent, true);
            auto base = direct_sequence(layout, parts[0]);
            if (dead.empty() || base.empty())
                break;
            dead.insert(dead.end(), base.begin(), base.end());
            return dead;
        }
    }

    // An accent that only a dead key types: that key, then the space bar.
    auto dead = find_any_level(layout, ch, true);
    const auto space = direct_sequence(layout, U' ');
    if (!dead.empty() && !space.empty()) {
        dead.insert(dead.end(), space.begin(), space.end());
        return dead;
    }
    return {};
}

}  // namespace clavora
