// Drawing one canvas item with a painter already placed in canvas coordinates.

#include "ui/widgets/canvas_item_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace clavora {

namespace {

// A pen for strokes; dash lengths are pixels, Qt counts them in line widths.
QPen make_pen(const QColor& colour, qreal width, const QList<qreal>& dash, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    // Also the pen for undashed strokes. The width must be above 0, because dash lengths are
    // divided by it below; the callers skip the stroke otherwise.
    QPen pen(colour, width, Qt::SolidLine, cap, join);
    if (!dash.isEmpty()) {
        QList<qreal> pattern;
        // Qt expects dashes and gaps in pairs, so an odd list is run through twice: {6, 2, 1}
        // becomes 6, 2, 1, 6, 2, 1.
        const int n = dash.size() % 2 ? dash.size() * 2 : dash.size();  // an odd list repeats
        pattern.reserve(n);
        // Dividing by the width keeps the pixel lengths: {8, 4} on a 2 px line becomes {4, 2} line
        // widths, still 8 px drawn and 4 px blank.
        for (int i = 0; i < n; ++i)
            pattern.append(dash.at(i % dash.size()) / width);
        pen.setDashPattern(pattern);
    }
    return pen;
}

// True for the whole odd widths 1, 3, 5 and so on. A fractional width such as 1.5 is not odd, so
// it gets no half-pixel shift.
bool odd_width(qreal w)
{
    return std::fmod(w, 2.0) == 1.0;
}

// Tk's smoothing: a quadratic spline through the midpoints of the segments.
QPainterPath smooth_path(const QList<QPointF>& p, bool closed)
{
    QPainterPath path;
    const int n = p.size();
    // The closed curve starts halfway between the last and first points, and each point only pulls
    // the curve towards it. The index wraps round with % n, so the last segment ends where the
    // curve began.
    if (closed) {
        path.moveTo((p.at(n - 1) + p.at(0)) / 2);
        for (int i = 0; i < n; ++i)
            path.quadTo(p.at(i), (p.at(i) + p.at((i + 1) % n)) / 2);
        path.closeSubpath();
        return path;
    }
    path.moveTo(p.at(0));
    if (n == 2) {
        path.lineTo(p.at(1));
        return path;
    }
    // The open curve keeps its end points. With points P0 to P3 it runs from P0 to the middle of
    // P1 and P2, pulled by P1, then on to P3, pulled by P2.
    for (int i = 1; i <= n - 2; ++i)
        path.quadTo(p.at(i), i == n - 2 ? p.at(n - 1) : (p.at(i) + p.at(i + 1)) / 2);
    return path;
}

}  // namespace

// Expects a layout made from the item as it is now: texts and images are placed from it, while the
// other kinds are drawn from their coordinates. Each stroked or filled kind sets both pen and
// brush, so nothing carries over from the item before.
void paint_canvas_item(QPainter& p, const CanvasItem& it, const ItemLayout& s)
{
    switch (it.kind) {
        case ItemKind::Text: {
            if (!it.fill.isValid())
                return;
            p.setFont(it.font);
            p.setPen(it.fill);
            // Whole-pixel baselines keep the glyphs crisp.
            const qreal top = std::round(s.box.top() + s.ascent);
            // The line step is rounded as well, so baselines stay on whole pixels: a first
            // baseline of 21.7 and a spacing of 14.6 draw at 22, 37, 52. Empty lines are skipped
            // but still take their step.
            for (std::size_t i = 0; i < s.lines.size(); ++i)
                if (!s.lines[i].text.isEmpty())
                    p.drawText(QPointF(s.box.left() + s.lines[i].x, top + qreal(i) * std::round(s.line_spacing)),
                               s.lines[i].text);
            return;
        }
        case ItemKind::Image:
            if (!it.image.isNull())
                p.drawPixmap(s.box.topLeft().toPoint(), it.image);
            return;
        case ItemKind::Line: {
            if (!it.fill.isValid() || it.width <= 0)
                return;
            p.setPen(make_pen(it.fill, it.width, it.dash, it.capstyle, it.joinstyle));
            p.setBrush(Qt::NoBrush);
            // An odd width on whole coordinates covers whole pixels when shifted by half a pixel.
            const QPointF half = odd_width(it.width) ? QPointF(0.5, 0.5) : QPointF();
            // A copy is shifted, because the item's own coordinates must stay as given. A 1 px
            // line at y = 10 would cover 9.5 to 10.5; shifted, it fills the pixel row from 10 to
            // 11. A 2 px line already covers 9 to 11.
            QList<QPointF> pts = it.coords;
            for (QPointF& pt : pts)
                pt += half;
            if (it.smooth && pts.size() > 2)
                p.drawPath(smooth_path(pts, false));
            else
                p.drawPolyline(pts.constData(), int(pts.size()));
            return;
        }
        case ItemKind::Polygon: {
            const bool stroke = it.outline.isValid() && it.width > 0;
            // With neither outline nor fill there is nothing to draw.
            if (!stroke && !it.fill.isValid())
                return;
            p.setPen(stroke ? make_pen(it.outline, it.width, it.dash, Qt::FlatCap, Qt::RoundJoin) : QPen(Qt::NoPen));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            if (it.smooth && it.coords.size() > 2)
                p.drawPath(smooth_path(it.coords, true));
            else
                p.drawPolygon(it.coords.constData(), int(it.coords.size()));
            return;
        }
        case ItemKind::Rectangle:
        case ItemKind::Oval:
        case ItemKind::Arc: {
            const bool stroke = it.outline.isValid() && it.width > 0;
            // An arc in the Arc style is an open curve, so its fill is ignored even when set.
            const bool fill = it.fill.isValid() && !(it.kind == ItemKind::Arc && it.style == ArcStyle::Arc);
            if (!stroke && !fill)
                return;
            QRectF r = QRectF(it.coords.at(0), it.coords.at(1)).normalized();
            // A 1 px (odd) outline on whole coordinates: drawn on the box's edge pixels.
            if (stroke && odd_width(it.width))
                r.adjust(0.5, 0.5, -0.5, -0.5);
            p.setPen(stroke ? make_pen(it.outline, it.width, it.dash, Qt::FlatCap, Qt::MiterJoin) : QPen(Qt::NoPen));
            p.setBrush(fill ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            if (it.kind == ItemKind::Rectangle) {
                p.drawRect(r);
            } else if (it.kind == ItemKind::Oval) {
                p.drawEllipse(r);
            } else {
                QPainterPath path;
                if (it.style == ArcStyle::Pieslice) {
                    // arcTo joins the current point to the start of the arc with a straight line.
                    // Starting at the centre makes that line the first radius, and closing the
                    // path draws the second.
                    path.moveTo(r.center());
                    path.arcTo(r, it.start, it.extent);
                    path.closeSubpath();
                } else {
                    // Jumps to the start of the arc first, so that arcTo adds no joining line.
                    // Closing the path then draws the chord.
                    path.arcMoveTo(r, it.start);
                    path.arcTo(r, it.start, it.extent);
                    if (it.style == ArcStyle::Chord)
                        path.closeSubpath();
                }
                p.drawPath(path);
            }
            return;
        }
    }
}

}  // namespace clavora
