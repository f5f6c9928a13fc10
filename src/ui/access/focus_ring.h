#pragma once
// The ring that shows which control has the keyboard focus, on every page and
// dialog: a 2 px outline in a theme colour (read from the palette at each
// paint, so it follows the interface look) around the focused widget, with a
// thin line of the background colour inside it so that it stands out on dark
// and light surfaces alike. One ring per window, drawn above its widgets,
// blind to the mouse; it follows the focused widget when it moves, resizes
// or scrolls, and hides with it.
//
// A widget that is not what the learner sees (the exercise's invisible input
// field) names the widget to ring with the property FOCUS_RING_TARGET.

#include "core/theme/color_name.h"

#include <QPointer>
#include <QWidget>

namespace clavora {

inline constexpr const char* FOCUS_RING_TARGET = "clavora_focus_ring_target";

class Palette;

class FocusRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int WIDTH = 2;

    // From now on, the focused widget of every window of the program is ringed
    // in `colour` (and `inner` inside it) of `palette`, as long as `context`
    // lives; `palette` outlives `context`.
    static void follow_focus(QObject* context, const Palette& palette, ColorName colour, ColorName inner);

    // The ring of `window`, null when none was made yet.
    static FocusRing* of(const QWidget* window);
    // The widget ringed now (null when none) and the ring's box in the window.
    QWidget* ringed() const { return ringed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusRing(QWidget* window, const Palette& palette, ColorName colour, ColorName inner);
    void ring_(QWidget* widget);
    void place_();
    void watch_(bool on);

    const Palette& palette_;
    ColorName colour_;
    ColorName inner_;
    QPointer<QWidget> ringed_;
    QList<QPointer<QWidget>> watched_;  // the ringed widget and its ancestors
};

}  // namespace clavora
