#pragma once
// A drawing surface with tagged items, in the manner of a Tk canvas.
//
// Every drawn surface of the program (exercise text, Cascade, animations,
// banners, statistics charts) is a Canvas. Items are kept in a display list
// (painted in creation order, later items on top), each with an integer id and
// any number of tags. Operations take a TagOrId: an item id, a tag, or the
// special tag "all".
//
// Coordinates are canvas coordinates (pixels, y down). Widget and canvas
// coordinates differ only by the vertical view: canvasy(widget_y) maps a widget
// y to the canvas, as Tk does.
//
// Defaults follow Tk: lines, polygons and text are filled black; rectangles,
// ovals and arcs have no fill and a black outline 1 px wide. An invalid QColor
// (QColor()) means "none" (no fill, no outline). Dash patterns are in pixels
// ({8, 4}: 8 px drawn, 4 px blank), whatever the line width.
//
// Angles of arcs are degrees, counter-clockwise from 3 o'clock, so start 0 with
// extent 180 is the upper half of the box.
//
// Scrolling: only the vertical view moves. With a scroll region set, the view
// is confined to it (a region shorter than the widget stays at the top). One
// scroll unit is a tenth of the visible height (Tk's default step with no
// yscrollincrement); one page is nine tenths of it. Without a scroll region
// the view stays at canvas y = 0.
//
// Repainting: every change marks the old and the new area of the item dirty;
// the dirty areas of one event-loop turn are painted together, and only items
// meeting the exposed area are painted.

#include "ui/widgets/config_option.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

class QImage;
class QPainter;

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

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);
    ~Canvas() override;

    // --- creating items (each returns the new item's id) ---
    ItemId create_line(const QList<QPointF>& points, const LineOptions& o = {});
    ItemId create_line(qreal x0, qreal y0, qreal x1, qreal y1, const LineOptions& o = {});
    ItemId create_rectangle(qreal x0, qreal y0, qreal x1, qreal y1, const ShapeOptions& o = {});
    ItemId create_oval(qreal x0, qreal y0, qreal x1, qreal y1, const ShapeOptions& o = {});
    ItemId create_arc(qreal x0, qreal y0, qreal x1, qreal y1, const ArcOptions& o = {});
    ItemId create_polygon(const QList<QPointF>& points, const PolygonOptions& o = {});
    ItemId create_text(qreal x, qreal y, const QString& text, const TextOptions& o = {});
    ItemId create_image(qreal x, qreal y, const QPixmap& image, const ImageOptions& o = {});
    ItemId create_image(qreal x, qreal y, const QImage& image, const ImageOptions& o = {});

    // --- deleting ---
    void delete_item(ItemId id);
    void delete_tag(const QString& tag);  // "all" deletes everything
    void delete_all();

    // --- finding and reading ---
    std::vector<ItemId> find_withtag(const TagOrId& target) const;  // display order, bottom first
    std::vector<ItemId> find_all() const { return find_withtag(TagOrId(QStringLiteral("all"))); }
    std::vector<ItemId> find_overlapping(const QRectF& area) const;  // by bounding box, display order
    const CanvasItem* item(ItemId id) const;                         // null when absent; valid until the next change
    bool exists(ItemId id) const { return item(id) != nullptr; }
    int item_count() const { return live_count_; }
    QStringList gettags(ItemId id) const;
    // The box of the items, as Tk's bbox: outline widths included, text from its
    // font metrics (advance width x line spacing). A null QRectF when nothing matches.
    QRectF bbox(const TagOrId& target) const;

    // --- changing ---
    QList<QPointF> coords(const TagOrId& target) const;                    // of the first match
    void set_coords(const TagOrId& target, const QList<QPointF>& points);  // first match, as Tk
    void move(const TagOrId& target, qreal dx, qreal dy);                  // every match
    using QWidget::move;                                                   // move(x, y) still places the widget
    void addtag(const TagOrId& target, const QString& tag);
    void dtag(const TagOrId& target, const QString& tag);
    void tag_raise(const TagOrId& target);  // to the top, keeping their order
    void tag_lower(const TagOrId& target);  // to the bottom, keeping their order

    // Typed setters, applied to every match. Setting a property an item's kind
    // does not have (the font of a line) is ignored for that item.
    void set_fill(const TagOrId& target, const QColor& colour);
    void set_outline(const TagOrId& target, const QColor& colour);
    void set_width(const TagOrId& target, qreal width);
    void set_dash(const TagOrId& target, const QList<qreal>& dash);
    void set_text(const TagOrId& target, const QString& text);
    void set_font(const TagOrId& target, const QFont& font);
    void set_anchor(const TagOrId& target, Anchor anchor);
    void set_image(const TagOrId& target, const QPixmap& image);
    void set_arc(const TagOrId& target, qreal start, qreal extent);
    void set_hidden(const TagOrId& target, bool hidden);

    // Generic form: itemconfig("cursor", {{"fill", colors.hex("accent")}, {"font", font}}).
    // Keys: fill, outline, width, dash, text, font, anchor ("nw"... or Anchor),
    // justify ("left", "center", "right"), start, extent, style ("pieslice",
    // "chord", "arc"), image (QPixmap or QImage), state ("normal", "hidden"),
    // smooth. Colours are QColor or a colour text, "" meaning none. An unknown
    // key or a value that cannot be read throws std::invalid_argument and
    // changes nothing.
    using Option = ConfigOption;
    void itemconfig(const TagOrId& target, std::initializer_list<Option> options);
    void itemconfig(const TagOrId& target, const std::vector<Option>& options);

    // --- background ---
    void set_background(const QColor& colour);
    QColor background() const { return background_; }

    // --- scroll region and vertical view ---
    void set_scrollregion(const QRectF& region);  // a null rect removes it
    QRectF scrollregion() const { return scrollregion_; }
    // Visible fractions {first, last} of the scroll region; {0, 1} without one.
    std::pair<double, double> yview() const;
    void yview_moveto(double fraction);
    void yview_scroll(int number, bool pages = false);
    // Scrolling moves the view one unit at a time: a tenth of the visible
    // height by default, or a fixed number of canvas pixels (0 restores the default).
    void set_scroll_unit(int pixels) { scroll_unit_ = std::max(0, pixels); }

    // The whole drawing shown at `factor` (1 is natural size): items keep their
    // canvas coordinates and only the painting and the pointer mapping change.
    void set_scale(qreal factor);
    qreal scale() const { return scale_; }

    // Only this part of the canvas (canvas coordinates) is painted; a null
    // rectangle paints everything.
    void set_clip(const QRectF& canvas_rect);
    QRectF clip() const { return clip_; }

    double canvasx(double widget_x) const { return widget_x / scale_ + origin_.x(); }
    double canvasy(double widget_y) const { return widget_y / scale_ + origin_.y(); }
    QPointF to_canvas(const QPointF& widget_pos) const { return widget_pos / scale_ + origin_; }
    QPointF to_widget(const QPointF& canvas_pos) const { return (canvas_pos - origin_) * scale_; }
    QPointF origin() const { return origin_; }  // canvas point shown at the widget's top-left

    QSize sizeHint() const override;
    // The size asked of a layout (400 x 300 unless set); an invalid size restores it.
    void set_size_hint(const QSize& size);

signals:
    // Pointer events in canvas coordinates.
    void clicked(QPointF pos, Qt::MouseButton button);
    void released(QPointF pos, Qt::MouseButton button);
    void motion(QPointF pos);  // tracked while someone listens
    // A wheel turn, as the event gives it (120 per notch). The canvas does not
    // scroll by itself; when nobody listens the event goes to the parent.
    void wheel_turned(QPoint angle_delta);
    void resized(QSize size);
    // The visible fractions changed (scrolling, a new region, a resize): tie a scroll bar here.
    void yview_changed(double first, double last);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    // One line of a text item, laid out once when the text, font or width changes.
    struct TextLine {
        QString text;
        qreal x = 0;  // offset from the box's left edge (justification)
    };
    struct Slot {
        CanvasItem item;   // item.id == 0 marks a deleted slot
        QRectF box;        // Tk bbox, canvas coordinates
        QRectF paint_box;  // box grown for antialiasing and glyph overhang
        std::vector<TextLine> lines;
        qreal ascent = 0;
        qreal line_spacing = 0;
    };

    ItemId add_(CanvasItem&& item);
    Slot* slot_(ItemId id);
    const Slot* slot_(ItemId id) const;
    std::vector<ItemId> ids_of_(const TagOrId& target) const;  // display order
    void erase_(ItemId id);
    void compact_();
    void layout_(Slot& slot);  // boxes (and text lines)
    template <class Fn>
    void change_(const TagOrId& target, Fn&& fn);
    void apply_option_(CanvasItem& item, const QString& key, const QVariant& value) const;
    void mark_dirty_(const QRectF& canvas_rect);
    void set_origin_y_(double y);
    double max_origin_y_() const;
    void emit_yview_();
    void paint_item_(QPainter& p, const Slot& slot) const;
    // A font's metrics and the advances of the short texts measured in it (the
    // exercise text is drawn one character per item).
    struct FontInfo {
        QFontMetricsF metrics;
        QHash<QString, qreal> advances;
    };
    FontInfo& font_info_(const QFont& font) const;
    qreal advance_(FontInfo& info, const QString& text) const;
    void wrap_paragraph_(const QString& para, qreal width, FontInfo& info, QStringList& out) const;

    std::vector<Slot> slots_;                        // display order, with holes
    std::unordered_map<ItemId, std::size_t> index_;  // id -> position in slots_
    QHash<QString, QSet<ItemId>> tag_index_;
    ItemId next_id_ = 1;
    int live_count_ = 0;
    QColor background_{Qt::white};
    QRectF scrollregion_;
    QPointF origin_;
    qreal scale_ = 1.0;
    QSize size_hint_;
    int scroll_unit_ = 0;
    QRectF clip_;
    QRectF dirty_;  // canvas coordinates, since the last paint
    std::pair<double, double> last_yview_{-1, -1};
    mutable QHash<QFont, FontInfo> font_cache_;
};

}  // namespace clavora
