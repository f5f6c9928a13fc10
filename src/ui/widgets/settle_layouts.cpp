/*
 * Recurses depth first, since a parent's layout derives its minimum from its children;
 * invalidating first discards cached sizes before activation.
 */
#include "ui/widgets/settle_layouts.h"

#include <QLayout>
#include <QWidget>

namespace clavora {

void settle_layouts(QWidget* widget)
{
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            settle_layouts(static_cast<QWidget*>(child));
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

}  // namespace clavora
