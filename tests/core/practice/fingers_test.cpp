// The finger of every key of every layout, and the finger line under the text.
#include "core/practice/fingers.h"

#include "core/i18n.h"
#include "core/practice/keyboard_layouts.h"

#include <gtest/gtest.h>

#include <string>

using namespace clavora;

namespace {

// The fingers of the ten columns from "1", "A" and "Z" rightwards in QWERTY
// places, the same in every row and every layout.
const std::array<Finger, 10> COLUMN_FINGERS{
    Finger::LeftLittle, Finger::LeftRing,    Finger::LeftMiddle, Finger::LeftIndex,  Finger::LeftIndex,
    Finger::RightIndex, Finger::RightIndex, Finger::RightMiddle, Finger::RightRing, Finger::RightLittle,
};

// Each layout's characters on the keys of QWERTY's "1" to "0", "A" to ";" and
// "Z" to "/", and the extra key of an ISO row left of them (empty when none).
struct LayoutCase {
    const char* name;
    const char* numbers;
    const char* home;
    const char* bottom;
    const char* extra;
};

const LayoutCase LAYOUT_CASES[] = {
    {"AZERTY", "&é\"'(-è_çà", "qsdfghjklm", "wxcvbn,;:!", "<"},
    {"QWERTY", "1234567890", "asdfghjkl;", "zxcvbnm,./", ""},
    {"BÉPO", "\"«»()@+-/*", "auie,ctsrn", "àyx.k'qghf", "ê"},
    {"DVORAK", "1234567890", "aoeuidhtns", ";qjkxbmwvz", ""},
    {"COLEMAK", "1234567890", "arstdhneio", "zxcvbkm,./", ""},
    {"QWERTZ", "1234567890", "asdfghjklö", "yxcvbnm,.-", "<"},
    {"QWERTZ-CH-DE", "1234567890", "asdfghjklö", "yxcvbnm,.-", "<"},
    {"QWERTZ-CH-FR", "1234567890", "asdfghjklé", "yxcvbnm,.-", "<"},
    {"AZERTY-BE", "&é\"'(§è!çà", "qsdfghjklm", "wxcvbn,;:=", "<"},
    {"QWERTY-ES", "1234567890", "asdfghjklñ", "zxcvbnm,.-", "<"},
    {"QWERTY-IT", "1234567890", "asdfghjklò", "zxcvbnm,.-", "<"},
    {"QWERTY-PT", "1234567890", "asdfghjklç", "zxcvbnm,.-", "<"},
    {"QWERTY-UK", "1234567890", "asdfghjkl;", "zxcvbnm,./", "\\"},
    {"QWERTY-US-INTL", "1234567890", "asdfghjkl;", "zxcvbnm,./", ""},
};

// The place of the key labelled `label` in `row`, index -1 when none.
KeyPosition find_key(const LayoutEntry& layout, int row, const QString& label)
{
    const KeyRow keys = layout.rows[std::size_t(row)];
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].label_text() == label)
            return {row, int(i)};
    return {row, -1};
}

class FingersPerLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    const LayoutEntry& layout() const { return *find_layout(QString::fromUtf8(GetParam().name)); }

    // The ten characters of `row` in order take the ten column fingers.
    void expect_columns(int row, const char* characters) const
    {
        const std::u32string chars = QString::fromUtf8(characters).toStdU32String();
        ASSERT_EQ(chars.size(), COLUMN_FINGERS.size());
        for (std::size_t i = 0; i < COLUMN_FINGERS.size(); ++i) {
            const QString label = QString::fromUcs4(&chars[i], 1);
            const KeyPosition key = find_key(layout(), row, label);
            ASSERT_GE(key.index, 0) << "row " << row << " has no " << label.toStdString();
            EXPECT_EQ(finger_of(layout(), key), COLUMN_FINGERS[i]) << "row " << row << ", " << label.toStdString();
        }
    }
    void expect_finger(int row, const char* label, Finger finger, int nth = 0) const
    {
        const KeyRow keys = layout().rows[std::size_t(row)];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].label_text() == QString::fromUtf8(label) && nth-- == 0) {
                EXPECT_EQ(finger_of(layout(), {row, int(i)}), finger) << "row " << row << ", " << label;
                return;
            }
        }
        ADD_FAILURE() << "row " << row << " has no " << label;
    }
};

}  // namespace

TEST_P(FingersPerLayout, EveryRowFollowsTheTenFingerColumns)
{
    ASSERT_NE(find_layout(QString::fromUtf8(GetParam().name)), nullptr);
    expect_columns(0, GetParam().numbers);
    expect_columns(2, GetParam().home);
    expect_columns(3, GetParam().bottom);
    // The key left of "1" and an ISO row's key beside the left Shift are the left little finger's.
    expect_finger(0, layout().rows[0][0].label_text().toUtf8().constData(), Finger::LeftLittle);
    if (*GetParam().extra != '\0')
        expect_finger(3, GetParam().extra, Finger::LeftLittle);
    else
        EXPECT_EQ(layout().rows[3].size(), 12u);
    // The home keys marked on the keyboard are the two index fingers'.
    const auto [first, second] = home_keys_for(QString::fromUtf8(GetParam().name));
    expect_finger(2, QString::fromUcs4(&first, 1).toUtf8().constData(), Finger::LeftIndex);
    expect_finger(2, QString::fromUcs4(&second, 1).toUtf8().constData(), Finger::RightIndex);
}

TEST_P(FingersPerLayout, ModifiersBelongToTheLittleFingersAndThumbs)
{
    const struct {
        int row;
        const char* label;
        int nth;
        Finger finger;
    } modifiers[] = {
        {0, "⌫", 0, Finger::RightLittle}, {1, "⇥", 0, Finger::LeftLittle},    {2, "⇪", 0, Finger::LeftLittle},
        {3, "Maj", 0, Finger::LeftLittle}, {3, "Maj", 1, Finger::RightLittle}, {4, "Ctrl", 0, Finger::LeftLittle},
        {4, "Ctrl", 1, Finger::RightLittle}, {4, "Alt", 0, Finger::LeftThumb},  {4, "AltGr", 0, Finger::RightThumb},
        {4, "  Espace  ", 0, Finger::RightThumb},
    };
    for (const auto& m : modifiers)
        expect_finger(m.row, m.label, m.finger, m.nth);
    // Return closes row 2 on ISO keyboards and row 3 on ANSI ones: the right little finger either way.
    const KeyPosition enter2 = find_key(layout(), 1, QStringLiteral("⏎"));
    const KeyPosition enter3 = find_key(layout(), 2, QStringLiteral("⏎"));
    ASSERT_TRUE(enter2.index >= 0 || enter3.index >= 0);
    EXPECT_EQ(finger_of(layout(), enter2.index >= 0 ? enter2 : enter3), Finger::RightLittle);
    // The right Shift ends the row.
    EXPECT_EQ(layout().rows[3].back().label_text(), QStringLiteral("Maj"));
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, FingersPerLayout, ::testing::ValuesIn(LAYOUT_CASES),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                                     name += c;
                             return name;
                         });

TEST(Fingers, EveryLayoutIsCovered)
{
    EXPECT_EQ(std::size(LAYOUT_CASES), LAYOUTS.size());
    for (const auto& entry : LAYOUTS) {
        const bool covered = std::any_of(std::begin(LAYOUT_CASES), std::end(LAYOUT_CASES),
                                         [&](const LayoutCase& c) { return entry.name == c.name; });
        EXPECT_TRUE(covered) << entry.name;
    }
}

TEST(Fingers, TheLineNamesTheFingersInTheOrderOfPressing)
{
    const struct {
        const char* layout;
        const char* ch;
        const char* line;  // empty when the layout cannot type it
    } cases[] = {
        // A letter, a capital (Shift of the other hand), AltGr, a dead key then its letter.
        {"AZERTY", "f", "Doigt : index gauche"},
        {"AZERTY", "A", "Doigts : auriculaire droit + auriculaire gauche"},
        {"AZERTY", "M", "Doigts : auriculaire gauche + auriculaire droit"},
        {"AZERTY", "€", "Doigts : pouce droit + majeur gauche"},
        {"AZERTY", "ê", "Doigts : auriculaire droit → majeur gauche"},
        {"AZERTY", "ë", "Doigts : auriculaire gauche + auriculaire droit → majeur gauche"},
        {"AZERTY", " ", "Doigt : pouce droit"},
        {"QWERTZ", "j", "Doigt : index droit"},
        {"QWERTZ", "S", "Doigts : auriculaire droit + annulaire gauche"},
        {"QWERTZ", "@", "Doigts : pouce droit + auriculaire gauche"},
        {"QWERTZ", "é", "Doigts : auriculaire droit → majeur gauche"},
        {"QWERTZ", "è", "Doigts : auriculaire gauche + auriculaire droit → majeur gauche"},
        {"QWERTZ", "?", "Doigts : auriculaire gauche + auriculaire droit"},
        {"BÉPO", "e", "Doigt : index gauche"},
        {"BÉPO", "T", "Doigts : auriculaire gauche + index droit"},
        {"BÉPO", "É", "Doigts : auriculaire droit + annulaire gauche"},
        {"BÉPO", "ç", "Doigt : auriculaire droit"},
        // BÉPO's circumflex is a dead key of its own; ù, € and the dead
        // diaeresis are on AltGr; "." is plain and ":" takes Shift.
        {"BÉPO", "â", "Doigts : index droit → auriculaire gauche"},
        {"BÉPO", "ù", "Doigts : pouce droit + annulaire gauche"},
        {"BÉPO", "€", "Doigts : pouce droit + index gauche"},
        {"BÉPO", "ï", "Doigts : pouce droit + majeur gauche → majeur gauche"},
        {"BÉPO", ".", "Doigt : index gauche"},
        {"BÉPO", ":", "Doigts : auriculaire droit + index gauche"},
        {"BÉPO", "`", "Doigts : auriculaire gauche + auriculaire droit"},
        {"AZERTY", "✓", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.ch);
        const LayoutEntry* layout = find_layout(QString::fromUtf8(c.layout));
        ASSERT_NE(layout, nullptr);
        const auto ch = QString::fromUtf8(c.ch).toUcs4();
        ASSERT_EQ(ch.size(), 1);
        EXPECT_EQ(finger_line(*layout, ch[0]).toStdString(), c.line);
    }
}

TEST(Fingers, TheLineReadsGermanInTheGermanInterface)
{
    set_language(QStringLiteral("de"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    ASSERT_TRUE(has_catalogue());
    const LayoutEntry& qwertz = *find_layout(QStringLiteral("QWERTZ"));
    EXPECT_EQ(finger_line(qwertz, U'S').toStdString(), "Finger: kleiner Finger rechts + Ringfinger links");
    EXPECT_EQ(finger_line(qwertz, U'@').toStdString(), "Finger: Daumen rechts + kleiner Finger links");
    EXPECT_EQ(finger_line(qwertz, U'é').toStdString(), "Finger: kleiner Finger rechts → Mittelfinger links");
    set_language(QStringLiteral("fr"), QStringLiteral(CLAVORA_BUILD_DIR "/locale"));
    EXPECT_EQ(finger_line(qwertz, U'j').toStdString(), "Doigt : index droit");
}
