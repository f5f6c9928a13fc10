/*
 * Presents the on-screen keyboard as a group and hands out an accessible object for each key on
 * demand. child() makes a KeyAccessible the first time an index is asked for, registers it and
 * stores its id in keys_; later calls look it up through Qt. indexOfChild() searches the same
 * table backwards, and childAt() finds the key under a screen point and goes through child().
 */
#include "ui/access/keyboard_accessible.h"

#include "core/i18n.h"
#include "ui/access/key_accessible.h"
#include "ui/keyboard/virtual_keyboard.h"

namespace clavora {

KeyboardAccessible::KeyboardAccessible(VirtualKeyboard* keyboard) : QAccessibleWidget(keyboard, QAccessible::Grouping) {}

KeyboardAccessible::~KeyboardAccessible()
{
    // The keys hold a raw pointer to this object, so they are deleted along with it.
    for (const QAccessible::Id id : std::as_const(keys_))
        QAccessible::deleteAccessibleInterface(id);
}

VirtualKeyboard* KeyboardAccessible::keyboard() const
{
    return static_cast<VirtualKeyboard*>(widget());
}

QString KeyboardAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return _("Clavier visuel");
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()) {
        const QString next = keyboard()->next_key();
        if (next.isEmpty())
            return {};
        return _("Touche suivante : {key}").replace(QStringLiteral("{key}"), KeyAccessible::spoken_label(next));
    }
    return QAccessibleWidget::text(t);
}

int KeyboardAccessible::childCount() const
{
    return keyboard()->key_count();
}

QAccessibleInterface* KeyboardAccessible::child(int index) const
{
    // The count is read live: after a change to fewer keys, an index past the end gives null even
    // if keys_ still holds it.
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto it = keys_.constFind(index); it != keys_.cend())
        return QAccessible::accessibleInterface(*it);
    auto* key = new KeyAccessible(const_cast<KeyboardAccessible*>(this), index);
    keys_.insert(index, QAccessible::registerAccessibleInterface(key));
    return key;
}

int KeyboardAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    return -1;
}

QAccessibleInterface* KeyboardAccessible::childAt(int x, int y) const
{
    // x and y are screen coordinates, while the key rectangles are in the keyboard's own.
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i)
        if (keyboard()->key_rect(i).contains(local))
            return child(i);
    return nullptr;
}

}  // namespace clavora
