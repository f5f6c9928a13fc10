#pragma once
// A FlatButton as assistive technologies see it: a push button named after
// its text (the icon padding trimmed) that can be pressed.

#include <QAccessibleWidget>

namespace clavora {

class FlatButton;

class FlatButtonAccessible : public QAccessibleWidget {
public:
    explicit FlatButtonAccessible(FlatButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action_name) override;

private:
    FlatButton* button_() const;
};

}  // namespace clavora
