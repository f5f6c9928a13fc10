#pragma once
// The theme's colours as the UI uses them: colors["bg"] as a QColor,
// colors.hex("accent") as "#rrggbb" text for style sheets and options, in the
// interface look the learner chose. The names are checked when the program
// is built (core/theme/color_name.h).

#include "core/theme/interface_look.h"

#include <QColor>
#include <QString>

namespace clavora {

// The colour in the dark look, for what every look draws alike (reports, scenes).
inline QColor to_qcolor(ColorName name)
{
    return QColor(QRgb(name.rgb()));
}

class Palette {
public:
    explicit Palette(InterfaceLook look = InterfaceLook::Dark) : look_(look) {}

    QColor operator[](ColorName name) const { return QColor(QRgb(theme_rgb(look_hex(name, look_)))); }
    QString hex(ColorName name) const { return QString::fromLatin1(look_hex(name, look_)); }
    InterfaceLook look() const { return look_; }
    void set_look(InterfaceLook look) { look_ = look; }

private:
    InterfaceLook look_;
};

}  // namespace clavora
