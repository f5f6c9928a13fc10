/*
 * Looks up layouts by stored name and works out the keys that type a character. key_sequence tries
 * one key through direct_sequence, then a dead key followed by its letter, then a dead key
 * followed by the space bar. These attempts lead to find_level, which scans the rows for one level
 * of the keys and puts the modifier in front. An empty vector means "not typable" at each step,
 * which is how one attempt hands over to the next. The functions only read the constant tables, so
 * they need no order of calls.
 */
#include "core/practice/keyboard_layouts.h"

#include "core/i18n.h"
#include "core/practice/fingers.h"

#include <optional>

namespace clavora {

QStringList layout_names()
{
    QStringList names;
    names.reserve(qsizetype(LAYOUTS.size()));
    for (const auto& entry : LAYOUTS)
        names << entry.name_text();
    return names;
}

namespace {

// The table holds UTF-8 and the settings a QString, so the table name is decoded first. The
// comparison is exact: "azerty" does not match "AZERTY".
bool same_name(std::string_view utf8, const QString& name)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())) == name;
}

}  // namespace

// The result points into the constant table, so it stays valid and the caller must not delete it.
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
    // The fallback is whatever entry stands first, so reordering LAYOUTS would change the default
    // layout.
    return entry ? *entry : LAYOUTS.front();
}

std::pair<char32_t, char32_t> home_keys_for(const QString& name)
{
    // Searched by name and not by position, so HOME_KEYS need not follow the order of LAYOUTS.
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

// The names must be spelled exactly as in LAYOUTS, since find_layout compares them as they are. A
// layout added to the table has to be added here too, and in layout_title, which otherwise shows
// the stored name.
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
    // Counted in code points and not in UTF-16 units, so a character outside the basic plane still
    // counts as one. A label of several letters such as "Maj" gives nothing and so never matches a
    // typed character.
    if (ucs.size() != 1)
        return std::nullopt;
    return ucs.front();
}

// The accent a dead key shows, for each combining mark it puts on a letter.
constexpr std::pair<char32_t, char32_t> DEAD_ACCENTS[] = {
    {0x0300, U'`'}, {0x0301, U'´'}, {0x0302, U'^'}, {0x0303, U'~'}, {0x0304, U'¯'}, {0x0306, U'˘'}, {0x0307, U'˙'},
    {0x0308, U'¨'}, {0x030a, U'˚'}, {0x030b, U'˝'}, {0x030c, U'ˇ'}, {0x0327, U'¸'}, {0x0328, U'˛'},
};

// Rows count from 0: the Shift keys are in the fourth row, AltGr and the space bar are looked for
// in the fifth.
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

// The Shift for `key`: the one of the other hand, as touch typists press it
// (the left one when the row has a single Shift).
std::optional<KeyPosition> shift_for(const LayoutEntry& layout, KeyPosition key)
{
    const auto left = find_in_row(layout, SHIFT_ROW, "Maj");
    // Without any Shift this returns nothing; for a key of the right hand the left Shift is
    // already the one of the other hand.
    if (!left || !is_left_hand(finger_of(layout, key)))
        return left;
    const KeyRow keys = layout.rows[std::size_t(SHIFT_ROW)];
    // Runs from the right end down to the key just after the left Shift. With 12 keys and the left
    // Shift at 0, i goes from 11 to 1; if no second Shift turns up, the left one serves.
    for (std::size_t i = keys.size(); i-- > std::size_t(left->index) + 1;)
        if (keys[i].label == "Maj")
            return KeyPosition{SHIFT_ROW, int(i)};
    return left;
}

// The key typing `ch` at one level (0 plain, 1 Shift, 2 AltGr), dead or not as
// asked, with its modifier in front.
std::vector<KeyPosition> find_level(const LayoutEntry& layout, char32_t ch, int level, bool dead)
{
    // Gives 1, 2 or 4 for levels 0, 1 and 2, the values of DEAD_LABEL, DEAD_SHIFTED and
    // DEAD_ALTGR; the level numbers and these flags must stay in step.
    const std::uint8_t bit = std::uint8_t(1u << level);
    // The fifth row is left out; direct_sequence finds the space bar by its label instead.
    for (int r = 0; r < 4; ++r) {
        const KeyRow keys = layout.rows[std::size_t(r)];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const KeyDef& key = keys[i];
            const std::string_view text = level == 0 ? key.label : level == 1 ? key.shifted : key.altgr;
            // An empty level yields no code point, which differs from any `ch`, so such a key is
            // skipped here as well.
            if (((key.dead & bit) != 0) != dead || code_point(text) != ch)
                continue;
            const KeyPosition place{r, int(i)};
            std::vector<KeyPosition> keys_to_press;
            if (level > 0) {
                const auto modifier =
                    level == 1 ? shift_for(layout, place) : find_in_row(layout, ALTGR_ROW, "AltGr");
                // A key whose modifier the layout lacks cannot be used at this level, but a later
                // key may still type the character.
                if (!modifier)
                    continue;
                keys_to_press.push_back(*modifier);
            }
            keys_to_press.push_back(place);
            return keys_to_press;
        }
    }
    return {};
}

std::vector<KeyPosition> find_any_level(const LayoutEntry& layout, char32_t ch, bool dead)
{
    // The whole keyboard is searched at one level before the next, so a plain key in the last row
    // searched wins over a Shift key in the first.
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
    // The space bar carries a word as its label, which code_point turns down, so it has to be
    // found by that label.
    if (ch == U' ')
        return find_in_row(layout, ALTGR_ROW, SPACE_BAR_LABEL).has_value()
                   ? std::vector<KeyPosition>{*find_in_row(layout, ALTGR_ROW, SPACE_BAR_LABEL)}
                   : std::vector<KeyPosition>{};
    auto keys = find_any_level(layout, ch, false);
    if (!keys.empty())
        return keys;
    // Reached when no level shows `ch` itself: "A" is then looked for as the plain key "a". A
    // character without a lower case, such as a digit, comes back unchanged and the result stays
    // empty.
    const char32_t lower = QChar::toLower(ch);
    if (lower != ch) {
        keys = find_level(layout, lower, 0, false);
        const auto shift = keys.empty() ? std::nullopt : shift_for(layout, keys.front());
        if (shift)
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
    // One letter and one mark: "ê" splits into "e" and 0x0302, whose accent is "^". A letter with
    // two marks gives three parts and is not composed here.
    if (parts.size() == 2) {
        for (const auto& [mark, accent] : DEAD_ACCENTS) {
            if (mark != parts[1])
                continue;
            auto dead = find_any_level(layout, accent, true);
            // The base may need a Shift of its own, so "Ê" can give the dead key, Shift, then the
            // key of "e".
            auto base = direct_sequence(layout, parts[0]);
            // Each mark appears once in DEAD_ACCENTS, so looking at further entries would find
            // nothing more.
            if (dead.empty() || base.empty())
                break;
            dead.insert(dead.end(), base.begin(), base.end());
            return dead;
        }
    }

    // An accent that only a dead key types: that key, then the space bar.
    auto dead = find_any_level(layout, ch, true);
    // For "^" on a layout where it is only a dead key, the space bar releases the accent alone.
    // Both parts must exist, otherwise the character counts as not typable.
    const auto space = direct_sequence(layout, U' ');
    if (!dead.empty() && !space.empty()) {
        dead.insert(dead.end(), space.begin(), space.end());
        return dead;
    }
    return {};
}

}  // namespace clavora
