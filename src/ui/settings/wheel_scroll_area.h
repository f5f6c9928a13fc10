#pragma once
// A vertical scroll area that moves one unit (a tenth of its visible height)
// per notch of the wheel, whatever the size of the wheel's delta: a notch of a
// high-resolution wheel arrives in several small events and still counts once.
// Widgets handed to pass_wheel_through (selectors, spin boxes) let the wheel
// scroll the area unless they have the keyboard focus, so scrolling over them
// never changes a setting by accident.

#include <QScrollArea>

namespace clavora {

class WheelScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit WheelScrollArea(QWidget* parent = nullptr);

    void pass_wheel_through(QWidget* w);
    // One scroll unit in px: a tenth of the visible height, at least 1.
    int unit() const;
    // Scrolls `notches` units (negative: up).
    void scroll_units(int notches);

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes a wheel event's vertical delta; scrolls once a notch is complete.
    void take_delta_(int delta);

    int pending_ = 0;  // eighths of a degree not yet scrolled
};

}  // namespace clavora
