#pragma once
// The keyboard layout selector's list: every layout of the table by its
// readable name, under the country whose keyboard it is.

#include <QString>

class QComboBox;

namespace clavora {

// Fills `combo` anew: for each country a heading that cannot be chosen, then
// its layouts by readable name, each carrying its stored name as item data.
// Selects `current`; a name the table lacks selects nothing.
void fill_layout_combo(QComboBox& combo, const QString& current);

// The stored name of the layout at `index`, empty for a heading or no item.
QString layout_at(const QComboBox& combo, int index);

}  // namespace clavora
