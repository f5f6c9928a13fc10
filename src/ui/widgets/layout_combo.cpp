/*
 * Rebuilds the selector as one flat list in which headings and layouts share the same index range;
 * only layouts carry item data, which is how layout_at tells them apart.
 */
#include "ui/widgets/layout_combo.h"

#include "core/practice/keyboard_layouts.h"

#include <QComboBox>
#include <QFont>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace clavora {

void fill_layout_combo(QComboBox& combo, const QString& current)
{
    // Blocks the combo's signals until return, so listeners hear neither the refill nor the final
    // selection.
    const QSignalBlocker quiet(&combo);
    combo.clear();
    auto* model = qobject_cast<QStandardItemModel*>(combo.model());
    int selected = -1;
    for (const LayoutGroup& group : layout_groups()) {
        combo.addItem(group.country);
        if (model) {
            QStandardItem* heading = model->item(combo.count() - 1);
            heading->setFlags(heading->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
            QFont bold = combo.font();
            bold.setBold(true);
            heading->setFont(bold);
        }
        for (const QString& name : group.names) {
            combo.addItem(layout_title(name), name);
            if (name == current)
                selected = combo.count() - 1;
        }
    }
    // Needed even for -1: adding the first item to an empty combo makes that heading current.
    combo.setCurrentIndex(selected);
}

QString layout_at(const QComboBox& combo, int index)
{
    return combo.itemData(index).toString();
}

}  // namespace clavora
