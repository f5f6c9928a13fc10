#include "core/practice/keyboard_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#ifdef CLAVORA_HAVE_XKBCOMMON
#include <xkbcommon/xkbcommon.h>
#endif

using namespace clavora;

namespace {

struct RowCase {
    const char* name;
    std::array<size_t, 5> lengths;
};

const RowCase ROW_CASES[] = {
    {"AZERTY", {14, 14, 13, 13, 7}},       {"QWERTY", {14, 14, 13, 12, 7}},         {"BÉPO", {14, 14, 13, 13, 7}},
    {"DVORAK", {14, 14, 13, 12, 7}},       {"COLEMAK", {14, 14, 13, 12, 7}},        {"QWERTZ", {14, 14, 13, 13, 7}},
    {"QWERTZ-CH-DE", {14, 14, 13, 13, 7}}, {"QWERTZ-CH-FR", {14, 14, 13, 13, 7}},   {"AZERTY-BE", {14, 14, 13, 13, 7}},
    {"QWERTY-ES", {14, 14, 13, 13, 7}},    {"QWERTY-IT", {14, 14, 13, 13, 7}},      {"QWERTY-PT", {14, 14, 13, 13, 7}},
    {"QWERTY-UK", {14, 14, 13, 13, 7}},    {"QWERTY-US-INTL", {14, 14, 13, 12, 7}},
};

bool is_special(const QString& label)
{
    static const QStringList SPECIAL{QStringLiteral("⌫"),          QStringLiteral("⇥"),
                                     QStringLiteral("⇪"),          QStringLiteral("⏎"),
                                     QStringLiteral("Maj"),        QStringLiteral("Ctrl"),
                                     QStringLiteral("Alt"),        QStringLiteral("AltGr"),
                                     QStringLiteral("  Espace  "), QString()};
    return SPECIAL.contains(label);
}

}  // namespace

TEST(KeyboardLayouts, NamesInTableOrderKeepTheAccent)
{
    // The five first names are stored in existing settings: they never change.
    EXPECT_EQ(layout_names(),
              (QStringList{QStringLiteral("AZERTY"), QStringLiteral("QWERTY"), QStringLiteral("BÉPO"),
                           QStringLiteral("DVORAK"), QStringLiteral("COLEMAK"), QStringLiteral("QWERTZ"),
                           QStringLiteral("QWERTZ-CH-DE"), QStringLiteral("QWERTZ-CH-FR"), QStringLiteral("AZERTY-BE"),
                           QStringLiteral("QWERTY-ES"), QStringLiteral("QWERTY-IT"), QStringLiteral("QWERTY-PT"),
                           QStringLiteral("QWERTY-UK"), QStringLiteral("QWERTY-US-INTL")}));
    EXPECT_NE(find_layout(QStringLiteral("BÉPO")), nullptr);
    EXPECT_EQ(find_layout(QStringLiteral("BEPO")), nullptr);
    EXPECT_EQ(find_layout(QStringLiteral("azerty")), nullptr);
}

TEST(KeyboardLayouts, RowLengthsPerLayout)
{
    for (const auto& c : ROW_CASES) {
        SCOPED_TRACE(c.name);
        const LayoutEntry* entry = find_layout(QString::fromUtf8(c.name));
        ASSERT_NE(entry, nullptr);
        for (size_t r = 0; r < 5; ++r)
            EXPECT_EQ(entry->rows[r].size(), c.lengths[r]) << "row " << r + 1;
    }
}

TEST(KeyboardLayouts, LabelsAreOneCharacterOrSpecialAndLettersShiftToCapitals)
{
    for (const auto& entry : LAYOUTS) {
        SCOPED_TRACE(entry.name);
        std::set<char32_t> seen;
        for (const auto& row : entry.rows) {
            for (const auto& key : row) {
                const QString label = key.label_text();
                const auto ucs = label.toUcs4();
                if (ucs.size() != 1) {
                    EXPECT_TRUE(is_special(label)) << label.toStdString();
                    EXPECT_TRUE(key.shifted.empty()) << label.toStdString();
                    continue;
                }
                // A one-character label names one key only: the on-screen keyboard
                // looks keys up by it.
                EXPECT_TRUE(seen.insert(ucs[0]).second) << "duplicate " << label.toStdString();
                const QString shifted = key.shifted_text();
                if (!shifted.isEmpty()) {
                    EXPECT_EQ(shifted.toUcs4().size(), 1) << label.toStdString();
                }
                if (!key.altgr.empty()) {
                    EXPECT_EQ(key.altgr_text().toUcs4().size(), 1) << label.toStdString();
                }
                // A letter key shifts to its own capital (AZERTY's é, è, ç, à,
                // ù shift to digits and symbols instead, the Swiss ü, ö, ä to
                // è, é, à).
                const bool ascii_letter = ucs[0] >= U'a' && ucs[0] <= U'z';
                if (ascii_letter || (QChar::isLower(ucs[0]) && QChar::isUpper(shifted.toUcs4().value(0)))) {
                    EXPECT_EQ(shifted.toStdString(), label.toUpper().toStdString());
                }
            }
        }
    }
}

TEST(KeyboardLayouts, AzertyTopRowShowsSymbolsWithDigitsShifted)
{
    const auto& row = layout_or_default(QStringLiteral("AZERTY")).rows[0];
    EXPECT_EQ(row[0].label_text(), QStringLiteral("²"));
    EXPECT_TRUE(row[0].shifted.empty());
    const char* labels[] = {"&", "é", "\"", "'", "(", "-", "è", "_", "ç", "à"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(row[size_t(i) + 1].label_text(), QString::fromUtf8(labels[i]));
        EXPECT_EQ(row[size_t(i) + 1].shifted_text(), QString::number((i + 1) % 10));
    }
    EXPECT_EQ(row[13].label_text(), QStringLiteral("⌫"));
}

TEST(KeyboardLayouts, BottomRowIsTheSameEverywhere)
{
    const QStringList expected{QStringLiteral("Ctrl"),  QString(), QStringLiteral("Alt"), QStringLiteral("  Espace  "),
                               QStringLiteral("AltGr"), QString(), QStringLiteral("Ctrl")};
    for (const auto& entry : LAYOUTS) {
        QStringList labels;
        for (const auto& key : entry.rows[4]) {
            labels << key.label_text();
            EXPECT_TRUE(key.shifted.empty());
        }
        EXPECT_EQ(labels, expected) << entry.name;
    }
}

TEST(KeyboardLayouts, HomeKeysAreOnTheLayoutAndUnknownNamesFallBack)
{
    std::vector<std::pair<char32_t, char32_t>> expected = {
        {U'f', U'j'}, {U'f', U'j'}, {U'e', U't'}, {U'u', U'h'}, {U't', U'n'}};
    // Every national keyboard has its home keys on f and j.
    expected.resize(LAYOUTS.size(), {U'f', U'j'});
    for (size_t i = 0; i < LAYOUTS.size(); ++i) {
        const QString name = LAYOUTS[i].name_text();
        EXPECT_EQ(home_keys_for(name), expected[i]) << LAYOUTS[i].name;
        // Both home keys exist on the home row (row 3) of their layout.
        int found = 0;
        for (const auto& key : LAYOUTS[i].rows[2]) {
            const auto ucs = key.label_text().toUcs4();
            if (ucs.size() == 1 && (ucs[0] == expected[i].first || ucs[0] == expected[i].second))
                ++found;
        }
        EXPECT_EQ(found, 2) << LAYOUTS[i].name;
    }
    EXPECT_EQ(home_keys_for(QStringLiteral("Klingon")), (std::pair<char32_t, char32_t>{U'f', U'j'}));
    EXPECT_EQ(&layout_or_default(QStringLiteral("Klingon")), &LAYOUTS[0]);
    EXPECT_EQ(&layout_or_default(QString()), &LAYOUTS[0]);
    EXPECT_EQ(&layout_or_default(QStringLiteral("DVORAK")), &LAYOUTS[3]);
}

namespace {

// The labels of the keys to press for `ch`, in order.
QStringList sequence_labels(const char* layout, const char* ch)
{
    const LayoutEntry* entry = find_layout(QString::fromUtf8(layout));
    EXPECT_NE(entry, nullptr) << layout;
    if (!entry)
        return {};
    const auto ucs = QString::fromUtf8(ch).toUcs4();
    EXPECT_EQ(ucs.size(), 1) << ch;
    QStringList labels;
    for (const KeyPosition& p : key_sequence(*entry, ucs.value(0)))
        labels << entry->rows[size_t(p.row)][size_t(p.index)].label_text();
    return labels;
}

}  // namespace

TEST(KeyboardLayouts, KeySequenceNamesModifierAndDeadKeyBeforeTheBaseKey)
{
    struct Case {
        const char* layout;
        const char* ch;
        std::vector<const char*> keys;
    };
    const Case cases[] = {
        {"AZERTY", "a", {"a"}},
        {"AZERTY", "A", {"Maj", "a"}},
        {"AZERTY", "1", {"Maj", "&"}},
        {"AZERTY", " ", {"  Espace  "}},
        // Dead circumflex, then the letter; a capital takes Shift for the letter only.
        {"AZERTY", "ê", {"^", "e"}},
        {"AZERTY", "Ê", {"^", "Maj", "e"}},
        {"AZERTY", "ë", {"Maj", "^", "e"}},
        {"AZERTY", "€", {"AltGr", "e"}},
        {"AZERTY", "ß", {"AltGr", "s"}},
        // A plain "^" exists with AltGr on AZERTY: no dead key needed.
        {"AZERTY", "^", {"AltGr", "ç"}},
        {"QWERTZ", "ß", {"ß"}},
        {"QWERTZ", "ä", {"ä"}},
        {"QWERTZ", "€", {"AltGr", "e"}},
        {"QWERTZ", "ê", {"^", "e"}},
        {"QWERTZ", "è", {"Maj", "´", "e"}},
        {"QWERTZ", "z", {"z"}},
        // The circumflex alone is only a dead key on QWERTZ: it, then the space bar.
        {"QWERTZ", "^", {"^", "  Espace  "}},
        {"QWERTY-ES", "ñ", {"ñ"}},
        {"QWERTY-ES", "á", {"´", "a"}},
        {"QWERTY-ES", "ü", {"Maj", "´", "u"}},
        {"QWERTY-US-INTL", "ñ", {"AltGr", "n"}},
        {"QWERTY-US-INTL", "ß", {"AltGr", "s"}},
        {"QWERTY-US-INTL", "ê", {"Maj", "6", "e"}},
        {"AZERTY-BE", "€", {"AltGr", "e"}},
        {"QWERTZ-CH-FR", "ü", {"Maj", "è"}},
        {"QWERTY-UK", "£", {"Maj", "3"}},
        // Nothing types these.
        {"QWERTY", "é", {}},
        {"AZERTY", "ñ", {}},
        {"QWERTZ", "😀", {}},
    };
    for (const auto& c : cases) {
        QStringList expected;
        for (const char* k : c.keys)
            expected << QString::fromUtf8(k);
        EXPECT_EQ(sequence_labels(c.layout, c.ch), expected) << c.layout << " " << c.ch;
    }
}

TEST(KeyboardLayouts, EveryLayoutTypesItsLettersAndDigits)
{
    for (const auto& entry : LAYOUTS) {
        SCOPED_TRACE(entry.name);
        for (char32_t c : std::u32string(U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")) {
            EXPECT_FALSE(key_sequence(entry, c).empty()) << QString::fromUcs4(&c, 1).toStdString();
        }
    }
}

// Shift is the other hand's: the right one for a capital of the left hand, the
// left one for the right hand's, and inside a dead-key sequence as well.
TEST(KeyboardLayouts, ShiftIsPressedWithTheOtherHand)
{
    struct Case {
        const char* layout;
        const char* ch;
        int shift_at;  // place of the Shift in the sequence
        bool right;    // the right Shift (the last key of row 4)
    };
    const Case cases[] = {
        {"AZERTY", "A", 0, true},       {"AZERTY", "P", 0, false},       {"AZERTY", "1", 0, true},
        {"AZERTY", "0", 0, false},      {"AZERTY", "Ê", 1, true},        {"AZERTY", "ë", 0, false},
        {"AZERTY", "W", 0, true},       {"AZERTY", "?", 0, false},       {"QWERTY", "B", 0, true},
        {"QWERTY", "N", 0, false},      {"QWERTY", "?", 0, false},       {"QWERTZ", "Y", 0, true},
        {"QWERTZ", "è", 0, false},      {"BÉPO", "Ê", 0, true},          {"BÉPO", "F", 0, false},
        {"DVORAK", "U", 0, true},       {"COLEMAK", "T", 0, true},       {"QWERTY-US-INTL", "ê", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.ch);
        const LayoutEntry& layout = *find_layout(QString::fromUtf8(c.layout));
        const auto keys = key_sequence(layout, QString::fromUtf8(c.ch).toUcs4().front());
        ASSERT_GT(keys.size(), std::size_t(c.shift_at));
        const KeyPosition shift = keys[std::size_t(c.shift_at)];
        ASSERT_EQ(shift.row, 3);
        EXPECT_EQ(layout.rows[3][std::size_t(shift.index)].label, "Maj");
        EXPECT_EQ(shift.index, c.right ? int(layout.rows[3].size()) - 1 : 0);
    }
}

TEST(KeyboardLayouts, ReadableNamesAndCountryGroupsCoverEveryLayoutOnce)
{
    QStringList grouped;
    for (const LayoutGroup& group : layout_groups()) {
        EXPECT_FALSE(group.country.isEmpty());
        EXPECT_FALSE(group.names.isEmpty()) << group.country.toStdString();
        grouped << group.names;
    }
    QStringList all = layout_names();
    std::sort(grouped.begin(), grouped.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(grouped, all);
    QStringList titles;
    for (const QString& name : layout_names()) {
        EXPECT_NE(layout_title(name), name) << name.toStdString();
        titles << layout_title(name);
    }
    titles.removeDuplicates();
    EXPECT_EQ(titles.size(), layout_names().size());
    EXPECT_EQ(layout_title(QStringLiteral("Klingon")), QStringLiteral("Klingon"));
}

#ifdef CLAVORA_HAVE_XKBCOMMON

namespace {

// What a key produces at one level according to the system: its character
// (a dead key's accent) and whether it is a dead key.
struct XkbChar {
    QString text;
    bool dead = false;
    bool operator==(const XkbChar&) const = default;
};

// The accent each dead key shows on its key.
const std::pair<const char*, char32_t> DEAD_KEYSYMS[] = {
    {"dead_grave", U'`'},     {"dead_acute", U'´'},       {"dead_circumflex", U'^'}, {"dead_tilde", U'~'},
    {"dead_macron", U'¯'},    {"dead_breve", U'˘'},       {"dead_abovedot", U'˙'},   {"dead_diaeresis", U'¨'},
    {"dead_abovering", U'˚'}, {"dead_doubleacute", U'˝'}, {"dead_caron", U'ˇ'},      {"dead_cedilla", U'¸'},
    {"dead_ogonek", U'˛'},
};

class XkbLayout {
public:
    XkbLayout(const char* layout, const char* variant)
    {
        context_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        const xkb_rule_names names{"evdev", "pc105", layout, variant, nullptr};
        if (context_)
            keymap_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    bool valid() const { return keymap_ != nullptr; }

    XkbChar at(const char* key_name, int level) const
    {
        const xkb_keycode_t code = xkb_keymap_key_by_name(keymap_.get(), key_name);
        EXPECT_NE(code, XKB_KEYCODE_INVALID) << key_name;
        const xkb_keysym_t* syms = nullptr;
        const int n = xkb_keymap_key_get_syms_by_level(keymap_.get(), code, 0, xkb_level_index_t(level), &syms);
        if (n != 1)
            return {};
        char name[64] = {};
        xkb_keysym_get_name(syms[0], name, sizeof name);
        if (std::string_view(name).starts_with("dead_")) {
            for (const auto& [dead, accent] : DEAD_KEYSYMS)
                if (std::string_view(name) == dead)
                    return {QString::fromUcs4(&accent, 1), true};
            return {};  // an accent without a spacing form is not shown
        }
        const char32_t cp = xkb_keysym_to_utf32(syms[0]);
        return cp >= 0x20 ? XkbChar{QString::fromUcs4(&cp, 1), false} : XkbChar{};
    }

private:
    struct ContextFree {
        void operator()(xkb_context* c) const { xkb_context_unref(c); }
    };
    struct KeymapFree {
        void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
    };
    std::unique_ptr<xkb_context, ContextFree> context_;
    std::unique_ptr<xkb_keymap, KeymapFree> keymap_;
};

// The X name of the key at each place of the tables' rows ("" for the keys that
// type no character). ISO rows end row 2 with Return and row 3 with the key
// left of it, and have an extra key beside the left Shift; ANSI rows end row 2
// with the backslash key and row 3 with Return.
std::vector<std::vector<std::string>> key_names(bool iso)
{
    std::vector<std::vector<std::string>> rows(4);
    auto numbered = [](const char* prefix, int count) {
        std::vector<std::string> out;
        for (int i = 1; i <= count; ++i)
            out.push_back(prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')).toStdString());
        return out;
    };
    rows[0] = {"TLDE"};
    for (auto& k : numbered("AE", 12))
        rows[0].push_back(k);
    rows[0].push_back("");
    rows[1] = {""};
    for (auto& k : numbered("AD", 12))
        rows[1].push_back(k);
    rows[1].push_back(iso ? "" : "BKSL");
    rows[2] = {""};
    for (auto& k : numbered("AC", 11))
        rows[2].push_back(k);
    rows[2].push_back(iso ? "BKSL" : "");
    rows[3] = {""};
    if (iso)
        rows[3].push_back("LSGT");
    for (auto& k : numbered("AB", 10))
        rows[3].push_back(k);
    rows[3].push_back("");  // the right Shift
    return rows;
}

}  // namespace

// Every character key of a national layout, at each of its three levels, is
// what the system's own keyboard description types there: the same character,
// dead or not. AZERTY, whose two first levels are kept as they always were
// (the system adds a "~" on Shift with "²"), is checked on its AltGr level and
// its dead keys.
TEST(KeyboardLayouts, EveryLayoutMatchesTheSystemKeyboardDescription)
{
    struct Case {
        const char* name;
        const char* xkb_layout;
        const char* xkb_variant;
        bool iso;
        bool altgr_only;
        // Whether the layout's right Alt key is AltGr: the American layouts
        // (but International) keep it as Alt, so their third level cannot be
        // typed and is not shown.
        bool altgr = true;
    };
    const Case cases[] = {
        {"QWERTZ", "de", "", true, false},
        {"QWERTZ-CH-DE", "ch", "", true, false},
        {"QWERTZ-CH-FR", "ch", "fr", true, false},
        {"AZERTY-BE", "be", "", true, false},
        {"QWERTY-ES", "es", "", true, false},
        {"QWERTY-IT", "it", "", true, false},
        {"QWERTY-PT", "pt", "", true, false},
        {"QWERTY-UK", "gb", "", true, false},
        {"QWERTY-US-INTL", "us", "intl", false, false},
        {"AZERTY", "fr", "", true, true},
        {"QWERTY", "us", "", false, false, false},
        {"BÉPO", "fr", "bepo", true, false},
        {"DVORAK", "us", "dvorak", false, false, false},
        {"COLEMAK", "us", "colemak", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XkbLayout xkb(c.xkb_layout, c.xkb_variant);
        ASSERT_TRUE(xkb.valid()) << "xkb layout " << c.xkb_layout << "(" << c.xkb_variant << ") not found";
        const LayoutEntry* entry = find_layout(QString::fromUtf8(c.name));
        ASSERT_NE(entry, nullptr);
        const auto names = key_names(c.iso);
        int compared = 0;
        for (size_t r = 0; r < 4; ++r) {
            ASSERT_EQ(entry->rows[r].size(), names[r].size()) << "row " << r + 1;
            for (size_t i = 0; i < names[r].size(); ++i) {
                if (names[r][i].empty())
                    continue;
                const KeyDef& key = entry->rows[r][i];
                const char* x = names[r][i].c_str();
                const XkbChar level1 = xkb.at(x, 0);
                XkbChar level2 = xkb.at(x, 1);
                XkbChar level3 = xkb.at(x, 2);
                // A level that repeats the plain character is not shown again.
                if (level2 == level1)
                    level2 = {};
                if (level3 == level1 || !c.altgr)
                    level3 = {};
                const XkbChar label{key.label_text(), (key.dead & DEAD_LABEL) != 0};
                const XkbChar shifted{key.shifted_text(), (key.dead & DEAD_SHIFTED) != 0};
                const XkbChar altgr{key.altgr_text(), (key.dead & DEAD_ALTGR) != 0};
                if (!c.altgr_only) {
                    EXPECT_EQ(label.text.toStdString(), level1.text.toStdString()) << x;
                    EXPECT_EQ(shifted.text.toStdString(), level2.text.toStdString()) << x;
                }
                EXPECT_EQ(label.dead, level1.dead) << x;
                EXPECT_EQ(shifted.dead, level2.dead) << x;
                EXPECT_EQ(altgr.text.toStdString(), level3.text.toStdString()) << x;
                EXPECT_EQ(altgr.dead, level3.dead) << x;
                ++compared;
            }
        }
        EXPECT_EQ(compared, c.iso ? 48 : 47);
    }
}

#endif
