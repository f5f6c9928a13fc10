#include "ui/practice/practice_room.h"

#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/practice_toolbar.h"
#include "ui/practice/result_panel.h"
#include "ui/widgets/settle_layouts.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace clavora {

QSize PracticeRoom::minimum_size() const
{
    const int height = parts_.stats_toggle->minimumSizeHint().height() + parts_.text_area->minimumSizeHint().height()
                       + parts_.toolbar->minimumSizeHint().height();
    return {360, height};
}

int PracticeRoom::needed_height_() const
{
    parts_.layout->invalidate();
    return parts_.layout->minimumSize().height();
}

void PracticeRoom::fit(bool metrics_wanted, bool keyboard_wanted)
{
    if (fitting_)
        return;
    fitting_ = true;
    const int width = parts_.page->width();
    const int height = parts_.page->height();

    // Across: words only where they fit.
    parts_.toolbar->fit_width(width);
    parts_.result->fit_width(width);

    // Down: what the learner asked for, then give way while the result panel
    // is open and the page is taller than its place.
    parts_.metrics->setVisible(metrics_wanted);
    parts_.keyboard_area->show();
    parts_.result->restore_parts();
    if (parts_.result->isVisibleTo(parts_.page)) {
        settle_layouts(parts_.result);
        int needed = needed_height_();
        const int legible_keyboard =
            keyboard_wanted ? int(parts_.keyboard->keyboard_size().height() * VirtualKeyboard::MIN_SCALE) + 10 : 0;
        if (needed + legible_keyboard > height) {
            parts_.keyboard_area->hide();
            needed = needed_height_();
        }
        if (needed > height) {
            parts_.metrics->hide();
            needed = needed_height_();
        }
        // Last, after a drill, the speed curve gives way to the table of the
        // drilled keys, and then the table's last lines, three staying: its
        // lines must not run into one another.
        if (needed > height && parts_.result->give_way_chart())
            needed = needed_height_();
        while (needed > height && parts_.result->give_way_drill_line()) {
            settle_layouts(parts_.result);
            needed = needed_height_();
        }
    }
    fitting_ = false;
}

}  // namespace clavora
