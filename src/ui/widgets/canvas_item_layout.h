#pragma once
// Where a canvas item lies: its box as Tk's bbox gives it (outline widths
// included, a text from its font metrics: advance width x line spacing), the
// box grown for antialiasing and glyph overhang that a repaint must cover, and
// the lines a text is broken into.

#include "ui/widgets/canvas_item.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace clavora {

// One line of a text item, laid out once when the text, font or width changes.
struct TextLine {
    QString text;
    qreal x = 0;  // offset from the box's left edge (justification)
};

struct ItemLayout {
    QRectF box;        // Tk bbox, canvas coordinates
    QRectF paint_box;  // box grown for antialiasing and glyph overhang
    std::vector<TextLine> lines;
    qreal ascent = 0;
    qreal line_spacing = 0;
};

// Measures texts for layout. It keeps each font's metrics and the advances of
// the short texts measured in it: the exercise text is drawn one character per
// item, so the same few advances are asked for again and again.
class TextMeasure {
public:
    struct FontInfo {
        QFontMetricsF metrics;
        QHash<QString, qreal> advances;
    };
    FontInfo& font_info(const QFont& font);
    qreal advance(FontInfo& info, const QString& text);
    // Greedy wrapping at spaces; a word wider than the line is broken where it must.
    void wrap_paragraph(const QString& para, qreal width, FontInfo& info, QStringList& out);

private:
    QHash<QFont, FontInfo> cache_;
};

// Refuses (std::invalid_argument) points that do not fit an item's kind: the
// wrong number of them, or a coordinate that is not a finite number.
void check_item_coords(ItemKind kind, const QList<QPointF>& points);

// Lays `item` out into `out`.
void lay_out_item(const CanvasItem& item, TextMeasure& measure, ItemLayout& out);

}  // namespace clavora
