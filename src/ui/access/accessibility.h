#pragma once
// Names, roles and texts of the widgets that Qt cannot describe by itself to
// assistive technologies (screen readers, the desktop accessibility bus): the
// flat buttons, the exercise text drawn on a canvas, the on-screen keyboard's
// keys and the labelled figures of the metric bar.

namespace clavora {

// Registers the program's accessible interfaces with Qt; once per run, any
// number of calls. The main window calls it; a test showing a lone widget
// calls it first.
void install_accessibility();

// A QLabel given this property (a unit such as "CPM", possibly empty) is read
// as a labelled value: its accessible name, then its text and the unit.
inline constexpr const char* VALUE_UNIT_PROPERTY = "clavora_value_unit";

}  // namespace clavora
