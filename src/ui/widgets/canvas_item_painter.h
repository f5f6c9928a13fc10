#pragma once
// Drawing one canvas item.

#include "ui/widgets/canvas_item.h"
#include "ui/widgets/canvas_item_layout.h"

class QPainter;

namespace clavora {

// Draws `item`, laid out as `layout`, with `p` already set to canvas
// coordinates. Pen and brush are left as the item set them.
void paint_canvas_item(QPainter& p, const CanvasItem& item, const ItemLayout& layout);

}  // namespace clavora
