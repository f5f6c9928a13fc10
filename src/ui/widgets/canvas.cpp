#include "ui/widgets/canvas.h"
#include "ui/widgets/canvas_error.h"

#include <QImage>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace clavora {

namespace {

// Offset from the anchor point to the top-left corner of a box of `size`.
QPointF anchor_offset(Anchor a, QSizeF size)
{
    qreal dx = -size.width() / 2;
    qreal dy = -size.height() / 2;
    switch (a) {
        case Anchor::NW:
        case Anchor::W:
        case Anchor::SW:
            dx = 0;
            break;
        case Anchor::NE:
        case Anchor::E:
        case Anchor::SE:
            dx = -size.width();
            break;
        default:
            break;
    }
    switch (a) {
        case Anchor::NW:
        case Anchor::N:
        case Anchor::NE:
            dy = 0;
            break;
        case Anchor::SW:
        case Anchor::S:
        case Anchor::SE:
            dy = -size.height();
            break;
        default:
            break;
    }
    return {dx, dy};
}

QRectF two_corners(const QList<QPointF>& c)
{
    return QRectF(c.at(0), c.at(1)).normalized();
}

QRectF points_box(const QList<QPointF>& pts)
{
    qreal x0 = pts.first().x(), x1 = x0, y0 = pts.first().y(), y1 = y0;
    for (const QPointF& p : pts) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    return {QPointF(x0, y0), QPointF(x1, y1)};
}

std::size_t needed_points(ItemKind k)
{
    switch (k) {
        case ItemKind::Line:
            return 2;
        case ItemKind::Polygon:
            return 2;
        case ItemKind::Text:
        case ItemKind::Image:
            return 1;
        default:
            return 2;
    }
}

void check_coords(ItemKind k, const QList<QPointF>& pts)
{
    const bool exact = k != ItemKind::Line && k != ItemKind::Polygon;
    const auto n = std::size_t(pts.size());
    if (exact ? n != needed_points(k) : n < needed_points(k))
        reject_canvas_call(QStringLiteral("wrong number of coordinates (%1 points)").arg(pts.size()));
    for (const QPointF& p : pts)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            reject_canvas_call(QStringLiteral("a coordinate is not a finite number"));
}

}  // namespace

Anchor anchor_from_string(QStringView name, Anchor fallback)
{
    static const std::pair<const char16_t*, Anchor> names[] = {
        {u"n", Anchor::N},   {u"ne", Anchor::NE}, {u"e", Anchor::E},   {u"se", Anchor::SE},        {u"s", Anchor::S},
        {u"sw", Anchor::SW}, {u"w", Anchor::W},   {u"nw", Anchor::NW}, {u"center", Anchor::Center}};
    for (const auto& [n, a] : names)
        if (name.compare(QStringView(n), Qt::CaseInsensitive) == 0)
            return a;
    return fallback;
}

QFont parse_font(QStringView text)
{
    QStringList words = text.toString().simplified().split(u' ', Qt::SkipEmptyParts);
    QFont font;
    bool bold = false;
    bool italic = false;
    while (!words.isEmpty()) {
        const QString last = words.last().toLower();
        if (last == u"bold")
            bold = true;
        else if (last == u"italic")
            italic = true;
        else if (last != u"normal" && last != u"roman")
            break;
        words.removeLast();
    }
    if (!words.isEmpty()) {
        bool ok = false;
        const int size = words.last().toInt(&ok);
        if (ok) {
            if (size > 0)
                font.setPointSize(size);
            else if (size < 0)
                font.setPixelSize(-size);
            words.removeLast();
        }
    }
    if (!words.isEmpty())
        font.setFamily(words.join(u' '));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// --------------------------------------------------------------------------
// Construction and creation

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

Canvas::~Canvas() = default;

QSize Canvas::sizeHint() const
{
    return size_hint_.isValid() ? size_hint_ : QSize(400, 300);
}

void Canvas::set_size_hint(const QSize& size)
{
    if (size == size_hint_)
        return;
    size_hint_ = size;
    updateGeometry();
}

ItemId Canvas::add_(CanvasItem&& item)
{
    check_coords(item.kind, item.coords);
    item.id = next_id_++;
    item.tags.removeDuplicates();
    for (const QString& t : std::as_const(item.tags))
        tag_index_[t].insert(item.id);
    Slot slot;
    slot.item = std::move(item);
    layout_(slot);
    const ItemId id = slot.item.id;
    index_.emplace(id, slots_.size());
    slots_.push_back(std::move(slot));
    ++live_count_;
    mark_dirty_(slots_.back().paint_box);
    return id;
}

ItemId Canvas::create_line(const QList<QPointF>& points, const LineOptions& o)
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

ItemId Canvas::create_line(qreal x0, qreal y0, qreal x1, qreal y1, const LineOptions& o)
{
    return create_line(QList<QPointF>{{x0, y0}, {x1, y1}}, o);
}

namespace {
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

ItemId Canvas::create_rectangle(qreal x0, qreal y0, qreal x1, qreal y1, const ShapeOptions& o)
{
    return add_(shape(ItemKind::Rectangle, x0, y0, x1, y1, o.fill, o.outline, o.width, o.dash, o.tags));
}

ItemId Canvas::create_oval(qreal x0, qreal y0, qreal x1, qreal y1, const ShapeOptions& o)
{
    return add_(shape(ItemKind::Oval, x0, y0, x1, y1, o.fill, o.outline, o.width, o.dash, o.tags));
}

ItemId Canvas::create_arc(qreal x0, qreal y0, qreal x1, qreal y1, const ArcOptions& o)
{
    CanvasItem it = shape(ItemKind::Arc, x0, y0, x1, y1, o.fill, o.outline, o.width, o.dash, o.tags);
    it.start = o.start;
    it.extent = o.extent;
    it.style = o.style;
    return add_(std::move(it));
}

ItemId Canvas::create_polygon(const QList<QPointF>& points, const PolygonOptions& o)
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

ItemId Canvas::create_text(qreal x, qreal y, const QString& text, const TextOptions& o)
{
    CanvasItem it;
    it.kind = ItemKind::Text;
    it.coords = {{x, y}};
    it.text = text;
    it.fill = o.fill;
    it.font = o.font;
    it.anchor = o.anchor;
    it.justify = o.justify;
    it.text_width = o.width;
    it.tags = o.tags;
    return add_(std::move(it));
}

ItemId Canvas::create_image(qreal x, qreal y, const QPixmap& image, const ImageOptions& o)
{
    CanvasItem it;
    it.kind = ItemKind::Image;
    it.coords = {{x, y}};
    it.image = image;
    it.anchor = o.anchor;
    it.tags = o.tags;
    return add_(std::move(it));
}

ItemId Canvas::create_image(qreal x, qreal y, const QImage& image, const ImageOptions& o)
{
    return create_image(x, y, QPixmap::fromImage(image), o);
}

// --------------------------------------------------------------------------
// Layout: the box of an item, and the lines of a text

Canvas::FontInfo& Canvas::font_info_(const QFont& font) const
{
    auto it = font_cache_.find(font);
    if (it == font_cache_.end()) {
        if (font_cache_.size() >= 64)
            font_cache_.clear();
        it = font_cache_.insert(font, FontInfo{QFontMetricsF(font), {}});
    }
    return it.value();
}

qreal Canvas::advance_(FontInfo& info, const QString& text) const
{
    if (text.isEmpty())
        return 0;
    if (text.size() > 2)
        return info.metrics.horizontalAdvance(text);
    auto it = info.advances.constFind(text);
    if (it != info.advances.constEnd())
        return it.value();
    if (info.advances.size() >= 4096)
        info.advances.clear();
    const qreal w = info.metrics.horizontalAdvance(text);
    info.advances.insert(text, w);
    return w;
}

// Greedy wrapping at spaces; a word wider than the line is broken where it must.
void Canvas::wrap_paragraph_(const QString& para, qreal width, FontInfo& info, QStringList& out) const
{
    const QFontMetricsF& fm = info.metrics;
    qsizetype start = 0;
    qsizetype last_space = -1;
    qreal w = 0;
    for (qsizetype i = 0; i < para.size();) {
        const qsizetype len = para.at(i).isHighSurrogate() && i + 1 < para.size() ? 2 : 1;
        const qreal cw = advance_(info, para.mid(i, len));
        if (para.at(i) == u' ') {  // spaces hang past the margin, a line breaks after them
            last_space = i;
            w += cw;
            i += len;
            continue;
        }
        if (w + cw > width && i > start) {
            if (last_space >= start) {
                out.append(para.mid(start, last_space - start));
                start = last_space + 1;
                w = fm.horizontalAdvance(para.mid(start, i - start));
            } else {
                out.append(para.mid(start, i - start));
                start = i;
                w = 0;
            }
            last_space = -1;
        }
        w += cw;
        i += len;
    }
    out.append(para.mid(start));
}

void Canvas::layout_(Slot& s)
{
    const CanvasItem& it = s.item;
    s.lines.clear();
    qreal margin = 1.5;  // antialiasing spill
    switch (it.kind) {
        case ItemKind::Rectangle:
        case ItemKind::Oval:
        case ItemKind::Arc: {
            const qreal half = it.outline.isValid() && it.width > 0 ? it.width / 2 : 0;
            s.box = two_corners(it.coords).adjusted(-half, -half, half, half);
            break;
        }
        case ItemKind::Line:
        case ItemKind::Polygon: {
            const bool stroked = it.kind == ItemKind::Line || it.outline.isValid();
            const qreal half = stroked && it.width > 0 ? it.width / 2 : 0;
            s.box = points_box(it.coords).adjusted(-half, -half, half, half);
            margin += half;  // caps and mitred joins reach past the points
            break;
        }
        case ItemKind::Text: {
            FontInfo& info = font_info_(it.font);
            const QFontMetricsF& fm = info.metrics;
            QStringList lines;
            const QStringList paras = it.text.split(u'\n');
            for (const QString& p : paras) {
                if (it.text_width > 0)
                    wrap_paragraph_(p, it.text_width, info, lines);
                else
                    lines.append(p);
            }
            qreal w = 0;
            std::vector<qreal> widths;
            widths.reserve(std::size_t(lines.size()));
            for (const QString& l : std::as_const(lines)) {
                widths.push_back(advance_(info, l));
                w = std::max(w, widths.back());
            }
            s.ascent = fm.ascent();
            s.line_spacing = fm.lineSpacing();
            const qreal h = fm.height() + (lines.size() - 1) * s.line_spacing;
            for (int i = 0; i < lines.size(); ++i) {
                qreal x = 0;
                if (it.justify == Justify::Center)
                    x = (w - widths[std::size_t(i)]) / 2;
                else if (it.justify == Justify::Right)
                    x = w - widths[std::size_t(i)];
                s.lines.push_back({lines.at(i), x});
            }
            const QPointF tl = it.coords.at(0) + anchor_offset(it.anchor, {w, h});
            s.box = QRectF(tl, QSizeF(w, h));
            margin = 2 + fm.height() / 4;  // glyphs overhang their advance (italics, accents)
            break;
        }
        case ItemKind::Image: {
            const QSizeF size = it.image.isNull() ? QSizeF() : it.image.deviceIndependentSize();
            s.box = QRectF(it.coords.at(0) + anchor_offset(it.anchor, size), size);
            break;
        }
    }
    s.paint_box = s.box.adjusted(-margin, -margin, margin, margin);
}

// --------------------------------------------------------------------------
// Finding

Canvas::Slot* Canvas::slot_(ItemId id)
{
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &slots_[it->second];
}

const Canvas::Slot* Canvas::slot_(ItemId id) const
{
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &slots_[it->second];
}

std::vector<ItemId> Canvas::ids_of_(const TagOrId& target) const
{
    std::vector<ItemId> ids;
    if (target.is_id()) {
        if (index_.count(target.id()))
            ids.push_back(target.id());
        return ids;
    }
    if (target.tag() == u"all") {
        ids.reserve(std::size_t(live_count_));
        for (const Slot& s : slots_)
            if (s.item.id)
                ids.push_back(s.item.id);
        return ids;
    }
    auto found = tag_index_.constFind(target.tag());
    if (found == tag_index_.constEnd())
        return ids;
    ids.assign(found->cbegin(), found->cend());
    std::sort(ids.begin(), ids.end(), [this](ItemId a, ItemId b) { return index_.at(a) < index_.at(b); });
    return ids;
}

std::vector<ItemId> Canvas::find_withtag(const TagOrId& target) const
{
    return ids_of_(target);
}

std::vector<ItemId> Canvas::find_overlapping(const QRectF& area) const
{
    std::vector<ItemId> ids;
    const QRectF a = area.normalized();
    for (const Slot& s : slots_)
        if (s.item.id && (s.box.intersects(a) || a.contains(s.box.topLeft())))
            ids.push_back(s.item.id);
    return ids;
}

const CanvasItem* Canvas::item(ItemId id) const
{
    const Slot* s = slot_(id);
    return s ? &s->item : nullptr;
}

QStringList Canvas::gettags(ItemId id) const
{
    const Slot* s = slot_(id);
    return s ? s->item.tags : QStringList();
}

QRectF Canvas::bbox(const TagOrId& target) const
{
    const auto ids = ids_of_(target);
    if (ids.empty())
        return {};
    QRectF r = slot_(ids.front())->box;
    for (ItemId id : ids) {
        const QRectF& b = slot_(id)->box;
        r.setCoords(std::min(r.left(), b.left()), std::min(r.top(), b.top()), std::max(r.right(), b.right()),
                    std::max(r.bottom(), b.bottom()));
    }
    return r;
}

QList<QPointF> Canvas::coords(const TagOrId& target) const
{
    const auto ids = ids_of_(target);
    return ids.empty() ? QList<QPointF>() : slot_(ids.front())->item.coords;
}

void Canvas::set_coords(const TagOrId& target, const QList<QPointF>& points)
{
    const auto ids = ids_of_(target);
    if (ids.empty())
        return;
    Slot& s = *slot_(ids.front());
    check_coords(s.item.kind, points);
    mark_dirty_(s.paint_box);
    s.item.coords = points;
    layout_(s);
    mark_dirty_(s.paint_box);
}

// --------------------------------------------------------------------------
// Deleting. A deleted item leaves a hole in the display list; holes are
// swept out once they outnumber the items, so deleting stays O(1) amortised.

void Canvas::erase_(ItemId id)
{
    auto found = index_.find(id);
    if (found == index_.end())
        return;
    Slot& s = slots_[found->second];
    for (const QString& t : std::as_const(s.item.tags)) {
        auto tagged = tag_index_.find(t);
        if (tagged != tag_index_.end()) {
            tagged->remove(id);
            if (tagged->isEmpty())
                tag_index_.erase(tagged);
        }
    }
    mark_dirty_(s.paint_box);
    s = Slot{};  // id 0: a hole; frees the text, image and points at once
    index_.erase(found);
    --live_count_;
    const std::size_t holes = slots_.size() - std::size_t(live_count_);
    if (holes > 64 && holes > std::size_t(live_count_))
        compact_();
}

void Canvas::compact_()
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].item.id)
            continue;
        if (out != i)
            slots_[out] = std::move(slots_[i]);
        index_[slots_[out].item.id] = out;
        ++out;
    }
    slots_.resize(out);
}

void Canvas::delete_item(ItemId id)
{
    erase_(id);
}

void Canvas::delete_tag(const QString& tag)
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

void Canvas::delete_all()
{
    if (live_count_ == 0 && slots_.empty())
        return;
    QRectF gone;
    for (const Slot& s : slots_)
        if (s.item.id)
            gone = gone.isNull() ? s.paint_box : gone.united(s.paint_box);
    mark_dirty_(gone);
    slots_.clear();
    index_.clear();
    tag_index_.clear();
    live_count_ = 0;
}

}  // namespace clavora
