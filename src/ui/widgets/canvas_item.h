#pragma once
// What a canvas holds: items (lines, shapes, texts, images) as plain values,
// the options they are created with, and the ways items are named (an id or a
// tag). The defaults follow Tk: lines, polygons and text are filled black;
// rectangles, ovals and arcs have no fill and a black outline 1 px wide. An
// invalid QColor (QColor()) means "none". Dash patterns are in pixels ({8, 4}:
// 8 px drawn, 4 px blank), whatever the line width. Angles of arcs are degrees,
// counter-clockwise from 3 o'clock, so start 0 with extent 180 is the upper
// half of the box.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace clavora {

using ItemId = int;  // ids start at 1 and are never reused by a canvas; 0 is "no item"

enum class ItemKind { Line, Oval, Arc, Polygon, Rectangle, Text, Image };
enum class Anchor { N, NE, E, SE, S, SW, W, NW, Center };
enum class ArcStyle { Pieslice, Chord, Arc };
enum class Justify { Left, Center, Right };

// "n", "ne", ..., "nw", "center" (case-insensitive); anything else gives `fallback`.
Anchor anchor_from_string(QStringView name, Anchor fallback = Anchor::Center);

// A font written as the program writes fonts: a family, an optional size in
// points (negative: pixels) and optional style words, e.g. "DejaVu Sans Mono 12
// bold". A text without a family keeps the application's default family.
QFont parse_font(QStringView text);

// An item id or a tag. "all" names every item.
class TagOrId {
public:
    TagOrId(ItemId id) : id_(id) {}
    TagOrId(const QString& tag) : tag_(tag) {}
    TagOrId(const char* tag) : tag_(QString::fromUtf8(tag)) {}
    bool is_id() const { return tag_.isNull(); }
    ItemId id() const { return id_; }
    const QString& tag() const { return tag_; }

private:
    ItemId id_ = 0;
    QString tag_;
};

// Creation options, one struct per family of items (designated initialisers
// read well: {.fill = colors["error"], .width = 2, .tags = {"ground"}}).
struct LineOptions {
    QColor fill{Qt::black};
    qreal width = 1;
    QList<qreal> dash{};                     // pixels on, off, on, off...
    Qt::PenCapStyle capstyle = Qt::FlatCap;  // Tk "butt"; Qt::RoundCap is "round"
    Qt::PenJoinStyle joinstyle = Qt::RoundJoin;
    bool smooth = false;  // quadratic spline through the midpoints
    QStringList tags{};
};

struct ShapeOptions {  // rectangle and oval
    QColor fill{};     // none
    QColor outline{Qt::black};
    qreal width = 1;  // outline width
    QList<qreal> dash{};
    QStringList tags{};
};

struct PolygonOptions {
    QColor fill{Qt::black};
    QColor outline{};  // none
    qreal width = 1;
    QList<qreal> dash{};
    bool smooth = false;
    QStringList tags{};
};

struct ArcOptions {
    qreal start = 0;  // degrees, counter-clockwise from 3 o'clock
    qreal extent = 90;
    ArcStyle style = ArcStyle::Pieslice;  // Arc: the curve alone, never filled
    QColor fill{};                        // none
    QColor outline{Qt::black};
    qreal width = 1;
    QList<qreal> dash{};
    QStringList tags{};
};

struct TextOptions {
    QColor fill{Qt::black};
    QFont font{};  // the application's default font
    Anchor anchor = Anchor::Center;
    Justify justify = Justify::Left;  // lines of a multi-line text
    qreal width = 0;                  // > 0: wrap lines at this width
    QStringList tags{};
};

struct ImageOptions {
    Anchor anchor = Anchor::Center;
    QStringList tags{};
};

// Read-only view of an item, for owners and tests. Fields that do not apply to
// an item's kind keep their defaults.
struct CanvasItem {
    ItemId id = 0;
    ItemKind kind = ItemKind::Line;
    QList<QPointF> coords;  // line/polygon: the points; rectangle/oval/arc: two corners; text/image: the anchor point
    QColor fill;
    QColor outline;
    qreal width = 1;
    QList<qreal> dash;
    Qt::PenCapStyle capstyle = Qt::FlatCap;
    Qt::PenJoinStyle joinstyle = Qt::RoundJoin;
    bool smooth = false;
    qreal start = 0;
    qreal extent = 90;
    ArcStyle style = ArcStyle::Pieslice;
    QString text;
    QFont font;
    Anchor anchor = Anchor::Center;
    Justify justify = Justify::Left;
    qreal text_width = 0;
    QPixmap image;
    QStringList tags;
    bool hidden = false;
};

// Which kinds have an outline apart from their fill, and which are drawn shapes
// (not a text or an image).
inline bool has_outline(ItemKind k)
{
    return k == ItemKind::Rectangle || k == ItemKind::Oval || k == ItemKind::Arc || k == ItemKind::Polygon;
}

inline bool is_shape(ItemKind k)
{
    return k != ItemKind::Text && k != ItemKind::Image;
}

}  // namespace clavora
