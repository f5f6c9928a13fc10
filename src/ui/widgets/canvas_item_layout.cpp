// Laying items out: the box each one covers and the lines of a text.

#include "ui/widgets/canvas_item_layout.h"
#include "ui/widgets/canvas_error.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace clavora {

namespace {

// Offset from the anchor point to the top-left corner of a box of `size`.
QPointF anchor_offset(Anchor a, QSizeF size)
{
    // Where the anchor lies across and down the box, in the order of Anchor.
    static constexpr QPointF FRACTIONS[] = {{0.5, 0}, {1, 0},   {1, 0.5}, {1, 1},    {0.5, 1},
                                            {0, 1},   {0, 0.5}, {0, 0},   {0.5, 0.5}};
    // Fails the build when an Anchor is added without a row here, provided Center stays last in
    // the enum.
    static_assert(std::size(FRACTIONS) == std::size_t(Anchor::Center) + 1);
    const auto i = std::size_t(a);
    // A value outside the enum, possible through a cast, falls back to the centre instead of
    // reading past the table.
    const QPointF f = i < std::size(FRACTIONS) ? FRACTIONS[i] : QPointF(0.5, 0.5);
    // The offset is negative because the box extends up and left of its anchor: SE on a 40 x 20
    // box gives (-40, -20), NW gives (0, 0).
    return {-size.width() * f.x(), -size.height() * f.y()};
}

// The corners may come in any order, so (50, 30) and (10, 10) give the same box as the reverse.
// Needs two points, which check_item_coords has ensured.
QRectF two_corners(const QList<QPointF>& c)
{
    return QRectF(c.at(0), c.at(1)).normalized();
}

// Smallest box around the points, which must not be empty since the first one seeds the extremes.
// A horizontal line gives a box of height 0 until the caller adds the stroke.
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

// Texts and images stand at one point; the other kinds need two (lines and
// polygons at least two).
std::size_t needed_points(ItemKind k)
{
    return k == ItemKind::Text || k == ItemKind::Image ? 1 : 2;
}

}  // namespace

// Throws before anything is stored, so the layout and painting code can use at(0), at(1) and
// first() without checking again. Three points suit a line or polygon but are refused for a
// rectangle, which takes exactly two.
void check_item_coords(ItemKind k, const QList<QPointF>& pts)
{
    const bool exact = k != ItemKind::Line && k != ItemKind::Polygon;
    const auto n = std::size_t(pts.size());
    if (exact ? n != needed_points(k) : n < needed_points(k))
        reject_canvas_call(QStringLiteral("wrong number of coordinates (%1 points)").arg(pts.size()));
    for (const QPointF& p : pts)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            reject_canvas_call(QStringLiteral("a coordinate is not a finite number"));
}

// The reference points into the cache, and a later call may insert or clear entries, so use it up
// before asking for another font.
TextMeasure::FontInfo& TextMeasure::font_info(const QFont& font)
{
    auto it = cache_.find(font);
    if (it == cache_.end()) {
        // A full cache is dropped whole, advances included. That costs only new measuring and
        // keeps the memory bounded.
        if (cache_.size() >= 64)
            cache_.clear();
        it = cache_.insert(font, FontInfo{QFontMetricsF(font), {}});
    }
    return it.value();
}

// Gives the width of a text in one font. Only texts of one or two UTF-16 units are cached, which
// covers the single characters wrap_paragraph asks for; longer ones are measured each time.
qreal TextMeasure::advance(FontInfo& info, const QString& text)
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

// Adds the characters up one by one and starts a new line when the next would pass the width. With
// 10 px characters and width 45, "ab cd" overflows at "d": "ab" is output, "c" is carried over as
// 10 px, and "cd" becomes the last line.
void TextMeasure::wrap_paragraph(const QString& para, qreal width, FontInfo& info, QStringList& out)
{
    const QFontMetricsF& fm = info.metrics;
    qsizetype start = 0;
    qsizetype last_space = -1;
    qreal w = 0;
    for (qsizetype i = 0; i < para.size();) {
        // A surrogate pair is one character in two units; taking both together keeps a break from
        // splitting it.
        const qsizetype len = para.at(i).isHighSurrogate() && i + 1 < para.size() ? 2 : 1;
        const qreal cw = advance(info, para.mid(i, len));
        if (para.at(i) == u' ') {  // spaces hang past the margin, a line breaks after them
            last_space = i;
            w += cw;
            i += len;
            continue;
        }
        // The i > start test puts at least one character on a line, so a width narrower than a
        // glyph gives no empty lines here.
        if (w + cw > width && i > start) {
            // The space at the break is dropped, and the part of the word already passed is
            // measured again as the start of the new line.
            if (last_space >= start) {
                out.append(para.mid(start, last_space - start));
                start = last_space + 1;
                w = fm.horizontalAdvance(para.mid(start, i - start));
            } else {
                // No space on this line, so the word itself is cut before the current character:
                // "abcd" at 10 px each and width 25 gives "ab" and "cd".
                out.append(para.mid(start, i - start));
                start = i;
                w = 0;
            }
            last_space = -1;
        }
        w += cw;
        i += len;
    }
    // Runs for an empty paragraph too, so a blank line in the text keeps its place.
    out.append(para.mid(start));
}

void lay_out_item(const CanvasItem& it, TextMeasure& measure, ItemLayout& s)
{
    // The layout object is reused when an item changes, so lines from the previous layout have to
    // go.
    s.lines.clear();
    qreal margin = 1.5;  // antialiasing spill
    switch (it.kind) {
        case ItemKind::Rectangle:
        case ItemKind::Oval:
        case ItemKind::Arc: {
            // An outline that is not drawn takes no room. Corners (10, 10) and (50, 30) with a 2
            // px outline give a box from (9, 9) to (51, 31). An arc gets the box of its whole
            // oval, whatever its extent.
            const qreal half = it.outline.isValid() && it.width > 0 ? it.width / 2 : 0;
            s.box = two_corners(it.coords).adjusted(-half, -half, half, half);
            break;
        }
        case ItemKind::Line:
        case ItemKind::Polygon: {
            // A line is stroked with its fill colour, so its width counts without an outline; a
            // polygon's counts only when it has one.
            const bool stroked = it.kind == ItemKind::Line || it.outline.isValid();
            const qreal half = stroked && it.width > 0 ? it.width / 2 : 0;
            s.box = points_box(it.coords).adjusted(-half, -half, half, half);
            margin += half;  // caps and mitred joins reach past the points
            break;
        }
        case ItemKind::Text: {
            TextMeasure::FontInfo& info = measure.font_info(it.font);
            const QFontMetricsF& fm = info.metrics;
            QStringList lines;
            // An empty text still splits into one empty line, so it has the height of one line and
            // width 0.
            const QStringList paras = it.text.split(u'\n');
            for (const QString& p : paras) {
                if (it.text_width > 0)
                    measure.wrap_paragraph(p, it.text_width, info, lines);
                else
                    lines.append(p);
            }
            qreal w = 0;
            std::vector<qreal> widths;
            widths.reserve(std::size_t(lines.size()));
            for (const QString& l : std::as_const(lines)) {
                widths.push_back(measure.advance(info, l));
                w = std::max(w, widths.back());
            }
            s.ascent = fm.ascent();
            s.line_spacing = fm.lineSpacing();
            // Spacing applies between lines only: three lines of height 16 and spacing 18 make 16
            // + 2 * 18 = 52.
            const qreal h = fm.height() + (lines.size() - 1) * s.line_spacing;
            for (int i = 0; i < lines.size(); ++i) {
                qreal x = 0;
                // Each line shifts within the widest one: a 60 px line in a 100 px text starts at
                // 20 when centred and at 40 when right-justified.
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
            // The device-independent size makes a high-density pixmap take its logical size on the
            // canvas. A null image gets an empty box at its point.
            const QSizeF size = it.image.isNull() ? QSizeF() : it.image.deviceIndependentSize();
            s.box = QRectF(it.coords.at(0) + anchor_offset(it.anchor, size), size);
            break;
        }
    }
    s.paint_box = s.box.adjusted(-margin, -margin, margin, margin);
}

}  // namespace clavora
