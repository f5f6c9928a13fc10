#pragma once
// Layouts brought up to date at once, for pages that read their parts' sizes
// before the next turn of the event loop would settle them.

class QWidget;

namespace clavora {

// Brings the layouts of `widget` and everything in it up to date now, inner
// ones first, so that their minimum sizes can be read at once.
void settle_layouts(QWidget* widget);

}  // namespace clavora
