#include "core/practice/keyboard_layouts.h"

namespace clavora {

namespace {

// Row 5 is the same in every layout.
constexpr KeyDef ROW5[] = {
    {"Ctrl", ""}, {"", ""}, {"Alt", ""}, {SPACE_BAR_LABEL, ""}, {"AltGr", ""}, {"", ""}, {"Ctrl", ""},
};

// ---- AZERTY ----
constexpr KeyDef AZERTY_1[] = {
    {"²", ""},  {"&", "1"}, {"é", "2"}, {"\"", "3"}, {"'", "4"}, {"(", "5"}, {"-", "6"},
    {"è", "7"}, {"_", "8"}, {"ç", "9"}, {"à", "0"},  {")", "°"}, {"=", "+"}, {"⌫", ""},
};
constexpr KeyDef AZERTY_2[] = {
    {"⇥", ""},  {"a", "A"}, {"z", "Z"}, {"e", "E"}, {"r", "R"}, {"t", "T"}, {"y", "Y"},
    {"u", "U"}, {"i", "I"}, {"o", "O"}, {"p", "P"}, {"^", "¨"}, {"$", "£"}, {"⏎", ""},
};
constexpr KeyDef AZERTY_3[] = {
    {"⇪", ""},  {"q", "Q"}, {"s", "S"}, {"d", "D"}, {"f", "F"}, {"g", "G"}, {"h", "H"},
    {"j", "J"}, {"k", "K"}, {"l", "L"}, {"m", "M"}, {"ù", "%"}, {"*", "µ"},
};
constexpr KeyDef AZERTY_4[] = {
    {"Maj", ""}, {"<", ">"}, {"w", "W"}, {"x", "X"}, {"c", "C"}, {"v", "V"},
    {"b", "B"},  {"n", "N"}, {",", ";"}, {";", "."}, {":", "/"}, {"!", "§"},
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

}  // namespace

const std::array<LayoutEntry, 5> LAYOUTS{{
    {"AZERTY", {AZERTY_1, AZERTY_2, AZERTY_3, AZERTY_4, ROW5}},
    {"QWERTY", {QWERTY_1, QWERTY_2, QWERTY_3, QWERTY_4, ROW5}},
    {"BÉPO", {BEPO_1, BEPO_2, BEPO_3, BEPO_4, ROW5}},
    {"DVORAK", {DVORAK_1, DVORAK_2, DVORAK_3, DVORAK_4, ROW5}},
    {"COLEMAK", {COLEMAK_1, COLEMAK_2, COLEMAK_3, COLEMAK_4, ROW5}},
}};

const std::array<HomeKeys, 5> HOME_KEYS{{
    {"AZERTY", U'f', U'j'},
    {"QWERTY", U'f', U'j'},
    {"BÉPO", U'i', U'e'},
    {"DVORAK", U'u', U'h'},
    {"COLEMAK", U't', U'n'},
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

}  // namespace clavora
