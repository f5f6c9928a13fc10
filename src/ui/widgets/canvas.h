#pragma once
// A drawing surface with tagged items, in the manner of a Tk canvas.
//
// Every drawn surface of the program (exercise text, Cascade, animations,
// banners, statistics charts) is a Canvas: a widget that shows its own
// CanvasScene (canvas_scene.h holds the items, canvas_item.h their kinds and
// options).
//
// Widget and canvas coordinates differ only by the vertical view and the
// scale: canvasy(widget_y) maps a widget y to the canvas, as Tk does.
//
// Scrolling: only the vertical view moves. With a scroll region set, the view
// is confined to it (a region shorter than the widget stays at the top). One
// scroll unit is a tenth of the visible height (Tk's default step with no
// yscrollincrement); one page is nine tenths of it. Without a scroll region
// the view stays at canvas y = 0.
//
// Repainting: the dirty areas of one event-loop turn are painted together, and
// only items meeting the exposed area are painted.

#include "ui/widgets/canvas_scene.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace clavora {

class Canvas : public QWidget, public CanvasScene {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);
    ~Canvas() override;

    using CanvasScene::move;  // move(target, dx, dy) moves items
    using QWidget::move;      // move(x, y) still places the widget

    // --- background ---
    void set_background(const QColor& colour);
    QColor background() const { return background_; }

    // --- scroll region and vertical view ---
    void set_scrollregion(const QRectF& region);  // a null rect removes it
    QRectF scrollregion() const { return scrollregion_; }
    // Visible fractions {first, last} of the scroll region; {0, 1} without one.
    std::pair<double, double> yview() const;
    void yview_moveto(double fraction);
    void yview_scroll(int number, bool pages = false);
    // Scrolling moves the view one unit at a time: a tenth of the visible
    // height by default, or a fixed number of canvas pixels (0 restores the default).
    void set_scroll_unit(int pixels) { scroll_unit_ = std::max(0, pixels); }

    // The whole drawing shown at `factor` (1 is natural size): items keep their
    // canvas coordinates and only the painting and the pointer mapping change.
    void set_scale(qreal factor);
    qreal scale() const { return scale_; }

    // Only this part of the canvas (canvas coordinates) is painted; a null
    // rectangle paints everything.
    void set_clip(const QRectF& canvas_rect);
    QRectF clip() const { return clip_; }

    double canvasx(double widget_x) const { return widget_x / scale_ + origin_.x(); }
    double canvasy(double widget_y) const { return widget_y / scale_ + origin_.y(); }
    QPointF to_canvas(const QPointF& widget_pos) const { return widget_pos / scale_ + origin_; }
    QPointF to_widget(const QPointF& canvas_pos) const { return (canvas_pos - origin_) * scale_; }
    QPointF origin() const { return origin_; }  // canvas point shown at the widget's top-left

    QSize sizeHint() const override;
    // The size asked of a layout (400 x 300 unless set); an invalid size restores it.
    void set_size_hint(const QSize& size);

signals:
    // Pointer events in canvas coordinates.
    void clicked(QPointF pos, Qt::MouseButton button);
    void released(QPointF pos, Qt::MouseButton button);
    void motion(QPointF pos);  // tracked while someone listens
    // A wheel turn, as the event gives it (120 per notch). The canvas does not
    // scroll by itself; when nobody listens the event goes to the parent.
    void wheel_turned(QPoint angle_delta);
    void resized(QSize size);
    // The visible fractions changed (scrolling, a new region, a resize): tie a scroll bar here.
    void yview_changed(double first, double last);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    void area_changed(const QRectF& canvas_rect) override;
    void set_origin_y_(double y);
    double max_origin_y_() const;
    void emit_yview_();

    QColor background_{Qt::white};
    QRectF scrollregion_;
    QPointF origin_;
    qreal scale_ = 1.0;
    QSize size_hint_;
    int scroll_unit_ = 0;
    QRectF clip_;
    QRectF dirty_;  // canvas coordinates, since the last paint
    std::pair<double, double> last_yview_{-1, -1};
};

}  // namespace clavora
