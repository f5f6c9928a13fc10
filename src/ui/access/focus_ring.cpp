/*
 * Draws an outline around the focused widget, as an overlay child of its window.
 * QApplication::focusChanged drives it: the old window's ring is cleared when focus leaves that
 * window, and the new window's ring is found, or made on first need. ring_() then changes the
 * watched widgets, and place_() works out the box that paintEvent() draws in. Event filters on the
 * ringed widget and its ancestors bring place_() back when one of them moves, resizes, shows,
 * hides or changes parent.
 */
#include "ui/access/focus_ring.h"

#include "ui/widgets/palette.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace clavora {

namespace {

// The widget the learner sees for `focused`.
QWidget* ring_target(QWidget* focused)
{
    if (!focused)
        return nullptr;
    if (auto* target = focused->property(FOCUS_RING_TARGET).value<QWidget*>())
        return target;
    return focused;
}

}  // namespace

void FocusRing::follow_focus(QObject* context, const Palette& palette, ColorName colour, ColorName inner)
{
    QObject::connect(qApp, &QApplication::focusChanged, context,
                     [&palette, colour, inner](QWidget* old_focus, QWidget* now_focus) {
                         // Within one window the ring is simply moved; it is cleared here when
                         // focus goes to another window or to none.
                         if (old_focus && old_focus->window() != (now_focus ? now_focus->window() : nullptr))
                             if (FocusRing* old_ring = of(old_focus->window()))
                                 old_ring->ring_(nullptr);
                         QWidget* target = ring_target(now_focus);
                         if (!target)
                             return;
                         QWidget* window = now_focus->window();
                         FocusRing* ring = of(window);
                         if (!ring)
                             ring = new FocusRing(window, palette, colour, inner);
                         ring->ring_(target);
                     });
}

FocusRing* FocusRing::of(const QWidget* window)
{
    return window ? window->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

FocusRing::FocusRing(QWidget* window, const Palette& palette, ColorName colour, ColorName inner)
    : QWidget(window), palette_(palette), colour_(colour), inner_(inner)
{
    setObjectName(QStringLiteral("focus_ring"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::ring_(QWidget* widget)
{
    if (widget == ringed_ && widget)
        return place_();
    // The old filters are removed before the new ones are installed, since watched_ holds a single
    // set.
    watch_(false);
    ringed_ = widget;
    watch_(true);
    place_();
}

void FocusRing::watch_(bool on)
{
    if (!on) {
        // A watched widget may have been destroyed meanwhile; its QPointer is then null.
        for (const QPointer<QWidget>& w : std::as_const(watched_))
            if (w)
                w->removeEventFilter(this);
        watched_.clear();
        return;
    }
    // The widget and its ancestors up to the window: any of them moving (a
    // scroll area scrolling its content) moves the ring.
    for (QWidget* w = ringed_; w && w != parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.append(w);
    }
}

void FocusRing::place_()
{
    QWidget* window = parentWidget();
    if (!ringed_ || !ringed_->isVisible() || ringed_->window() != window) {
        hide();
        return;
    }
    // The part of the widget its ancestors let show, grown by the ring's width
    // and kept inside the window.
    QRect box(ringed_->mapTo(window, QPoint(0, 0)), ringed_->size());
    // Each ancestor cuts the box to its own area: a widget 40 px tall with 10 px scrolled out of
    // view keeps 30.
    for (QWidget* w = ringed_->parentWidget(); w && w != window; w = w->parentWidget())
        box &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    if (box.isEmpty()) {
        hide();
        return;
    }
    // With WIDTH 2 the box grows by 3 px a side: 100 x 20 at (10, 10) becomes 106 x 26 at (7, 7).
    box = box.adjusted(-WIDTH - 1, -WIDTH - 1, WIDTH + 1, WIDTH + 1) & window->rect();
    setGeometry(box);
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        // After the layouts settle: a move comes before the sizes of its siblings.
        QMetaObject::invokeMethod(this, &FocusRing::place_, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect outer = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
    // The ring, then a 1 px line of the background inside it.
    QPen pen(palette_[colour_], WIDTH);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    // A pen is centred on its path, so an inset of half its width keeps the whole stroke inside
    // the ring's widget.
    p.drawRect(QRectF(outer).adjusted(WIDTH / 2.0, WIDTH / 2.0, -WIDTH / 2.0, -WIDTH / 2.0));
    p.setPen(QPen(palette_[inner_], 1));
    // An inset of 2.5 centres the thin line on the third pixel, just inside the 2 px ring.
    p.drawRect(QRectF(outer).adjusted(WIDTH + 0.5, WIDTH + 0.5, -WIDTH - 0.5, -WIDTH - 0.5));
}

}  // namespace clavora
