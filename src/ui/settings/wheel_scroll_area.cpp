#include "ui/settings/wheel_scroll_area.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace clavora {

namespace {

constexpr int NOTCH = 120;  // eighths of a degree in one notch of a wheel

}  // namespace

WheelScrollArea::WheelScrollArea(QWidget* parent) : QScrollArea(parent) {}

void WheelScrollArea::pass_wheel_through(QWidget* w)
{
    if (w)
        w->installEventFilter(this);
}

int WheelScrollArea::unit() const
{
    return std::max(1, viewport()->height() / 10);
}

void WheelScrollArea::scroll_units(int notches)
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + notches * unit());
}

void WheelScrollArea::take_delta_(int delta)
{
    if (delta == 0)
        return;
    // A change of direction starts a new notch.
    if ((delta > 0) != (pending_ > 0))
        pending_ = 0;
    pending_ += delta;
    // A whole notch (or more, in one event) scrolls exactly one unit.
    if (std::abs(pending_) >= NOTCH || std::abs(delta) >= NOTCH) {
        scroll_units(pending_ > 0 ? -1 : 1);
        pending_ = 0;
    }
}

void WheelScrollArea::wheelEvent(QWheelEvent* event)
{
    take_delta_(event->angleDelta().y());
    event->accept();
}

bool WheelScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && !w->hasFocus()) {
            take_delta_(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace clavora
