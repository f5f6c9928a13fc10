#pragma once
// Gives a new family to every widget that shows the interface font, keeping
// each widget's own size and style.

#include <QString>

class QWidget;

namespace clavora {

// The monospace families the interface font may have been drawn in.
inline constexpr const char* KNOWN_MONOSPACE_FAMILIES[] = {"Consolas",        "Courier New", "DejaVu Sans Mono",
                                                           "Liberation Mono", "Ubuntu Mono", "Lucida Console",
                                                           "Monaco",          "Monospace"};

// Walks `root` and all its widgets depth first (hidden ones and open dialogs
// included). A widget whose family is one of the known monospace families, or
// `family` itself, gets `family` with its own size, weight and style; other
// widgets (the toolkit's default family, emoji labels) keep their font.
// Returns the number of widgets changed.
int apply_font_family(QWidget* root, const QString& family);

}  // namespace clavora
