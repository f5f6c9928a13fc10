#pragma once
// One key of the on-screen keyboard for assistive technologies: a button
// named after its label; the next key to press is selected and described as
// "touche suivante". It reads the keyboard live, so a new layout needs no
// new interfaces.

#include <QAccessibleInterface>

namespace clavora {

class KeyboardAccessible;

class KeyAccessible : public QAccessibleInterface {
public:
    KeyAccessible(KeyboardAccessible* parent, int index);

    // A label as a screen reader should say it: the space bar's empty label
    // becomes "Espace".
    static QString spoken_label(const QString& label);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;

private:
    KeyboardAccessible* parent_;
    int index_;
};

}  // namespace clavora
