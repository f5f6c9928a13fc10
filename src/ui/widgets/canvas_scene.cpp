// The display list of a canvas: creating, finding, changing and deleting items.

#include "ui/widgets/canvas_scene.h"
#include "ui/widgets/canvas_item_options.h"
#include "ui/widgets/canvas_item_painter.h"

#include <QImage>

#include <algorithm>

namespace clavora {

CanvasScene::CanvasScene() = default;

CanvasScene::~CanvasScene() = default;

// --------------------------------------------------------------------------
// Creating

ItemId CanvasScene::add_(CanvasItem&& item)
{
    // Comes first because it may throw: a refused item takes no id and leaves the list and the
    // indexes untouched.
    check_item_coords(item.kind, item.coords);
    item.id = next_id_++;
    // Duplicates go so that the item's tag list and tag_index_ describe the same set of tags.
    item.tags.removeDuplicates();
    for (const QString& t : std::as_const(item.tags))
        tag_index_[t].insert(item.id);
    Slot slot;
    slot.item = std::move(item);
    lay_out_item(slot.item, measure_, slot.layout);
    const ItemId id = slot.item.id;
    // The slot's position is the size before push_back. The new item goes to the end of the list,
    // which is the top of the stack.
    index_.emplace(id, slots_.size());
    slots_.push_back(std::move(slot));
    ++live_count_;
    area_changed(slots_.back().layout.paint_box);
    return id;
}

// Copies the points and options into a plain item; add_ checks them, so a line with fewer than two
// points throws there.
ItemId CanvasScene::create_line(const QList<QPointF>& points, const LineOptions& o)
{
    CanvasItem it;
    it.kind = ItemKind::Line;
    it.coords = points;
    it.fill = o.fill;
    it.width = o.width;
    it.dash = o.dash;
    it.capstyle = o.capstyle;
    it.joinstyle = o.joinstyle;
    it.smooth = o.smooth;
    it.tags = o.tags;
    return add_(std::move(it));
}

ItemId CanvasScene::create_line(qreal x0, qreal y0, qreal x1, qreal y1, const LineOptions& o)
{
    return create_line(QList<QPointF>{{x0, y0}, {x1, y1}}, o);
}

namespace {
// Keeps the two corners as given, in whatever order; layout and painting normalise them, and
// coords() returns them unchanged.
CanvasItem shape(ItemKind kind, qreal x0, qreal y0, qreal x1, qreal y1, const QColor& fill, const QColor& outline,
                 qreal width, const QList<qreal>& dash, const QStringList& tags)
{
    CanvasItem it;
    it.kind = kind;
    it.coords = {{x0, y0}, {x1, y1}};
    it.fill = fill;
    it.outline = outline;
    it.width = width;
    it.dash = dash;
    it.tags = tags;
    return it;
}
}  // namespace

ItemId CanvasScene::create_rectangle(qreal x0, qreal y0, qreal x1, qreal y1, const ShapeOptions& o)
{
    return add_(shape(ItemKind::Rectangle, x0, y0, x1, y1, o.fill, o.outline, o.width, o.dash, o.tags));
}

ItemId CanvasScene::create_oval(qreal x0, qreal y0, qreal x1, qreal y1, const ShapeOptions& o)
{
    return add_(shape(ItemKind::Oval, x0, y0, x1, y1, o.fill, o.outline, o.width, o.dash, o.tags));
}

ItemId CanvasScene::create_arc(qreal x0, qreal y0, qreal x1, qreal y1, const ArcOptions& o)
{
    CanvasItem it = shape(ItemKind::Arc, x0, y0, x1, y1, o.fill, o.outline, o.width, o.dash, o.tags);
    it.start = o.start;
    it.extent = o.extent;
    it.style = o.style;
    return add_(std::move(it));
}

ItemId CanvasScene::create_polygon(const QList<QPointF>& points, const PolygonOptions& o)
{
    CanvasItem it;
    it.kind = ItemKind::Polygon;
    it.coords = points;
    it.fill = o.fill;
    it.outline = o.outline;
    it.width = o.width;
    it.dash = o.dash;
    it.smooth = o.smooth;
    it.tags = o.tags;
    return add_(std::move(it));
}

ItemId CanvasScene::create_text(qreal x, qreal y, const QString& text, const TextOptions& o)
{
    CanvasItem it;
    it.kind = ItemKind::Text;
    it.coords = {{x, y}};
    it.text = text;
    it.fill = o.fill;
    it.font = o.font;
    it.anchor = o.anchor;
    it.justify = o.justify;
    // For a text this is the wrapping width, kept apart from the stroke width of shapes.
    it.text_width = o.width;
    it.tags = o.tags;
    return add_(std::move(it));
}

ItemId CanvasScene::create_image(qreal x, qreal y, const QPixmap& image, const ImageOptions& o)
{
    CanvasItem it;
    it.kind = ItemKind::Image;
    it.coords = {{x, y}};
    it.image = image;
    it.anchor = o.anchor;
    it.tags = o.tags;
    return add_(std::move(it));
}

ItemId CanvasScene::create_image(qreal x, qreal y, const QImage& image, const ImageOptions& o)
{
    return create_image(x, y, QPixmap::fromImage(image), o);
}

// --------------------------------------------------------------------------
// Finding

CanvasScene::Slot* CanvasScene::slot_(ItemId id)
{
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &slots_[it->second];
}

const CanvasScene::Slot* CanvasScene::slot_(ItemId id) const
{
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &slots_[it->second];
}

// Resolves a target to the ids of live items in display order, bottom first. The list is a copy,
// so callers may change tags and positions while they walk it. An unknown id or tag gives an empty
// list, which turns most calls into no-ops.
std::vector<ItemId> CanvasScene::ids_of_(const TagOrId& target) const
{
    std::vector<ItemId> ids;
    if (target.is_id()) {
        if (index_.count(target.id()))
            ids.push_back(target.id());
        return ids;
    }
    if (target.tag() == u"all") {
        ids.reserve(std::size_t(live_count_));
        // Slots with id 0 are holes left by deleting or raising.
        for (const Slot& s : slots_)
            if (s.item.id)
                ids.push_back(s.item.id);
        return ids;
    }
    auto found = tag_index_.constFind(target.tag());
    if (found == tag_index_.constEnd())
        return ids;
    ids.assign(found->cbegin(), found->cend());
    // The set of a tag has no order, and after a raise or lower the ids no longer tell it either,
    // so the slot positions decide.
    std::sort(ids.begin(), ids.end(), [this](ItemId a, ItemId b) { return index_.at(a) < index_.at(b); });
    return ids;
}

std::vector<ItemId> CanvasScene::find_withtag(const TagOrId& target) const
{
    return ids_of_(target);
}

std::vector<ItemId> CanvasScene::find_overlapping(const QRectF& area) const
{
    std::vector<ItemId> ids;
    const QRectF a = area.normalized();
    // An empty box, such as that of a null image, never intersects in Qt's sense, so its corner is
    // tested as a point instead.
    for (const Slot& s : slots_)
        if (s.item.id && (s.layout.box.intersects(a) || a.contains(s.layout.box.topLeft())))
            ids.push_back(s.item.id);
    return ids;
}

// Null when the id is unknown. Don't keep the pointer across changes to the canvas, as the slots
// may move.
const CanvasItem* CanvasScene::item(ItemId id) const
{
    const Slot* s = slot_(id);
    return s ? &s->item : nullptr;
}

QStringList CanvasScene::gettags(ItemId id) const
{
    const Slot* s = slot_(id);
    return s ? s->item.tags : QStringList();
}

// Union of the boxes of the matching items, without the repaint margin; a null rectangle when
// nothing matches.
QRectF CanvasScene::bbox(const TagOrId& target) const
{
    const auto ids = ids_of_(target);
    if (ids.empty())
        return {};
    QRectF r = slot_(ids.front())->layout.box;
    for (ItemId id : ids) {
        const QRectF& b = slot_(id)->layout.box;
        // The edges are compared by hand because QRectF::united ignores a null rectangle, and an
        // item of size 0 should still count with its position.
        r.setCoords(std::min(r.left(), b.left()), std::min(r.top(), b.top()), std::max(r.right(), b.right()),
                    std::max(r.bottom(), b.bottom()));
    }
    return r;
}

// Answers for the lowest matching item in display order when a tag names several.
QList<QPointF> CanvasScene::coords(const TagOrId& target) const
{
    const auto ids = ids_of_(target);
    return ids.empty() ? QList<QPointF>() : slot_(ids.front())->item.coords;
}

// Changes only the lowest matching item, as coords() reads it, so that several items of one tag
// don't collapse onto the same points.
void CanvasScene::set_coords(const TagOrId& target, const QList<QPointF>& points)
{
    const auto ids = ids_of_(target);
    if (ids.empty())
        return;
    Slot& s = *slot_(ids.front());
    // Throws before anything changes, so a refused call leaves the item as it was.
    check_item_coords(s.item.kind, points);
    // Reported both before and after the layout, so that the place the item leaves is repainted as
    // well as the new one.
    area_changed(s.layout.paint_box);
    s.item.coords = points;
    lay_out_item(s.item, measure_, s.layout);
    area_changed(s.layout.paint_box);
}

// --------------------------------------------------------------------------
// Deleting. A deleted item leaves a hole in the display list; holes are
// swept out once they outnumber the items, so deleting stays O(1) amortised.

void CanvasScene::erase_(ItemId id)
{
    auto found = index_.find(id);
    if (found == index_.end())
        return;
    Slot& s = slots_[found->second];
    // The tags have to be read before the slot is reset below. A tag whose last item goes is
    // removed from the index, so no empty sets pile up.
    for (const QString& t : std::as_const(s.item.tags)) {
        auto tagged = tag_index_.find(t);
        if (tagged != tag_index_.end()) {
            tagged->remove(id);
            if (tagged->isEmpty())
                tag_index_.erase(tagged);
        }
    }
    area_changed(s.layout.paint_box);
    s = Slot{};  // id 0: a hole; frees the text, image and points at once
    index_.erase(found);
    --live_count_;
    // Sweeps when there are more than 64 holes and more holes than items. Deleting from 100 items
    // triggers it at the 65th, with 65 holes against 35 items; small canvases don't bother.
    const std::size_t holes = slots_.size() - std::size_t(live_count_);
    if (holes > 64 && holes > std::size_t(live_count_))
        compact_();
}

// Moves live slots down over the holes without changing their order: [hole, 5, hole, 7] becomes
// [5, 7]. Pointers and positions taken before the call are no longer valid.
void CanvasScene::compact_()
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].item.id)
            continue;
        // Writing never overtakes reading, as out <= i. The test avoids moving a slot onto itself.
        if (out != i)
            slots_[out] = std::move(slots_[i]);
        // The index must follow each slot, or a lookup by id would land on another item.
        index_[slots_[out].item.id] = out;
        ++out;
    }
    slots_.resize(out);
}

void CanvasScene::delete_item(ItemId id)
{
    erase_(id);
}

// "all" is not kept in tag_index_ as the name of every item, so it is handled apart.
void CanvasScene::delete_tag(const QString& tag)
{
    if (tag == u"all") {
        delete_all();
        return;
    }
    auto tagged = tag_index_.constFind(tag);
    if (tagged == tag_index_.constEnd())
        return;
    const QSet<ItemId> ids = *tagged;  // erase_ edits the index
    for (ItemId id : ids)
        erase_(id);
}

void CanvasScene::delete_all()
{
    // Looks at the slots as well as the count, so leftover holes are released even when no item is
    // alive.
    if (live_count_ == 0 && slots_.empty())
        return;
    QRectF gone;
    // Gathers one area to report instead of one per item. isNull() marks the start, since a paint
    // box has a margin and is never null itself.
    for (const Slot& s : slots_)
        if (s.item.id)
            gone = gone.isNull() ? s.layout.paint_box : gone.united(s.layout.paint_box);
    area_changed(gone);
    // next_id_ is left alone, so ids handed out earlier are not given to new items.
    slots_.clear();
    index_.clear();
    tag_index_.clear();
    live_count_ = 0;
}

// --------------------------------------------------------------------------
// Changing

// Applies `fn` to every item of `target`, then lays each out again and reports
// its old and new area.
template <class Fn>
void CanvasScene::change_(const TagOrId& target, Fn&& fn)
{
    for (ItemId id : ids_of_(target)) {
        Slot& s = *slot_(id);
        // Copied, because the layout is overwritten before the old area is reported.
        const QRectF before = s.layout.paint_box;
        const bool was_hidden = s.item.hidden;
        fn(s.item);
        lay_out_item(s.item, measure_, s.layout);
        // A hidden item covers nothing, so hiding reports just the old area, showing just the new
        // one, and changing an item that stays hidden reports neither.
        if (!was_hidden)
            area_changed(before);
        if (!s.item.hidden)
            area_changed(s.layout.paint_box);
    }
}

// Shifts the points and both boxes together. The text lines need no update because their offsets
// are relative to the box.
void CanvasScene::move(const TagOrId& target, qreal dx, qreal dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (ItemId id : ids_of_(target)) {
        Slot& s = *slot_(id);
        if (!s.item.hidden)
            area_changed(s.layout.paint_box);
        for (QPointF& p : s.item.coords)
            p += QPointF(dx, dy);
        s.layout.box.translate(dx, dy);  // a move changes no size: no new layout
        s.layout.paint_box.translate(dx, dy);
        if (!s.item.hidden)
            area_changed(s.layout.paint_box);
    }
}

void CanvasScene::addtag(const TagOrId& target, const QString& tag)
{
    for (ItemId id : ids_of_(target)) {
        CanvasItem& it = slot_(id)->item;
        // The item's list and the index are changed together, and only when the tag is new to the
        // item, so neither holds it twice.
        if (!it.tags.contains(tag)) {
            it.tags.append(tag);
            tag_index_[tag].insert(id);
        }
    }
}

void CanvasScene::dtag(const TagOrId& target, const QString& tag)
{
    for (ItemId id : ids_of_(target)) {
        // Nothing removed means the item did not carry the tag, so the index has no entry for it
        // either.
        if (slot_(id)->item.tags.removeAll(tag) == 0)
            continue;
        auto tagged = tag_index_.find(tag);
        if (tagged != tag_index_.end()) {
            tagged->remove(id);
            if (tagged->isEmpty())
                tag_index_.erase(tagged);
        }
    }
}

// Moves the matching slots to the end, where they are painted last. Since ids come in display
// order, the raised items keep their order among themselves: raising 1 and 2 in [1, 2, 3] gives
// [hole, hole, 3, 1, 2].
void CanvasScene::tag_raise(const TagOrId& target)
{
    const auto ids = ids_of_(target);
    for (ItemId id : ids) {
        const std::size_t from = index_.at(id);
        // Taken out before push_back, which may reallocate the slots. The old place is then reset,
        // because moving an int leaves its value and the id would otherwise appear twice.
        Slot moved = std::move(slots_[from]);
        slots_[from] = Slot{};
        slots_.push_back(std::move(moved));
        index_[id] = slots_.size() - 1;
        area_changed(slots_.back().layout.paint_box);
    }
    // Raising leaves holes just as deleting does, so repeated raises need the same sweep to keep
    // the list from growing.
    const std::size_t holes = slots_.size() - std::size_t(live_count_);
    if (holes > 64 && holes > std::size_t(live_count_))
        compact_();
}

// Builds a new list with the matching items first and the others after them, both in their old
// order: lowering 3 in [1, 2, 3] gives [3, 1, 2]. Holes are left out, so no compaction is needed.
void CanvasScene::tag_lower(const TagOrId& target)
{
    const auto ids = ids_of_(target);
    if (ids.empty())
        return;
    std::vector<Slot> reordered;
    reordered.reserve(std::size_t(live_count_));
    for (ItemId id : ids) {
        Slot& s = slots_[index_.at(id)];
        area_changed(s.layout.paint_box);
        reordered.push_back(std::move(s));
        // Resets the id to 0, so the loop below does not take the moved slot a second time.
        s = Slot{};
    }
    for (Slot& s : slots_)
        if (s.item.id)
            reordered.push_back(std::move(s));
    slots_ = std::move(reordered);
    // Positions shift for the whole list, so every id is indexed again; there are no holes left
    // that could add an id 0.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        index_[slots_[i].item.id] = i;
}

void CanvasScene::set_fill(const TagOrId& target, const QColor& colour)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind != ItemKind::Image)
            it.fill = colour;
    });
}

void CanvasScene::set_outline(const TagOrId& target, const QColor& colour)
{
    change_(target, [&](CanvasItem& it) {
        if (has_outline(it.kind))
            it.outline = colour;
    });
}

// Goes through itemconfig to share its checks: a negative width throws, and on a text the value
// sets where lines wrap.
void CanvasScene::set_width(const TagOrId& target, qreal width)
{
    itemconfig(target, {{QStringLiteral("width"), width}});
}

// Also through itemconfig, so that lengths of 0 or less are refused; an empty list makes the
// stroke solid again.
void CanvasScene::set_dash(const TagOrId& target, const QList<qreal>& dash)
{
    itemconfig(target, {{QStringLiteral("dash"), QVariant::fromValue(dash)}});
}

// change_ lays the item out again, so the box and the broken lines follow the new text.
void CanvasScene::set_text(const TagOrId& target, const QString& text)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Text)
            it.text = text;
    });
}

void CanvasScene::set_font(const TagOrId& target, const QFont& font)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Text)
            it.font = font;
    });
}

void CanvasScene::set_anchor(const TagOrId& target, Anchor anchor)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Text || it.kind == ItemKind::Image)
            it.anchor = anchor;
    });
}

void CanvasScene::set_image(const TagOrId& target, const QPixmap& image)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Image)
            it.image = image;
    });
}

// Angles are in degrees. The box stays the same, as it covers the whole oval.
void CanvasScene::set_arc(const TagOrId& target, qreal start, qreal extent)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Arc) {
            it.start = start;
            it.extent = extent;
        }
    });
}

void CanvasScene::set_hidden(const TagOrId& target, bool hidden)
{
    change_(target, [&](CanvasItem& it) { it.hidden = hidden; });
}

void CanvasScene::itemconfig(const TagOrId& target, std::initializer_list<Option> options)
{
    itemconfig(target, std::vector<Option>(options));
}

void CanvasScene::itemconfig(const TagOrId& target, const std::vector<Option>& options)
{
    std::vector<ItemSetter> setters;
    setters.reserve(options.size());
    // Reads all options before touching an item, so one bad key or value throws and leaves every
    // item unchanged.
    for (const auto& [key, value] : options)
        setters.push_back(read_item_option(key, value));
    // All setters run on an item before its single new layout. They run in the order given, so the
    // last of two equal keys wins.
    change_(target, [&](CanvasItem& it) {
        for (const ItemSetter& set : setters)
            set(it);
    });
}

// --------------------------------------------------------------------------
// Painting

void CanvasScene::paint_items(QPainter& p, const QRectF& exposed) const
{
    // Slot order is the stacking order, so later items cover earlier ones. The paint box is tested
    // rather than the plain box, so that an item whose antialiased edge or glyph overhang reaches
    // into the exposed area is drawn too.
    for (const Slot& s : slots_)
        if (s.item.id && !s.item.hidden && s.layout.paint_box.intersects(exposed))
            paint_canvas_item(p, s.item, s.layout);
}

}  // namespace clavora
