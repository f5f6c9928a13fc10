// The canvas widget: repainting, the vertical view and pointer events.

#include "ui/widgets/canvas.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace clavora {

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

Canvas::~Canvas() = default;

QSize Canvas::sizeHint() const
{
    return size_hint_.isValid() ? size_hint_ : QSize(400, 300);
}

void Canvas::set_size_hint(const QSize& size)
{
    if (size == size_hint_)
        return;
    size_hint_ = size;
    updateGeometry();
}

// --------------------------------------------------------------------------
// Repainting

void Canvas::area_changed(const QRectF& canvas_rect)
{
    if (canvas_rect.isEmpty() || !isVisible())
        return;
    const QRectF grown = dirty_.isNull() ? canvas_rect : dirty_.united(canvas_rect);
    if (grown == dirty_)
        return;  // already waiting to be painted
    dirty_ = grown;
    // One rectangle, grown as changes come: the changes of one event-loop turn
    // reach the screen in a single paint of their joint area.
    const QRectF shown = clip_.isNull() ? dirty_ : dirty_.intersected(clip_);
    const QRect area = QRectF(to_widget(shown.topLeft()), shown.size() * scale_).toAlignedRect().intersected(rect());
    if (!area.isEmpty())
        update(area);
}

void Canvas::set_background(const QColor& colour)
{
    if (colour == background_)
        return;
    background_ = colour;
    update();
}

void Canvas::set_scale(qreal factor)
{
    if (!(factor > 0) || factor == scale_)
        return;
    scale_ = factor;
    dirty_ = QRectF();
    update();
    set_origin_y_(origin_.y());
}

void Canvas::set_clip(const QRectF& canvas_rect)
{
    if (canvas_rect == clip_)
        return;
    // What the old and the new clip show both change.
    const QRectF changed = clip_.isNull() || canvas_rect.isNull() ? QRectF() : clip_.united(canvas_rect);
    clip_ = canvas_rect;
    if (changed.isNull())
        update();
    else
        update(QRectF(to_widget(changed.topLeft()), changed.size() * scale_).toAlignedRect());
}

void Canvas::paintEvent(QPaintEvent* event)
{
    dirty_ = QRectF();
    QPainter p(this);
    const QRect exposed_widget = event->rect();
    p.fillRect(exposed_widget, background_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale_, scale_);
    p.translate(-origin_);
    QRectF exposed(to_canvas(exposed_widget.topLeft()), QSizeF(exposed_widget.size()) / scale_);
    if (!clip_.isNull()) {
        exposed = exposed.intersected(clip_);
        p.setClipRect(clip_);
    }
    paint_items(p, exposed);
}

// --------------------------------------------------------------------------
// Scroll region and vertical view

double Canvas::max_origin_y_() const
{
    return std::max(scrollregion_.top(), scrollregion_.bottom() - height() / scale_);
}

void Canvas::set_origin_y_(double y)
{
    QPointF o;
    if (!scrollregion_.isNull()) {
        // Whole pixels, as Tk: text stays crisp and fractions round-trip.
        y = std::round(std::clamp(y, scrollregion_.top(), max_origin_y_()));
        o = QPointF(scrollregion_.left(), y);
    }
    if (o != origin_) {
        origin_ = o;
        dirty_ = QRectF();
        update();
    }
    emit_yview_();
}

std::pair<double, double> Canvas::yview() const
{
    const double h = scrollregion_.height();
    if (scrollregion_.isNull() || h <= 0)
        return {0.0, 1.0};
    const double first = (origin_.y() - scrollregion_.top()) / h;
    const double last = (origin_.y() + height() / scale_ - scrollregion_.top()) / h;
    return {std::clamp(first, 0.0, 1.0), std::clamp(last, 0.0, 1.0)};
}

void Canvas::yview_moveto(double fraction)
{
    if (!std::isfinite(fraction) || scrollregion_.isNull())
        return;
    set_origin_y_(scrollregion_.top() + fraction * scrollregion_.height());
}

void Canvas::yview_scroll(int number, bool pages)
{
    if (scrollregion_.isNull() || number == 0)
        return;
    // A unit is a tenth of the visible height (or the unit set), a page nine
    // tenths of it (whole pixels).
    const int visible = int(height() / scale_);
    const int unit = scroll_unit_ > 0 ? scroll_unit_ : visible / 10;
    const int step = std::max(1, pages ? visible * 9 / 10 : unit);
    set_origin_y_(origin_.y() + double(number) * step);
}

void Canvas::set_scrollregion(const QRectF& region)
{
    const QRectF normalized = region.isNull() ? QRectF() : region.normalized();
    if (normalized == scrollregion_)
        return;  // owners set it on every redraw: the same region repaints nothing
    scrollregion_ = normalized;
    update();
    set_origin_y_(origin_.y());
}

void Canvas::emit_yview_()
{
    const auto view = yview();
    if (view == last_yview_)
        return;
    last_yview_ = view;
    emit yview_changed(view.first, view.second);
}

// --------------------------------------------------------------------------
// Events

void Canvas::mousePressEvent(QMouseEvent* event)
{
    emit clicked(to_canvas(event->position()), event->button());
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(to_canvas(event->position()), event->button());
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    emit motion(to_canvas(event->position()));
    event->accept();
}

void Canvas::wheelEvent(QWheelEvent* event)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&Canvas::wheel_turned))) {
        event->ignore();  // a scrolling parent may want it
        return;
    }
    emit wheel_turned(event->angleDelta());
    event->accept();
}

void Canvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    set_origin_y_(origin_.y());  // a taller view may pass the region's end
    emit_yview_();
    emit resized(event->size());
}

void Canvas::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&Canvas::motion))
        setMouseTracking(true);
    QWidget::connectNotify(signal);
}

}  // namespace clavora
