/*
 * Presents a FlatButton to assistive technologies as a push button, reading its texts and state
 * from the live widget. Names, descriptions and states fall back on QAccessibleWidget where the
 * button adds nothing of its own. A press is turned into a key event for the widget, so it takes
 * the same path as the keyboard.
 */
#include "ui/access/flat_button_accessible.h"

#include "ui/widgets/flat_button.h"

#include <QKeyEvent>
#include <QPointer>

namespace clavora {

FlatButtonAccessible::FlatButtonAccessible(FlatButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
    addControllingSignal(QStringLiteral("clicked()"));
}

FlatButton* FlatButtonAccessible::button_() const
{
    return static_cast<FlatButton*>(widget());
}

QString FlatButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString given = widget()->accessibleName();
        return given.isEmpty() ? button_()->text().simplified() : given;
    }
    // The tooltip stands in when no accessible description was set.
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
        return widget()->toolTip();
    return QAccessibleWidget::text(t);
}

QAccessible::State FlatButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = widget()->focusPolicy() != Qt::NoFocus;
    return s;
}

QStringList FlatButtonAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void FlatButtonAccessible::doAction(const QString& action_name)
{
    if (action_name != pressAction() || !widget()->isEnabled()) {
        QAccessibleWidget::doAction(action_name);
        return;
    }
    // Pressed as Space presses it, through the button's own key handling.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // sendEvent() delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(widget(), &press);
}

}  // namespace clavora
