#pragma once
// Figures shown with one decimal (accuracies).

#include <QString>

namespace clavora {

// `value` with one decimal and "." as the decimal point, whatever the C
// locale says. A value exactly halfway (96.25) rounds to even, as printf
// does: every page shows the same figure.
QString format_one_decimal(double value);

}  // namespace clavora
