#pragma once
// The items of a canvas, without the widget that shows them.
//
// Items are kept in a display list (painted in creation order, later items on
// top), each with an integer id and any number of tags. Operations take a
// TagOrId: an item id, a tag, or the special tag "all". Coordinates are canvas
// coordinates (pixels, y down).
//
// Every change reports the old and the new area of the item through
// area_changed(), so a view repaints only what changed.

#include "ui/widgets/canvas_item.h"
#include "ui/widgets/canvas_item_layout.h"
#include "ui/widgets/config_option.h"

#include <QHash>
#include <QRectF>
#include <QSet>

#include <initializer_list>
#include <unordered_map>
#include <vector>

class QImage;
class QPainter;

namespace clavora {

class CanvasScene {
public:
    CanvasScene();
    virtual ~CanvasScene();
    CanvasScene(const CanvasScene&) = delete;
    CanvasScene& operator=(const CanvasScene&) = delete;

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
    // The keys are those of read_item_option (canvas_item_options.h). An unknown
    // key or a value that cannot be read throws std::invalid_argument and
    // changes nothing.
    using Option = ConfigOption;
    void itemconfig(const TagOrId& target, std::initializer_list<Option> options);
    void itemconfig(const TagOrId& target, const std::vector<Option>& options);

    // Paints the shown items whose painted area meets `exposed` (canvas
    // coordinates), bottom first, with `p` already set to canvas coordinates.
    void paint_items(QPainter& p, const QRectF& exposed) const;

protected:
    // The picture changed in this area (canvas coordinates): an item came,
    // went, moved or changed. Called once for the old and once for the new area.
    virtual void area_changed(const QRectF& canvas_rect) { (void)canvas_rect; }

private:
    struct Slot {
        CanvasItem item;  // item.id == 0 marks a deleted slot
        ItemLayout layout;
    };

    ItemId add_(CanvasItem&& item);
    Slot* slot_(ItemId id);
    const Slot* slot_(ItemId id) const;
    std::vector<ItemId> ids_of_(const TagOrId& target) const;  // display order
    void erase_(ItemId id);
    void compact_();
    template <class Fn>
    void change_(const TagOrId& target, Fn&& fn);

    std::vector<Slot> slots_;                        // display order, with holes
    std::unordered_map<ItemId, std::size_t> index_;  // id -> position in slots_
    QHash<QString, QSet<ItemId>> tag_index_;
    ItemId next_id_ = 1;
    int live_count_ = 0;
    TextMeasure measure_;
};

}  // namespace clavora
