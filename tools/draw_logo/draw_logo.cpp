// Draws the maker's logo (data/quarnel_logo.png): a keycap with a quill over it,
// followed by the word "Quarnel", on a transparent background.
// Usage: draw_logo <output.png> [preview.png]
// The optional preview shows the logo three times larger on the sidebar colour.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int WIDTH = 280;
constexpr int HEIGHT = 90;

void draw_keycap(QPainter& p)
{
    // Key body: a rounded square seen slightly from above, the lower rim darker.
    const QRectF base(8, 14, 66, 66);
    QPainterPath rim;
    rim.addRoundedRect(base, 12, 12);
    p.fillPath(rim, QColor(0x0b, 0x6e, 0x33));

    const QRectF top(13, 12, 56, 56);
    QPainterPath face;
    face.addRoundedRect(top, 10, 10);
    QLinearGradient g(top.topLeft(), top.bottomRight());
    g.setColorAt(0.0, QColor(0x4a, 0xde, 0x80));
    g.setColorAt(1.0, QColor(0x16, 0xa3, 0x4a));
    p.fillPath(face, g);

    // The letter on the key.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(38);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x0c, 0x1a, 0x12));
    p.drawText(top.adjusted(0, -2, -6, 0), Qt::AlignCenter, QStringLiteral("Q"));
}

void draw_quill(QPainter& p)
{
    // A feather laid diagonally across the key's upper-right corner.
    p.save();
    p.translate(66, 46);
    p.rotate(-52);
    QPainterPath vane;
    vane.moveTo(0, 0);
    vane.cubicTo(10, -9, 34, -11, 52, -3);
    vane.cubicTo(36, 2, 16, 6, 0, 0);
    p.fillPath(vane, QColor(0xea, 0xea, 0xea));
    // Barb cuts that make it read as a feather.
    p.setPen(QPen(QColor(0x16, 0x21, 0x3e, 160), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const double x = 14 + i * 9;
        p.drawLine(QPointF(x, -1), QPointF(x + 6, -7));
    }
    // Shaft and nib.
    p.setPen(QPen(QColor(0x53, 0xd8, 0xfb), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-14, 1), QPointF(48, -2));
    p.restore();
}

void draw_word(QPainter& p)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(f);
    const QRectF box(88, 10, WIDTH - 90, 56);
    p.setPen(QColor(0xea, 0xea, 0xea));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quarnel"));

    // Underline in the accent colour, like a typed cursor line.
    p.fillRect(QRectF(90, 70, 150, 4), QColor(0x22, 0xc5, 0x5e));
    p.fillRect(QRectF(246, 70, 14, 4), QColor(0x53, 0xd8, 0xfb));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: draw_logo <output.png> [preview.png]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImage img(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw_keycap(p);
        draw_quill(p);
        draw_word(p);
    }
    if (!img.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "draw_logo: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3) {
        QImage preview(WIDTH, HEIGHT, QImage::Format_RGB32);
        preview.fill(QColor(0x16, 0x21, 0x3e));
        QPainter(&preview).drawImage(0, 0, img);
        preview.scaled(WIDTH * 3, HEIGHT * 3).save(QString::fromLocal8Bit(argv[2]), "PNG");
    }
    return 0;
}
