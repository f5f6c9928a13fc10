/*
 * Finds the logo image, fits it to the sidebar and shows it as a clickable label. The steps chain:
 * logo_search_dirs() gives the candidates, find_logo_file() picks a path, compose_logo() turns it
 * into an opaque image, and MakerLogo displays that. In the label, pressed_ links a press to its
 * release, and the background colour follows the pointer.
 */
#include "ui/shell/maker_logo.h"

#include "core/app_paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace clavora {

// Only builds the paths; whether they exist is left to find_logo_file(). For an executable in
// /opt/app, the second entry is /opt/app/data.
QStringList logo_search_dirs(const QString& exe_dir, const QString& cwd)
{
    const QDir exe(exe_dir);
    return {
        installed_resource_dir(exe_dir) + QStringLiteral("/data"),
        QDir::cleanPath(exe.filePath(QStringLiteral("data"))),
        QDir::cleanPath(exe_dir),
        QDir::cleanPath(cwd),
    };
}

QString find_logo_file(const QStringList& dirs)
{
    for (const QString& dir : dirs) {
        const QFileInfo info(QDir(dir).filePath(QString::fromLatin1(LOGO_FILE)));
        // A directory that bears the logo's name is passed over and the search goes on.
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

QImage compose_logo(const QString& path, const QColor& background, QString* error)
{
    QImageReader reader(path);
    const QImage source = reader.read();
    // The width check also protects the division below.
    if (source.isNull() || source.width() <= 0) {
        if (error)
            *error = path + QStringLiteral(": ") + reader.errorString();
        return {};
    }
    // The product is computed in 64 bits so a tall image can't overflow it. A 400x200 source gives
    // 70; a 1000x5 one gives 0, raised to 1.
    const int height = std::max(1, int(qint64(source.height()) * LOGO_WIDTH / source.width()));
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(LOGO_WIDTH, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(LOGO_WIDTH, height, QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, scaled);
    p.end();
    return out;
}

MakerLogo::MakerLogo(const QImage& image, const QColor& normal_bg, const QColor& hover_bg, QWidget* parent)
    : QLabel(parent), normal_bg_(normal_bg), hover_bg_(hover_bg)
{
    setPixmap(QPixmap::fromImage(image));
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setMargin(2);  // a thin ring that takes the hover colour around the image
    // Without this the label would not paint the palette's Window colour, and set_background_()
    // would have no visible effect.
    setAutoFillBackground(true);
    setToolTip(maker_url());
    set_background_(normal_bg_);
}

QString MakerLogo::maker_url()
{
    return QStringLiteral(CLAVORA_MAKER_URL);
}

void MakerLogo::enterEvent(QEnterEvent* event)
{
    set_background_(hover_bg_);
    QLabel::enterEvent(event);
}

void MakerLogo::leaveEvent(QEvent* event)
{
    // Forgets a press still pending, so a later release doesn't count as a click.
    pressed_ = false;
    set_background_(normal_bg_);
    QLabel::leaveEvent(event);
}

void MakerLogo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QLabel::mousePressEvent(event);
}

void MakerLogo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        // A release outside the label cancels the click, although the press began on it.
        if (rect().contains(event->position().toPoint())) {
            QDesktopServices::openUrl(QUrl(maker_url()));
            emit clicked();
        }
    }
    QLabel::mouseReleaseEvent(event);
}

void MakerLogo::set_background_(const QColor& c)
{
    // Works on a copy of the current palette, so the other colour roles stay as they were.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
}

}  // namespace clavora
