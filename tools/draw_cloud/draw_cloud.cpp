// Draws the Cascade cloud picture (data/nuage.png) with the game's own cloud
// code, at twice the size the game lays it out for, so that it stays smooth
// when scaled to a long word's cloud.
// Usage: draw_cloud <output.png>
#include "ui/cascade/cloud_image.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_cloud <output.png>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QImage cloud = clavora::make_cloud_image(320, 160, 2);
    if (cloud.isNull() || !cloud.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "draw_cloud: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
