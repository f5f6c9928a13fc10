#include "ui/widgets/input_entry.h"

#include "ui/widgets/key_mapping.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace clavora {

InputEntry::InputEntry(QWidget* parent) : QLineEdit(parent)
{
    // Keys and committed text are handled here, never by the toolkit's editing.
    // Read-only, the focused field starts no blink timer for its caret (which
    // is never drawn), so nothing wakes the program while the learner pauses.
    setReadOnly(true);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setFrame(false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

QVariant InputEntry::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return true;
    if (query == Qt::ImReadOnly)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void InputEntry::paintEvent(QPaintEvent* /*event*/) {}

bool InputEntry::event(QEvent* event)
{
    // Every key press is ours, Tab included unless it moves the focus (see
    // set_keeps_tab): focus must not wander off the field in the middle of an
    // exercise.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (moves_focus_(*key)) {
            key->accept();
            focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier) && key->key() != Qt::Key_Backtab);
            return true;
        }
        keyPressEvent(key);
        return true;
    }
    // Keys that would be shortcuts elsewhere are typed here first; Ctrl with a
    // key (without Alt, which is AltGr on Windows) is the window's, such as
    // Ctrl+1 for the first page.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString t = key->text();
        const bool printable = !t.isEmpty() && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7f;
        const Qt::KeyboardModifiers mods = key->modifiers();
        const bool command_chord =
            (mods & Qt::MetaModifier) || ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier));
        if (!command_chord && (printable || key->key() == Qt::Key_Backspace)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

bool InputEntry::moves_focus_(const QKeyEvent& key) const
{
    if (key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab)
        return false;
    if (key.modifiers() & Qt::ControlModifier)
        return true;
    return keeps_tab_ && !keeps_tab_();
}

void InputEntry::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (event->key() == Qt::Key_Backspace) {
        emit backspace_pressed();
    } else {
        const KeyInput in = map_key_event(*event);
        emit key_typed(in.character, in.key_name);
    }
    if (!text().isEmpty())
        clear();
}

void InputEntry::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
    // The pre-edit text (a pending dead key, a word being composed) is not
    // shown; only what the input method commits is typed.
    const auto committed = event->commitString().toUcs4();
    for (const char32_t cp : committed)
        emit key_typed(QString::fromUcs4(&cp, 1), key_name_for_character(cp));
    if (!text().isEmpty())
        clear();
}

}  // namespace clavora
