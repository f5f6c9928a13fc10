// Key events to (character, X key name), and the input field that carries them.

#include "ui/widgets/input_entry.h"
#include "ui/widgets/key_mapping.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace clavora;

namespace {

// One row of the table below: the first three fields build the event, the last two are compared
// with the result.
struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;       // UTF-8
    const char* character;  // expected character, UTF-8
    const char* name;       // expected key name
};

// Decodes the literals explicitly as UTF-8, so that accented letters compare correctly. An empty
// literal gives an empty string, which is how a key without a character is written.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

// The name follows the typed character when it is printable, not the key code: the E key with "€"
// is EuroSign, and an unknown key with "œ" is oe. Dead keys go the other way: Key_Dead_Grave stays
// dead_grave even when its text is "`", which is still passed on as the character. Modifiers carry
// no native code here and come out as the left-hand ones.
TEST(KeyMapping, KeyEventsGiveTheirCharacterAndXName)
{
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", "a", "a"},
        {Qt::Key_A, Qt::ShiftModifier, "A", "A", "A"},
        {Qt::Key_Ampersand, Qt::NoModifier, "&", "&", "ampersand"},
        {Qt::Key_1, Qt::ShiftModifier, "1", "1", "1"},
        {Qt::Key_Space, Qt::NoModifier, " ", " ", "space"},
        {Qt::Key_Eacute, Qt::NoModifier, "é", "é", "eacute"},
        {Qt::Key_Agrave, Qt::NoModifier, "à", "à", "agrave"},
        {Qt::Key_Ccedilla, Qt::NoModifier, "ç", "ç", "ccedilla"},
        {Qt::Key_twosuperior, Qt::NoModifier, "²", "²", "twosuperior"},
        {Qt::Key_E, Qt::GroupSwitchModifier, "€", "€", "EuroSign"},
        {Qt::Key_unknown, Qt::NoModifier, "œ", "œ", "oe"},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", "\b", "BackSpace"},
        {Qt::Key_Tab, Qt::NoModifier, "\t", "\t", "Tab"},
        {Qt::Key_Return, Qt::NoModifier, "\r", "\r", "Return"},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", "\x1b", "Escape"},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", "\x7f", "Delete"},
        {Qt::Key_Left, Qt::NoModifier, "", "", "Left"},
        {Qt::Key_Home, Qt::NoModifier, "", "", "Home"},
        {Qt::Key_F5, Qt::NoModifier, "", "", "F5"},
        {Qt::Key_F12, Qt::NoModifier, "", "", "F12"},
        {Qt::Key_CapsLock, Qt::NoModifier, "", "", "Caps_Lock"},
        {Qt::Key_Shift, Qt::ShiftModifier, "", "", "Shift_L"},
        {Qt::Key_Control, Qt::ControlModifier, "", "", "Control_L"},
        {Qt::Key_Alt, Qt::AltModifier, "", "", "Alt_L"},
        {Qt::Key_Meta, Qt::MetaModifier, "", "", "Super_L"},
        {Qt::Key_AltGr, Qt::NoModifier, "", "", "ISO_Level3_Shift"},
        {Qt::Key_Dead_Circumflex, Qt::NoModifier, "", "", "dead_circumflex"},
        {Qt::Key_Dead_Diaeresis, Qt::ShiftModifier, "", "", "dead_diaeresis"},
        {Qt::Key_Dead_Grave, Qt::NoModifier, "`", "`", "dead_grave"},
        // Ctrl+A types a control code; the key is still named after its letter.
        {Qt::Key_A, Qt::ControlModifier, "\x01", "\x01", "a"},
    };
    for (const KeyCase& c : cases) {
        // The event is only built and handed to the mapping, never sent, so no widget or focus is
        // involved.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, u8(c.text));
        const KeyInput in = map_key_event(event);
        EXPECT_EQ(in.character, u8(c.character)) << c.name;
        EXPECT_EQ(in.key_name, u8(c.name)) << c.name;
    }
}

TEST(KeyMapping, CharacterOutsideTheBmpIsOneCharacter)
{
    // U+1F600 is above U+FFFF, so UTF-16 needs two QChars for it. Code that took only the first
    // QChar would keep half a character.
    const QString grin = QString::fromUcs4(U"\U0001F600", 1);
    ASSERT_EQ(grin.size(), 2);  // a surrogate pair
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, grin);
    const KeyInput in = map_key_event(event);
    EXPECT_EQ(in.character, grin);
    EXPECT_EQ(in.character.toUcs4().size(), 1);
    // A character with no name of its own falls back to "U" followed by its code in upper-case
    // hexadecimal.
    EXPECT_EQ(in.key_name, QStringLiteral("U1F600"));
}

#if defined(Q_OS_LINUX)
// Qt gives both Shift keys the same key code, so only the native keysym tells left from right. The
// last row is a left-hand one, to show that the keysym decides. Limited to Linux, where the native
// virtual key can hold an X keysym.
TEST(KeyMapping, RightHandModifiersFromTheKeysym)
{
    const std::pair<int, std::pair<quint32, const char*>> cases[] = {
        {Qt::Key_Shift, {0xffe2, "Shift_R"}}, {Qt::Key_Control, {0xffe4, "Control_R"}},
        {Qt::Key_Alt, {0xffea, "Alt_R"}},     {Qt::Key_Meta, {0xffec, "Super_R"}},
        {Qt::Key_Shift, {0xffe1, "Shift_L"}},
    };
    for (const auto& [key, native] : cases) {
        // The three numbers after the modifiers are the native scan code, virtual key and
        // modifiers; only the virtual key is filled in.
        const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, 0, native.first, 0);
        EXPECT_EQ(map_key_event(event).key_name, u8(native.second));
    }
}
#endif

// Names a bare code point with no key event, as is needed for text committed by an input method.
TEST(KeyMapping, NamesOfCharactersWithoutAKey)
{
    EXPECT_EQ(key_name_for_character(U'ê'), QStringLiteral("ecircumflex"));
    EXPECT_EQ(key_name_for_character(U'É'), QStringLiteral("Eacute"));
    EXPECT_EQ(key_name_for_character(0xa0), QStringLiteral("nobreakspace"));
    EXPECT_EQ(key_name_for_character(U'~'), QStringLiteral("asciitilde"));
    EXPECT_EQ(key_name_for_character(U'ÿ'), QStringLiteral("ydiaeresis"));
    // The hexadecimal code is not padded: 0x3b1 gives U3B1, not U03B1.
    EXPECT_EQ(key_name_for_character(0x3b1), QStringLiteral("U3B1"));
}

// ---------------------------------------------------------------------------
// The input field

class InputEntryTest : public ::testing::Test {
protected:
    // The window is shown and activated before the field asks for the focus, and pending events
    // are then processed so that the focus has settled before a test types.
    void SetUp() override
    {
        window_.resize(200, 100);
        entry_ = new InputEntry(&window_);
        other_ = new InputEntry(&window_);  // somewhere Tab could send the focus
        other_->move(0, 50);
        window_.show();
        QApplication::setActiveWindow(&window_);
        entry_->setFocus();
        QApplication::processEvents();
    }

    // Owns both fields as its children. GoogleTest builds a new fixture for each test, so no focus
    // or text carries over.
    QWidget window_;
    InputEntry* entry_ = nullptr;
    InputEntry* other_ = nullptr;
};

TEST_F(InputEntryTest, KeysArriveMappedAndTheFieldStaysEmpty)
{
    // The spies record only what is emitted after they are created, so they come before the first
    // key.
    QSignalSpy typed(entry_, &InputEntry::key_typed);
    QSignalSpy erased(entry_, &InputEntry::backspace_pressed);
    QTest::keyClick(entry_, 'A', Qt::ShiftModifier);
    QTest::keyClick(entry_, Qt::Key_Backspace);
    QTest::keyClick(entry_, Qt::Key_Tab);
    QStringList seen;  // "character|name"
    for (const auto& args : typed)
        seen << args.at(0).toString() + u'|' + args.at(1).toString();
    // QTest presses Shift itself before the letter.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("|Shift_L"), QStringLiteral("A|A"), QStringLiteral("\t|Tab")}));
    // Backspace is reported through its own signal only, which is why it is missing from the list
    // above.
    EXPECT_EQ(erased.count(), 1);
    EXPECT_TRUE(entry_->text().isEmpty());
    // Tab is a key like any other here: the focus stays in the exercise.
    EXPECT_TRUE(entry_->hasFocus());
}

TEST_F(InputEntryTest, InputMethodCommitsBecomeOneKeyPerCodePoint)
{
    QSignalSpy typed(entry_, &InputEntry::key_typed);

    // Composition text without a commit string, as sent while an accent waits for its letter.
    QInputMethodEvent preedit(QStringLiteral("^"), {});
    QCoreApplication::sendEvent(entry_, &preedit);
    EXPECT_EQ(typed.count(), 0);  // a pending dead key types nothing

    QInputMethodEvent commit;
    // Three code points in four QChars, since the emoji takes two. Splitting by QChar would give
    // four signals instead of three.
    commit.setCommitString(QStringLiteral("ê") + QString::fromUcs4(U"\U0001F600", 1) + u'b');
    QCoreApplication::sendEvent(entry_, &commit);
    // Fatal on a mismatch, because the lines below index up to the third signal.
    ASSERT_EQ(typed.count(), 3);
    EXPECT_EQ(typed.at(0).at(0).toString(), QStringLiteral("ê"));
    EXPECT_EQ(typed.at(0).at(1).toString(), QStringLiteral("ecircumflex"));
    EXPECT_EQ(typed.at(1).at(0).toString(), QString::fromUcs4(U"\U0001F600", 1));
    EXPECT_EQ(typed.at(2).at(0).toString(), QStringLiteral("b"));
    // Committed text is reported and then not kept, just as with ordinary keys.
    EXPECT_TRUE(entry_->text().isEmpty());
}
