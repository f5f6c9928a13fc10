#pragma once
// The on-screen keyboard as assistive technologies see it: a group named
// "Clavier visuel" whose children are its keys (KeyAccessible), in table
// order; its description names the next key to press.

#include <QAccessibleWidget>
#include <QHash>

namespace clavora {

class VirtualKeyboard;

class KeyboardAccessible : public QAccessibleWidget {
public:
    explicit KeyboardAccessible(VirtualKeyboard* keyboard);
    ~KeyboardAccessible() override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    VirtualKeyboard* keyboard() const;

private:
    // The keys' interfaces, made when first asked and registered with Qt.
    mutable QHash<int, QAccessible::Id> keys_;
};

}  // namespace clavora
