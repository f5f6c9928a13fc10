#pragma once
// The generic "key = value" options of canvas items, read into a change that
// applies them. Keys: fill, outline, width, dash, text, font, anchor ("nw"...
// or Anchor), justify ("left", "center", "right"), start, extent, style
// ("pieslice", "chord", "arc"), image (QPixmap or QImage), state ("normal",
// "hidden"), smooth, capstyle, joinstyle. Colours are QColor or a colour text,
// "" meaning none.

#include "ui/widgets/canvas_item.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace clavora {

// Sets one option on an item; an option the item's kind does not have (the
// font of a line) leaves the item as it is.
using ItemSetter = std::function<void(CanvasItem&)>;

// Reads one option. An unknown key or a value that cannot be read throws
// std::invalid_argument, so a list of options is read whole before any item changes.
ItemSetter read_item_option(const QString& key, const QVariant& value);

}  // namespace clavora
