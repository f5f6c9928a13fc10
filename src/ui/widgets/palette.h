#pragma once
// The theme's colours as the UI uses them: colors["bg"] as a QColor,
// colors.hex("accent") as "#rrggbb" text for style sheets and options. The
// names are checked when the program is built (core/theme/color_name.h).

#include "core/theme/color_name.h"

#include <QColor>
#include <QString>

namespace clavora {

inline QColor to_qcolor(ColorName name)
{
    return QColor(QRgb(name.rgb()));
}

class Palette {
public:
    QColor operator[](ColorName name) const { return to_qcolor(name); }
    QString hex(ColorName name) const { return QString::fromLatin1(name.hex()); }
};

}  // namespace clavora
