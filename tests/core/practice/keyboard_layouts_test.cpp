#include "core/practice/keyboard_layouts.h"

#include <gtest/gtest.h>

#include <set>

using namespace clavora;

namespace {

struct RowCase {
    const char* name;
    std::array<size_t, 5> lengths;
};

const RowCase ROW_CASES[] = {
    {"AZERTY", {14, 14, 13, 12, 7}}, {"QWERTY", {14, 14, 13, 11, 7}},  {"BÉPO", {14, 14, 13, 12, 7}},
    {"DVORAK", {14, 14, 13, 11, 7}}, {"COLEMAK", {14, 14, 13, 11, 7}},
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
    EXPECT_EQ(layout_names(), (QStringList{QStringLiteral("AZERTY"), QStringLiteral("QWERTY"), QStringLiteral("BÉPO"),
                                           QStringLiteral("DVORAK"), QStringLiteral("COLEMAK")}));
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
                // A letter key shifts to its own capital (AZERTY's é, è, ç, à,
                // ù shift to digits and symbols instead).
                const bool ascii_letter = ucs[0] >= U'a' && ucs[0] <= U'z';
                if (ascii_letter || (QChar::isLower(ucs[0]) && QChar::isLetter(shifted.toUcs4().value(0)))) {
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
    const std::pair<char32_t, char32_t> expected[] = {
        {U'f', U'j'}, {U'f', U'j'}, {U'i', U'e'}, {U'u', U'h'}, {U't', U'n'}};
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
