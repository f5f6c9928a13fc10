// What a canvas shows: repainting, the vertical view and pointer events.

#include "ui/widgets/canvas.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace clavora {

namespace {

// A pen for strokes; dash lengths are pixels, Qt counts them in line widths.
QPen make_pen(const QColor& colour, qreal width, const QList<qreal>& dash, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    // Callers pass a width above zero, since the dash lengths below are divided by it.
    QPen pen(colour, width, Qt::SolidLine, cap, join);
    if (!dash.isEmpty()) {
        QList<qreal> pattern;
        // Qt wants an even number of dash entries. With width 2, {6} becomes {3, 3} and {6, 2, 4}
        // becomes {3, 1, 2, 3, 1, 2}.
        const int n = dash.size() % 2 ? dash.size() * 2 : dash.size();  // an odd list repeats
        pattern.reserve(n);
        for (int i = 0; i < n; ++i)
            pattern.append(dash.at(i % dash.size()) / width);
        pen.setDashPattern(pattern);
    }
    return pen;
}

bool odd_width(qreal w)
{
    // True for 1, 3, 5 and so on. A fractional width such as 2.5 leaves 0.5, so it counts as not
    // odd and gets no half-pixel shift.
    return std::fmod(w, 2.0) == 1.0;
}

// Tk's smoothing: a quadratic spline through the midpoints of the segments.
QPainterPath smooth_path(const QList<QPointF>& p, bool closed)
{
    QPainterPath path;
    const int n = p.size();
    if (closed) {
        // Each point is only a control point, so the curve passes through the midpoints. The last
        // step ends at the midpoint of the last and first points, which is where the path starts.
        path.moveTo((p.at(n - 1) + p.at(0)) / 2);
        for (int i = 0; i < n; ++i)
            path.quadTo(p.at(i), (p.at(i) + p.at((i + 1) % n)) / 2);
        path.closeSubpath();
        return path;
    }
    path.moveTo(p.at(0));
    if (n == 2) {
        path.lineTo(p.at(1));
        return path;
    }
    // The open curve keeps its real end points. For four points it runs from p0 around p1 to the
    // midpoint of p1 and p2, then around p2 to p3.
    for (int i = 1; i <= n - 2; ++i)
        path.quadTo(p.at(i), i == n - 2 ? p.at(n - 1) : (p.at(i) + p.at(i + 1)) / 2);
    return path;
}

}  // namespace

// --------------------------------------------------------------------------
// Repainting

void Canvas::mark_dirty_(const QRectF& canvas_rect)
{
    // An empty area has nothing to repaint, and a widget that is not visible gets a full paint
    // event from Qt when it is shown.
    if (canvas_rect.isEmpty() || !isVisible())
        return;
    const QRectF grown = dirty_.isNull() ? canvas_rect : dirty_.united(canvas_rect);
    if (grown == dirty_)
        return;  // already waiting to be painted
    dirty_ = grown;
    // One rectangle, grown as changes come: the changes of one event-loop turn
    // reach the screen in a single paint of their joint area.
    const QRectF shown = clip_.isNull() ? dirty_ : dirty_.intersected(clip_);
    // The area is kept in canvas coordinates and converted only here. Aligning rounds outward, so
    // 10.2 to 20.7 becomes 10 to 21 and partly covered edge pixels are repainted too.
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
    // Written as a negation so that NaN is rejected along with zero and negative factors; other
    // code divides by scale_.
    if (!(factor > 0) || factor == scale_)
        return;
    scale_ = factor;
    // The full update covers any area still waiting, so collecting starts again from nothing.
    dirty_ = QRectF();
    update();
    // The visible height in canvas units has changed (400 px show 200 units at scale 2), so the
    // origin is clamped again and the new view fractions are reported.
    set_origin_y_(origin_.y());
}

void Canvas::set_clip(const QRectF& canvas_rect)
{
    if (canvas_rect == clip_)
        return;
    // What the old and the new clip show both change.
    const QRectF changed = clip_.isNull() || canvas_rect.isNull() ? QRectF() : clip_.united(canvas_rect);
    clip_ = canvas_rect;
    // A null clip means no clipping, so going to or from one affects the whole widget.
    if (changed.isNull())
        update();
    else
        update(QRectF(to_widget(changed.topLeft()), changed.size() * scale_).toAlignedRect());
}

void Canvas::paintEvent(QPaintEvent* event)
{
    // Cleared so that later changes schedule a paint again: mark_dirty_ ignores any area that
    // already lies inside dirty_.
    dirty_ = QRectF();
    QPainter p(this);
    const QRect exposed_widget = event->rect();
    p.fillRect(exposed_widget, background_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scale comes before translate so that the origin is subtracted in canvas units. With scale 2
    // and origin y 100, canvas y 110 lands on widget y 20.
    p.scale(scale_, scale_);
    p.translate(-origin_);
    QRectF exposed(to_canvas(exposed_widget.topLeft()), QSizeF(exposed_widget.size()) / scale_);
    if (!clip_.isNull()) {
        exposed = exposed.intersected(clip_);
        p.setClipRect(clip_);
    }
    // slots_ is in display order, so later items paint over earlier ones. An id of 0 is the hole
    // left by a deleted item.
    for (const Slot& s : slots_)
        if (s.item.id && !s.item.hidden && s.paint_box.intersects(exposed))
            paint_item_(p, s);
}

void Canvas::paint_item_(QPainter& p, const Slot& s) const
{
    const CanvasItem& it = s.item;
    switch (it.kind) {
        case ItemKind::Text: {
            if (!it.fill.isValid())
                return;
            p.setFont(it.font);
            p.setPen(it.fill);
            // Whole-pixel baselines keep the glyphs crisp.
            const qreal top = std::round(s.box.top() + s.ascent);
            // drawText takes the baseline, and top is that of the first line. The spacing is
            // rounded before it is multiplied, so every baseline stays whole: 14.6 gives steps of
            // 15.
            for (std::size_t i = 0; i < s.lines.size(); ++i)
                if (!s.lines[i].text.isEmpty())
                    p.drawText(QPointF(s.box.left() + s.lines[i].x, top + qreal(i) * std::round(s.line_spacing)),
                               s.lines[i].text);
            return;
        }
        case ItemKind::Image:
            if (!it.image.isNull())
                p.drawPixmap(s.box.topLeft().toPoint(), it.image);
            return;
        case ItemKind::Line: {
            if (!it.fill.isValid() || it.width <= 0)
                return;
            p.setPen(make_pen(it.fill, it.width, it.dash, it.capstyle, it.joinstyle));
            p.setBrush(Qt::NoBrush);
            // An odd width on whole coordinates covers whole pixels when shifted by half a pixel.
            const QPointF half = odd_width(it.width) ? QPointF(0.5, 0.5) : QPointF();
            // A copy is shifted, leaving the item's own coordinates as they were set.
            QList<QPointF> pts = it.coords;
            for (QPointF& pt : pts)
                pt += half;
            if (it.smooth && pts.size() > 2)
                p.drawPath(smooth_path(pts, false));
            else
                p.drawPolyline(pts.constData(), int(pts.size()));
            return;
        }
        case ItemKind::Polygon: {
            const bool stroke = it.outline.isValid() && it.width > 0;
            if (!stroke && !it.fill.isValid())
                return;
            p.setPen(stroke ? make_pen(it.outline, it.width, it.dash, Qt::FlatCap, Qt::RoundJoin) : QPen(Qt::NoPen));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            if (it.smooth && it.coords.size() > 2)
                p.drawPath(smooth_path(it.coords, true));
            else
                p.drawPolygon(it.coords.constData(), int(it.coords.size()));
            return;
        }
        case ItemKind::Rectangle:
        case ItemKind::Oval:
        case ItemKind::Arc: {
            const bool stroke = it.outline.isValid() && it.width > 0;
            // An arc of style Arc is an open curve and is never filled, so without an outline it
            // draws nothing.
            const bool fill = it.fill.isValid() && !(it.kind == ItemKind::Arc && it.style == ArcStyle::Arc);
            if (!stroke && !fill)
                return;
            // The two corners may come in any order: (30, 40) and (10, 20) give the box from (10,
            // 20) to (30, 40). With width 1 it is then inset to 10.5 and 29.5 across, so the
            // stroke covers 10 to 11 and 29 to 30.
            QRectF r = QRectF(it.coords.at(0), it.coords.at(1)).normalized();
            // A 1 px (odd) outline on whole coordinates: drawn on the box's edge pixels.
            if (stroke && odd_width(it.width))
                r.adjust(0.5, 0.5, -0.5, -0.5);
            p.setPen(stroke ? make_pen(it.outline, it.width, it.dash, Qt::FlatCap, Qt::MiterJoin) : QPen(Qt::NoPen));
            p.setBrush(fill ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            if (it.kind == ItemKind::Rectangle) {
                p.drawRect(r);
            } else if (it.kind == ItemKind::Oval) {
                p.drawEllipse(r);
            } else {
                QPainterPath path;
                if (it.style == ArcStyle::Pieslice) {
                    // Starting at the centre makes arcTo add the first straight edge, and closing
                    // the path adds the second.
                    path.moveTo(r.center());
                    path.arcTo(r, it.start, it.extent);
                    path.closeSubpath();
                } else {
                    // Moves to the start of the arc first; otherwise arcTo would draw a line to it
                    // from the path's default position at (0, 0).
                    path.arcMoveTo(r, it.start);
                    path.arcTo(r, it.start, it.extent);
                    if (it.style == ArcStyle::Chord)
                        path.closeSubpath();
                }
                p.drawPath(path);
            }
            return;
        }
    }
}

// --------------------------------------------------------------------------
// Scroll region and vertical view

double Canvas::max_origin_y_() const
{
    // When the region is shorter than the view, the limit is its top, which also keeps the lower
    // bound of std::clamp from exceeding the upper one.
    return std::max(scrollregion_.top(), scrollregion_.bottom() - height() / scale_);
}

void Canvas::set_origin_y_(double y)
{
    // Without a scroll region the origin is (0, 0), whatever y was asked for.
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
    // Called even if the origin stayed put, because a new region, scale or height changes the
    // fractions too.
    emit_yview_();
}

std::pair<double, double> Canvas::yview() const
{
    const double h = scrollregion_.height();
    if (scrollregion_.isNull() || h <= 0)
        return {0.0, 1.0};
    // With a region from 0 to 1000, a visible height of 250 and origin 500, the result is 0.5 and
    // 0.75. A view taller than the region is clamped to 0 and 1.
    const double first = (origin_.y() - scrollregion_.top()) / h;
    const double last = (origin_.y() + height() / scale_ - scrollregion_.top()) / h;
    return {std::clamp(first, 0.0, 1.0), std::clamp(last, 0.0, 1.0)};
}

void Canvas::yview_moveto(double fraction)
{
    if (!std::isfinite(fraction) || scrollregion_.isNull())
        return;
    // Fractions outside 0 to 1 are allowed here; set_origin_y_ clamps the result.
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
    // A visible height of 250 gives a default unit of 25 and a page of 225. At least 1 is used, as
    // a height under 10 would make the default unit 0 and scrolling would stall.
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
    // The old origin may lie outside the new region, or left of its new left edge.
    set_origin_y_(origin_.y());
}

void Canvas::emit_yview_()
{
    const auto view = yview();
    if (view == last_yview_)
        return;
    // Stored before the signal goes out, so a receiver that sets the same view again does not
    // cause another emission.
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
    // Sent last, so receivers find the origin already fitted to the new size.
    emit resized(event->size());
}

void Canvas::connectNotify(const QMetaMethod& signal)
{
    // Without mouse tracking Qt sends move events only while a button is held, so it is switched
    // on once someone listens to motion.
    if (signal == QMetaMethod::fromSignal(&Canvas::motion))
        setMouseTracking(true);
    QWidget::connectNotify(signal);
}

}  // namespace clavora
