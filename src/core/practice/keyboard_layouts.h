#pragma once
// The five keyboard layouts drawn by the on-screen keyboard: the labels of
// every key row by row (with the label shown while caps is displayed) and the
// two home keys that carry the home mark. Pure data; nothing changes it.

#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace clavora {

// One key: its label and the label shown with caps on (empty when none).
// Both are UTF-8 text.
struct KeyDef {
    std::string_view label;
    std::string_view shifted;

    QString label_text() const { return QString::fromUtf8(label.data(), qsizetype(label.size())); }
    QString shifted_text() const { return QString::fromUtf8(shifted.data(), qsizetype(shifted.size())); }
};

using KeyRow = std::span<const KeyDef>;

// A layout entry: five rows of keys from left to right.
struct LayoutEntry {
    std::string_view name;  // UTF-8, e.g. "BÉPO"
    std::array<KeyRow, 5> rows;

    QString name_text() const { return QString::fromUtf8(name.data(), qsizetype(name.size())); }
};

// The two lower-case characters whose keys carry the home mark.
struct HomeKeys {
    std::string_view name;  // layout name, UTF-8
    char32_t first;
    char32_t second;
};

// Label of the space bar (shown as is, not translated).
inline constexpr std::string_view SPACE_BAR_LABEL = "  Espace  ";

// The layouts in table order: AZERTY, QWERTY, BÉPO, DVORAK, COLEMAK.
extern const std::array<LayoutEntry, 5> LAYOUTS;
extern const std::array<HomeKeys, 5> HOME_KEYS;

// Layout names in table order, for the settings page.
QStringList layout_names();

// The entry named `name`, or nullptr when the table lacks it.
const LayoutEntry* find_layout(const QString& name);

// The entry named `name`, or the AZERTY entry when the table lacks it.
const LayoutEntry& layout_or_default(const QString& name);

// The home pair of `name`, or (f, j) when the table lacks it.
std::pair<char32_t, char32_t> home_keys_for(const QString& name);

}  // namespace clavora
