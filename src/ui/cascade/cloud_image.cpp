/*
 * Supplies the cloud picture, either read from disk or painted from a table of ellipses.
 * load_cloud_image() tries the files first and falls back to make_cloud_image(), which paints a
 * rim pass, then a body pass, and softens the result with smooth(). The pictures handed out are in
 * ARGB32, and a null image stands for failure.
 */
#include "ui/cascade/cloud_image.h"

#include "ui/shell/maker_logo.h"
#include "ui/widgets/palette.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace clavora {

namespace {

// Centre offset and radii in px at scale 1.
struct Ellipse {
    int dx, dy, rx, ry;
};

// Centres relative to the middle of a 320 x 160 picture.
constexpr Ellipse CLOUD_ELLIPSES[] = {
    {0, 12, 95, 38}, {-72, 14, 38, 30}, {72, 14, 38, 30}, {-40, -8, 50, 42}, {0, -18, 56, 48}, {42, -6, 46, 40},
};

// One pass of the 5 x 5 smoothing kernel: 44 at the centre, 5 on the eight
// neighbours, 1 on the outer ring, over 100. Edges repeat their pixels.
QImage smooth(const QImage& src)
{
    // The weights add up to 44 + 8 * 5 + 16 * 1 = 100, so an even area keeps its colour. The
    // result goes to a second image because neighbours must still be read unsmoothed. The source
    // must have 32-bit pixels, as its lines are read as QRgb.
    const int w = src.width();
    const int h = src.height();
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int acc[4] = {0, 0, 0, 0};
            for (int ky = -2; ky <= 2; ++ky)
                for (int kx = -2; kx <= 2; ++kx) {
                    // The larger of the two distances names the ring: kx = -2, ky = 1 lies on ring
                    // 2 and weighs 1.
                    const int ring = std::max(std::abs(kx), std::abs(ky));
                    const int weight = ring == 0 ? 44 : ring == 1 ? 5 : 1;
                    const QRgb p = reinterpret_cast<const QRgb*>(
                        src.constScanLine(std::clamp(y + ky, 0, h - 1)))[std::clamp(x + kx, 0, w - 1)];
                    acc[0] += qRed(p) * weight;
                    acc[1] += qGreen(p) * weight;
                    acc[2] += qBlue(p) * weight;
                    acc[3] += qAlpha(p) * weight;
                }
            // A sum is at most 255 * 100, so the quotient stays within 0 to 255 without clamping.
            line[x] = qRgba(acc[0] / 100, acc[1] / 100, acc[2] / 100, acc[3] / 100);
        }
    }
    return out;
}

}  // namespace

// W and H set the picture's area, not the size of the cloud: the side ellipses reach 110 px from
// the centre at scale 1, so a width of 200 cuts them off.
QImage make_cloud_image(int W, int H, int scale)
{
    if (W <= 0 || H <= 0 || scale <= 0)
        return {};
    // Drawn without premultiplication so that the smoothing mixes plain colours.
    QImage img(W * scale, H * scale, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    img.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before smooth() reads the image.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        // Each ellipse replaces what lies under it, so the translucent fill
        // shows no seams where ellipses overlap.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const double cx = (W / 2) * scale;
        const double cy = (H / 2) * scale;
        const int border = 3 * scale;
        auto pass = [&](const QColor& colour, int grow) {
            p.setBrush(colour);
            for (const Ellipse& e : CLOUD_ELLIPSES) {
                const double x = cx + e.dx * scale;
                const double y = cy + e.dy * scale;
                const double rx = e.rx * scale + grow;
                const double ry = e.ry * scale + grow;
                p.drawEllipse(QRectF(QPointF(x - rx, y - ry), QPointF(x + rx, y + ry)));
            }
        };
        // The rim goes first, with radii enlarged by the border; the body then covers all but that
        // margin. At scale 2 a radius of 95 becomes 196 for the rim and 190 for the body.
        pass(to_qcolor("cloud_rim"), border);
        QColor body = to_qcolor("cloud_body");
        body.setAlpha(245);
        pass(body, 0);
    }
    return smooth(img);
}

QImage find_cloud_image(const QStringList& dirs)
{
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(CLOUD_FILE));
        if (!QFileInfo(path).isFile())
            continue;
        QImageReader reader(path);
        const QImage img = reader.read();
        // An unreadable file does not end the search; the next folder gets its turn.
        if (!img.isNull())
            return img.convertToFormat(QImage::Format_ARGB32);
    }
    return {};
}

QImage load_cloud_image()
{
    const QImage found =
        find_cloud_image(logo_search_dirs(QCoreApplication::applicationDirPath(), QDir::currentPath()));
    return found.isNull() ? make_cloud_image() : found;
}

}  // namespace clavora
