// Changing items already on a canvas: moving, tags, stacking order and options.

#include "ui/widgets/canvas.h"
#include "ui/widgets/canvas_error.h"

#include <QImage>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace clavora {

namespace {

// Edits items already on a canvas, picked by tag or id. Option changes by name run in two stages:
// the helpers here turn each name and value into a setter, then change_ runs the setters on the
// matching items, lays them out again and marks what must be repainted. The typed calls such as
// set_fill hand change_ a lambda directly, while moving, tagging and restacking work on the slots
// themselves. Three structures must stay in step: slots_ holds the items in stacking order, index_
// maps an id to its position there, and tag_index_ maps a tag to the ids carrying it.
QColor read_colour(const QString& key, const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QColor)
        return v.value<QColor>();
    // Must come before the string test: an int also converts to a string, and its digits would be
    // rejected as an unknown colour name.
    if (v.metaType().id() == QMetaType::Int)  // Qt::GlobalColor
        return QColor(Qt::GlobalColor(v.toInt()));
    if (!v.canConvert<QString>())
        reject_canvas_call(QStringLiteral("option \"%1\" is not a colour").arg(key));
    const QString s = v.toString().trimmed();
    // Blank text gives an invalid QColor, which stands for no colour; it is not an error, unlike a
    // name Qt doesn't know.
    if (s.isEmpty())
        return {};  // none
    QColor c = QColor::fromString(s);
    if (!c.isValid())
        reject_canvas_call(QStringLiteral("option \"%1\": unknown colour \"%2\"").arg(key, s));
    return c;
}

qreal read_number(const QString& key, const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The conversion can succeed on "inf" or "nan", so finiteness is tested separately to keep
    // such values out of the item geometry.
    if (!ok || !std::isfinite(d))
        reject_canvas_call(QStringLiteral("option \"%1\" is not a number: \"%2\"").arg(key, v.toString()));
    return d;
}

// Accepts a QList<qreal>, a QVariantList or text with lengths separated by spaces: "4 2" becomes
// {4, 2}, and a plain number 4 goes through its text to {4}. Empty input gives an empty list,
// which passes the check on lengths.
QList<qreal> read_dash(const QVariant& v)
{
    QList<qreal> dash;
    if (v.canConvert<QList<qreal>>() && v.metaType() == QMetaType::fromType<QList<qreal>>())
        dash = v.value<QList<qreal>>();
    else if (v.metaType().id() == QMetaType::QVariantList)
        for (const QVariant& e : v.toList())
            dash.append(read_number(QStringLiteral("dash"), e));
    else
        for (const QString& w : v.toString().split(u' ', Qt::SkipEmptyParts))
            dash.append(read_number(QStringLiteral("dash"), w));
    for (qreal d : dash)
        if (d <= 0)
            reject_canvas_call(QStringLiteral("option \"dash\": lengths must be positive"));
    return dash;
}

// Lines are left out: they take their colour from fill, so the outline option passes over them.
bool has_outline(ItemKind k)
{
    return k == ItemKind::Rectangle || k == ItemKind::Oval || k == ItemKind::Arc || k == ItemKind::Polygon;
}

// Kinds that take a pen width and a dash. Unlike has_outline, this includes lines.
bool is_shape(ItemKind k)
{
    return k != ItemKind::Text && k != ItemKind::Image;
}

using Setter = std::function<void(CanvasItem&)>;

// One option read into a setter; reading throws before anything is changed.
Setter read_option(const QString& key, const QVariant& v)
{
    // Each setter captures its parsed value by copy, so it doesn't depend on the QVariant
    // afterwards. Most setters also test the item's kind, so a tag shared by texts and rectangles
    // can be given an option that suits just one of them; the others are skipped without an error.
    if (key == u"fill") {
        const QColor c = read_colour(key, v);
        return [c](CanvasItem& it) {
            if (it.kind != ItemKind::Image)
                it.fill = c;
        };
    }
    if (key == u"outline") {
        const QColor c = read_colour(key, v);
        return [c](CanvasItem& it) {
            if (has_outline(it.kind))
                it.outline = c;
        };
    }
    if (key == u"width") {
        const qreal w = read_number(key, v);
        if (w < 0)
            reject_canvas_call(QStringLiteral("option \"width\" is negative"));
        return [w](CanvasItem& it) {
            if (it.kind == ItemKind::Text)
                it.text_width = w;  // a text's width is where it wraps
            else if (is_shape(it.kind))
                it.width = w;
        };
    }
    if (key == u"dash") {
        const QList<qreal> d = read_dash(v);
        return [d](CanvasItem& it) {
            if (is_shape(it.kind))
                it.dash = d;
        };
    }
    if (key == u"text") {
        const QString t = v.toString();
        return [t](CanvasItem& it) {
            if (it.kind == ItemKind::Text)
                it.text = t;
        };
    }
    if (key == u"font") {
        const QFont f = v.metaType().id() == QMetaType::QFont ? v.value<QFont>() : parse_font(v.toString());
        return [f](CanvasItem& it) {
            if (it.kind == ItemKind::Text)
                it.font = f;
        };
    }
    if (key == u"anchor") {
        Anchor a = Anchor::Center;
        // Anchor(-1) is passed as the fallback for unknown names. Center couldn't serve, because a
        // misspelt name would then look the same as a valid "center".
        if (v.metaType() == QMetaType::fromType<Anchor>())
            a = v.value<Anchor>();
        else if (const QString s = v.toString(); (a = anchor_from_string(s, Anchor(-1))) == Anchor(-1))
            reject_canvas_call(QStringLiteral("option \"anchor\": unknown anchor \"%1\"").arg(s));
        return [a](CanvasItem& it) {
            if (it.kind == ItemKind::Text || it.kind == ItemKind::Image)
                it.anchor = a;
        };
    }
    if (key == u"justify") {
        const QString s = v.toString().toLower();
        Justify j = Justify::Left;
        if (s == u"center")
            j = Justify::Center;
        else if (s == u"right")
            j = Justify::Right;
        else if (s != u"left")
            reject_canvas_call(QStringLiteral("option \"justify\": unknown value \"%1\"").arg(s));
        return [j](CanvasItem& it) {
            if (it.kind == ItemKind::Text)
                it.justify = j;
        };
    }
    if (key == u"start" || key == u"extent") {
        const qreal d = read_number(key, v);
        // The setter keeps this flag rather than the key, so one branch can serve both angles.
        const bool start = key == u"start";
        return [d, start](CanvasItem& it) {
            if (it.kind == ItemKind::Arc)
                (start ? it.start : it.extent) = d;
        };
    }
    if (key == u"style") {
        const QString s = v.toString().toLower();
        ArcStyle st = ArcStyle::Pieslice;
        if (s == u"chord")
            st = ArcStyle::Chord;
        else if (s == u"arc")
            st = ArcStyle::Arc;
        else if (s != u"pieslice")
            reject_canvas_call(QStringLiteral("option \"style\": unknown value \"%1\"").arg(s));
        return [st](CanvasItem& it) {
            if (it.kind == ItemKind::Arc)
                it.style = st;
        };
    }
    // A QImage is converted to a pixmap once here, not once per matching item.
    if (key == u"image") {
        QPixmap pm;
        if (v.metaType().id() == QMetaType::QPixmap)
            pm = v.value<QPixmap>();
        else if (v.metaType().id() == QMetaType::QImage)
            pm = QPixmap::fromImage(v.value<QImage>());
        else
            reject_canvas_call(QStringLiteral("option \"image\" is not a QPixmap or QImage"));
        return [pm](CanvasItem& it) {
            if (it.kind == ItemKind::Image)
                it.image = pm;
        };
    }
    if (key == u"state") {
        const QString s = v.toString().toLower();
        if (s != u"normal" && s != u"hidden")
            reject_canvas_call(QStringLiteral("option \"state\": unknown value \"%1\"").arg(s));
        const bool hidden = s == u"hidden";
        return [hidden](CanvasItem& it) { it.hidden = hidden; };
    }
    // Follows QVariant's own rules and rejects nothing: the texts "false" and "0" turn smoothing
    // off, while other non-empty text turns it on.
    if (key == u"smooth") {
        const bool on = v.toBool();
        return [on](CanvasItem& it) {
            if (it.kind == ItemKind::Line || it.kind == ItemKind::Polygon)
                it.smooth = on;
        };
    }
    if (key == u"capstyle" || key == u"joinstyle") {
        const QString s = v.toString().toLower();
        if (key == u"capstyle") {
            // Unknown names fall through to FlatCap, so the next test tells them from a real
            // "butt": "square" gives FlatCap without being "butt" and is rejected. The join style
            // below does the same with "round" as its fallback.
            Qt::PenCapStyle cap = s == u"round" ? Qt::RoundCap : s == u"projecting" ? Qt::SquareCap : Qt::FlatCap;
            if (s != u"butt" && cap == Qt::FlatCap)
                reject_canvas_call(QStringLiteral("option \"capstyle\": unknown value \"%1\"").arg(s));
            return [cap](CanvasItem& it) { it.capstyle = cap; };
        }
        Qt::PenJoinStyle join = s == u"bevel" ? Qt::BevelJoin : s == u"miter" ? Qt::MiterJoin : Qt::RoundJoin;
        if (s != u"round" && join == Qt::RoundJoin)
            reject_canvas_call(QStringLiteral("option \"joinstyle\": unknown value \"%1\"").arg(s));
        return [join](CanvasItem& it) { it.joinstyle = join; };
    }
    // Reached when no key matched. There is no setter to return here, so this relies on the call
    // not returning.
    reject_canvas_call(QStringLiteral("unknown item option \"%1\"").arg(key));
}

}  // namespace

// Applies `fn` to every item of `target`, then lays each out again and marks
// its old and new area for repainting.
template <class Fn>
void Canvas::change_(const TagOrId& target, Fn&& fn)
{
    // The old box and hidden state are copied before fn runs, because fn may change the state and
    // layout_ may change the box. Hiding an item therefore marks just its old area, showing one
    // marks just its new area, and changing an item that stays hidden marks nothing.
    for (ItemId id : ids_of_(target)) {
        Slot& s = *slot_(id);
        const QRectF before = s.paint_box;
        const bool was_hidden = s.item.hidden;
        fn(s.item);
        layout_(s);
        if (!was_hidden)
            mark_dirty_(before);
        if (!s.item.hidden)
            mark_dirty_(s.paint_box);
    }
}

void Canvas::move(const TagOrId& target, qreal dx, qreal dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (ItemId id : ids_of_(target)) {
        Slot& s = *slot_(id);
        // Marked once before the shift and once after, so the place the item leaves is repainted
        // as well as the place it reaches.
        if (!s.item.hidden)
            mark_dirty_(s.paint_box);
        for (QPointF& p : s.item.coords)
            p += QPointF(dx, dy);
        s.box.translate(dx, dy);  // a move changes no size: no new layout
        s.paint_box.translate(dx, dy);
        if (!s.item.hidden)
            mark_dirty_(s.paint_box);
    }
}

void Canvas::addtag(const TagOrId& target, const QString& tag)
{
    for (ItemId id : ids_of_(target)) {
        CanvasItem& it = slot_(id)->item;
        // Keeps a tag from appearing twice in an item's list, and updates the list and tag_index_
        // together.
        if (!it.tags.contains(tag)) {
            it.tags.append(tag);
            tag_index_[tag].insert(id);
        }
    }
}

void Canvas::dtag(const TagOrId& target, const QString& tag)
{
    for (ItemId id : ids_of_(target)) {
        if (slot_(id)->item.tags.removeAll(tag) == 0)
            continue;
        auto tagged = tag_index_.find(tag);
        if (tagged != tag_index_.end()) {
            tagged->remove(id);
            // Drops the entry once its last id is gone, so unused tags don't pile up in the index.
            if (tagged->isEmpty())
                tag_index_.erase(tagged);
        }
    }
}

// Moves each item to the end of slots_, the top of the stack, and leaves a blank slot behind:
// raising A in A B C gives _ B C A. Other items keep their positions, so just the moved id needs a
// new index_ entry.
void Canvas::tag_raise(const TagOrId& target)
{
    const auto ids = ids_of_(target);
    for (ItemId id : ids) {
        const std::size_t from = index_.at(id);
        // Taken out into a local first, since push_back may reallocate slots_ and invalidate
        // references into it.
        Slot moved = std::move(slots_[from]);
        slots_[from] = Slot{};
        slots_.push_back(std::move(moved));
        index_[id] = slots_.size() - 1;
        mark_dirty_(slots_.back().paint_box);
    }
    const std::size_t holes = slots_.size() - std::size_t(live_count_);
    // Compacts once blanks exceed both 64 and the number of live items. With 40 items that happens
    // at 65 blanks, with 500 items at 501, so the cost of compacting is spread over many raises.
    if (holes > 64 && holes > std::size_t(live_count_))
        compact_();
}

// Rebuilds slots_ with the targets first and the rest after them in their old order: lowering C in
// A B C D gives C A B D. Blank slots are dropped on the way, so positions shift throughout and
// index_ is rewritten for all items.
void Canvas::tag_lower(const TagOrId& target)
{
    const auto ids = ids_of_(target);
    if (ids.empty())
        return;
    std::vector<Slot> reordered;
    reordered.reserve(std::size_t(live_count_));
    for (ItemId id : ids) {
        Slot& s = slots_[index_.at(id)];
        mark_dirty_(s.paint_box);
        reordered.push_back(std::move(s));
        // Clears the id left in the moved-from slot; otherwise the next loop would add the item a
        // second time.
        s = Slot{};
    }
    for (Slot& s : slots_)
        if (s.item.id)
            reordered.push_back(std::move(s));
    slots_ = std::move(reordered);
    for (std::size_t i = 0; i < slots_.size(); ++i)
        index_[slots_[i].item.id] = i;
}

void Canvas::set_fill(const TagOrId& target, const QColor& colour)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind != ItemKind::Image)
            it.fill = colour;
    });
}

void Canvas::set_outline(const TagOrId& target, const QColor& colour)
{
    change_(target, [&](CanvasItem& it) {
        if (has_outline(it.kind))
            it.outline = colour;
    });
}

void Canvas::set_width(const TagOrId& target, qreal width)
{
    // Goes through itemconfig to share its checks: a negative or non-finite width is rejected, and
    // for a text the value becomes the wrapping width.
    itemconfig(target, {{QStringLiteral("width"), width}});
}

void Canvas::set_dash(const TagOrId& target, const QList<qreal>& dash)
{
    // fromValue keeps the exact QList<qreal> type that read_dash tests for, and its check on
    // lengths applies here too.
    itemconfig(target, {{QStringLiteral("dash"), QVariant::fromValue(dash)}});
}

void Canvas::set_text(const TagOrId& target, const QString& text)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Text)
            it.text = text;
    });
}

void Canvas::set_font(const TagOrId& target, const QFont& font)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Text)
            it.font = font;
    });
}

void Canvas::set_anchor(const TagOrId& target, Anchor anchor)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Text || it.kind == ItemKind::Image)
            it.anchor = anchor;
    });
}

void Canvas::set_image(const TagOrId& target, const QPixmap& image)
{
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Image)
            it.image = image;
    });
}

void Canvas::set_arc(const TagOrId& target, qreal start, qreal extent)
{
    // Both angles are set in one pass, so the arc is laid out once rather than once per angle.
    change_(target, [&](CanvasItem& it) {
        if (it.kind == ItemKind::Arc) {
            it.start = start;
            it.extent = extent;
        }
    });
}

void Canvas::set_hidden(const TagOrId& target, bool hidden)
{
    change_(target, [&](CanvasItem& it) { it.hidden = hidden; });
}

void Canvas::itemconfig(const TagOrId& target, std::initializer_list<Option> options)
{
    itemconfig(target, std::vector<Option>(options));
}

void Canvas::itemconfig(const TagOrId& target, const std::vector<Option>& options)
{
    // All options are read before change_ starts, so if the third of three is bad, the first two
    // aren't applied either. Setters run in the order given, so a repeated key ends with its last
    // value, and each item is laid out once however many options there are.
    std::vector<Setter> setters;
    setters.reserve(options.size());
    for (const auto& [key, value] : options)
        setters.push_back(read_option(key, value));
    change_(target, [&](CanvasItem& it) {
        for (const Setter& set : setters)
            set(it);
    });
}

}  // namespace clavora
