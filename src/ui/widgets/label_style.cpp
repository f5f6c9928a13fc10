#include "ui/widgets/label_style.h"

#include <QFrame>

namespace clavora {

QString label_style(const QString& fg, const QString& bg, int padding_px)
{
    if (padding_px > 0)
        return QStringLiteral("QLabel { color: %1; background: %2; padding: %3px; }").arg(fg, bg).arg(padding_px);
    return QStringLiteral("QLabel { color: %1; background: %2; }").arg(fg, bg);
}

QString frame_style(const QString& bg)
{
    return QStringLiteral("QFrame { background: %1; border: none; }").arg(bg);
}

QFrame* plain_frame(QWidget* parent, const QString& bg)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("plain"));
    f->setStyleSheet(frame_style(bg));
    return f;
}

}  // namespace clavora
