#pragma once
// The keyboard layouts drawn by the on-screen keyboard: the characters of
// every key row by row (plain, with Shift and with AltGr, and which of them
// are dead keys), the two home keys that carry the home mark, and the keys to
// press in order for any character. Pure data; nothing changes it.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace clavora {

// Which characters of a key are dead keys: typed alone they type nothing and
// put their accent on the next letter ("^" then "e" gives "ê").
inline constexpr std::uint8_t DEAD_LABEL = 1;
inline constexpr std::uint8_t DEAD_SHIFTED = 2;
inline constexpr std::uint8_t DEAD_ALTGR = 4;

// One key: its label, the label shown with caps on (the Shift level; empty
// when none), the character typed with AltGr (empty when none) and its dead
// levels. All texts are UTF-8; a dead key is shown by its accent ("^", "¨",
// "´", "`", "~", "¸"...).
struct KeyDef {
    std::string_view label;
    std::string_view shifted;
    std::string_view altgr{};
    std::uint8_t dead = 0;

    QString label_text() const { return QString::fromUtf8(label.data(), qsizetype(label.size())); }
    QString shifted_text() const { return QString::fromUtf8(shifted.data(), qsizetype(shifted.size())); }
    QString altgr_text() const { return QString::fromUtf8(altgr.data(), qsizetype(altgr.size())); }
};

using KeyRow = std::span<const KeyDef>;

// A layout entry: five rows of keys from left to right; the fourth begins and
// ends with a Shift ("Maj").
struct LayoutEntry {
    std::string_view name;  // UTF-8, e.g. "BÉPO"; the name stored in the settings
    std::array<KeyRow, 5> rows;

    QString name_text() const { return QString::fromUtf8(name.data(), qsizetype(name.size())); }
};

// The two lower-case characters whose keys carry the home mark.
struct HomeKeys {
    std::string_view name;  // layout name, UTF-8
    char32_t first;
    char32_t second;
};

// Label of the space bar in the tables; the keyboard shows it translated.
inline constexpr std::string_view SPACE_BAR_LABEL = "  Espace  ";

// Number of layouts in the table.
inline constexpr std::size_t LAYOUT_COUNT = 14;

// The layouts in table order: AZERTY, QWERTY, BÉPO, DVORAK, COLEMAK, then the
// national keyboards QWERTZ, QWERTZ-CH-DE, QWERTZ-CH-FR, AZERTY-BE, QWERTY-ES,
// QWERTY-IT, QWERTY-PT, QWERTY-UK and QWERTY-US-INTL.
extern const std::array<LayoutEntry, LAYOUT_COUNT> LAYOUTS;
extern const std::array<HomeKeys, LAYOUT_COUNT> HOME_KEYS;

// Layout names in table order (the names stored in the settings).
QStringList layout_names();

// The entry named `name`, or nullptr when the table lacks it.
const LayoutEntry* find_layout(const QString& name);

// The entry named `name`, or the AZERTY entry when the table lacks it.
const LayoutEntry& layout_or_default(const QString& name);

// The home pair of `name`, or (f, j) when the table lacks it.
std::pair<char32_t, char32_t> home_keys_for(const QString& name);

// The readable name of a layout in the interface language ("QWERTZ allemand"),
// or the name itself when the table lacks it.
QString layout_title(const QString& name);

// The layouts grouped by the country whose keyboard they are, for the layout
// selector: the country's name in the interface language and the stored names
// of its layouts, countries and layouts in a fixed order. Every layout of the
// table appears exactly once.
struct LayoutGroup {
    QString country;
    QStringList names;
};
std::vector<LayoutGroup> layout_groups();

// A key of a layout by its place: row and index from 0, as in `rows`.
struct KeyPosition {
    int row = 0;
    int index = 0;
    friend bool operator==(const KeyPosition&, const KeyPosition&) = default;
};

// The keys to press, in order, to type `ch` on `layout`: a modifier ("Maj" or
// "AltGr") before the key it modifies, the Shift of the other hand (the right
// one for a key of the left hand), a dead key (with its own modifier)
// before the letter it accents, the space bar after a dead key typed for its
// own accent. A key's plain character wins over Shift, Shift over AltGr, and
// a key of its own over a dead key. Empty when the layout cannot type `ch`.
std::vector<KeyPosition> key_sequence(const LayoutEntry& layout, char32_t ch);

}  // namespace clavora
