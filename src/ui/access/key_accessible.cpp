/*
 * Answers accessibility queries for one key of the on-screen keyboard, holding just its parent and
 * its index. Labels, position and state are read from the parent's keyboard at the time of the
 * query. text(), rect() and state() check isValid() first, since a layout with fewer keys can
 * leave this index past the end.
 */
#include "ui/access/key_accessible.h"

#include "core/i18n.h"
#include "ui/access/keyboard_accessible.h"
#include "ui/keyboard/virtual_keyboard.h"

#include <QWidget>

namespace clavora {

KeyAccessible::KeyAccessible(KeyboardAccessible* parent, int index) : parent_(parent), index_(index) {}

QString KeyAccessible::spoken_label(const QString& label)
{
    return label.trimmed().isEmpty() ? _("Espace") : label;
}

bool KeyAccessible::isValid() const
{
    return parent_->isValid() && index_ < parent_->keyboard()->key_count();
}

QWindow* KeyAccessible::window() const
{
    return parent_->window();
}

QAccessibleInterface* KeyAccessible::parent() const
{
    return parent_;
}

QString KeyAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    const VirtualKeyboard* keyboard = parent_->keyboard();
    if (t == QAccessible::Name)
        return spoken_label(keyboard->key_label(index_));
    if (t == QAccessible::Description && keyboard->next_step(index_) > 0)
        return _("touche suivante");
    return {};
}

QRect KeyAccessible::rect() const
{
    if (!isValid())
        return {};
    const VirtualKeyboard* keyboard = parent_->keyboard();
    const QRect local = keyboard->key_rect(index_);
    // A key with no area gives a null rectangle rather than an empty one at some screen position.
    return local.isEmpty() ? QRect() : QRect(keyboard->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State KeyAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const VirtualKeyboard* keyboard = parent_->keyboard();
    // A key with no area counts as invisible even while the keyboard is shown.
    s.invisible = keyboard->key_rect(index_).isEmpty() || !keyboard->isVisible();
    s.selectable = true;
    s.selected = keyboard->next_step(index_) > 0;
    return s;
}

}  // namespace clavora
