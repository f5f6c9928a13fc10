/*
 * Lets a QLabel be read as a named value: the figure comes from the label's text and the unit from
 * a property set on the widget, joined at each request.
 */
#include "ui/access/labelled_value_accessible.h"

#include "ui/access/accessibility.h"

#include <QLabel>

namespace clavora {

LabelledValueAccessible::LabelledValueAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

QString LabelledValueAccessible::value_() const
{
    const QString figure = static_cast<QLabel*>(widget())->text();
    const QString unit = widget()->property(VALUE_UNIT_PROPERTY).toString();
    // A label "142" with the unit "CPM" reads "142 CPM"; without a unit the figure stands alone.
    return unit.isEmpty() ? figure : figure + u' ' + unit;
}

QString LabelledValueAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return widget()->accessibleName();
    case QAccessible::Value:
        return value_();
    case QAccessible::Description:
        // Read after the name where a reader has no value for a label.
        return widget()->accessibleDescription().isEmpty() ? value_() : widget()->accessibleDescription();
    default:
        return QAccessibleWidget::text(t);
    }
}

}  // namespace clavora
