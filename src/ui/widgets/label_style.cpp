#include "ui/widgets/label_style.h"

namespace clavora {

QString label_style(const QString& fg, const QString& bg, int padding_px)
{
    if (padding_px > 0)
        return QStringLiteral("QLabel { color: %1; background: %2; padding: %3px; }").arg(fg, bg).arg(padding_px);
    return QStringLiteral("QLabel { color: %1; background: %2; }").arg(fg, bg);
}

}  // namespace clavora
