#include "ui/shell/reduced_motion.h"

#include <QApplication>

namespace clavora {

bool desktop_asks_reduced_motion(const QString& platform_name, bool ui_effects_enabled)
{
    // Other platforms leave the effects off whatever the desktop says, so
    // their "off" means nothing.
    return platform_name == QLatin1String("windows") && !ui_effects_enabled;
}

bool desktop_asks_reduced_motion()
{
    return desktop_asks_reduced_motion(QGuiApplication::platformName(), QApplication::isEffectEnabled(Qt::UI_General));
}

}  // namespace clavora
