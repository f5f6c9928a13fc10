#pragma once
// A figure of the metric bar as assistive technologies see it: a label named
// for what it measures ("Vitesse") whose value is the figure and its unit
// ("142 CPM"); see VALUE_UNIT_PROPERTY.

#include <QAccessibleWidget>

class QLabel;

namespace clavora {

class LabelledValueAccessible : public QAccessibleWidget {
public:
    explicit LabelledValueAccessible(QLabel* label);

    QString text(QAccessible::Text t) const override;

private:
    QString value_() const;
};

}  // namespace clavora
