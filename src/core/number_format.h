#pragma once
// Figures shown with one decimal (accuracies) or none (chart labels).

#include <QString>

namespace clavora {

// `value` with one decimal and "." as the decimal point, whatever the C
// locale says. A value exactly halfway (96.25) rounds to even, as printf
// does: every page shows the same figure.
QString format_one_decimal(double value);
// A percentage in the same way, with its sign: "96.3%".
QString format_percent(double value);

// `value` rounded to a whole number in the same way (62.5 gives 62, 87.5 gives 88).
QString format_no_decimal(double value);

}  // namespace clavora
