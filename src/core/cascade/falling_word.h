#pragma once
// One word falling inside its cloud box, and the state of its catch effect.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace clavora {

// One record of a catch effect (a flake, a drop, a bolt, a plane...). Each
// effect uses the fields it needs; see catch_effect.h.
struct Particle {
    double x = 0, y = 0, vx = 0, vy = 0;
    double size = 0;   // radius, length, scale or width, by effect
    double size2 = 0;  // second size (a gift's height)
    double angle = 0;  // rotation or phase
    double spin = 0;   // turning speed
    int life = 0;      // a bolt's life in ticks
    const char* colour = "";
    const char* colour2 = "";
    std::vector<QPointF> points;  // a plane's trail, a bolt's segments
};

struct FallingWord {
    FallingWord(QString text, int x, int canvas_h, QString color, QString family, int size, int text_w);

    QString text;   // lower case
    int x = 0;      // left edge of the cloud box; fixed
    double y = 0;   // top edge of the cloud box; grows as it falls
    QString color;  // "#rrggbb"
    QString font_family;
    int font_size = 14;
    QString typed;  // prefix of text typed so far
    bool exploding = false;
    int explode_t = 0;
    std::vector<Particle> particles;
    int canvas_h = 300;  // canvas height when created (never below 300)
    int text_w = 0;
    int cloud_w = 0;
    int cloud_h = 0;
    bool anim_enabled = false;
    QString explode_variant;

    bool done() const { return typed == text; }
    bool at_ground() const;
    QRectF cloud_rect() const { return QRectF(QPointF(x, y), QPointF(x + cloud_w, y + cloud_h)); }
    // Appends `ch` when it is the next character; false (nothing changed) otherwise.
    bool type_char(const QString& ch);
    // The next character to type, empty once complete.
    QString next_char() const;
};

}  // namespace clavora
