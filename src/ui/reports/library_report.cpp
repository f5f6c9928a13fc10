/*
 * Paints a progress report onto A4 pages of a PDF held in memory, then hands the finished bytes to
 * save_report_file. write_library_pdf sets up the writer and painter, and lay_out_report sends the
 * blocks through Flow in reading order. Flow keeps one cursor, y_, which each drawn block moves
 * down; need() opens a new page when a block would cross the bottom. Measurements are in device
 * units, so lengths go through pt() or cm() and fonts are bound to the writer before they are
 * measured or drawn.
 */
#include "ui/reports/library_report.h"

#include "core/durations.h"
#include "core/i18n.h"
#include "core/reports/report_file.h"
#include "ui/widgets/palette.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <iostream>
#include <numeric>
#include <stdexcept>

namespace clavora {

namespace {

// Device units per inch of the PDF; the layout below speaks points and cm.
constexpr int RESOLUTION = 1200;

// At 1200 units per inch, pt(6) is 6 * 1200 / 72 = 100 units.
double pt(double points)
{
    return points * RESOLUTION / 72.0;
}

// One centimetre is about 472.4 units, so a 15 cm chart is about 7087 units wide.
double cm(double centimetres)
{
    return centimetres * RESOLUTION / 2.54;
}

// These are looked up once, when the program loads, and keep their values for the whole run.
const QColor GREEN = to_qcolor("accent");
const QColor BLUE = to_qcolor("accent2");
const QColor DARK = to_qcolor("bg");
const QColor GRAY = to_qcolor("text_dim");
const QColor HEADING = to_qcolor("surface2");
const QColor TINT = to_qcolor("report_row_tint");
const QColor GRID = to_qcolor("report_rule");

// Helvetica, or the faces that share its metrics where it is not installed.
QFont face(double points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The font size is in points while the two spaces are in device units, so callers wrap the spaces
// in pt(). Both spaces are added to the cursor even at the top of a page.
struct ParagraphStyle {
    QFont font;
    QColor color;
    double space_before = 0;  // device units
    double space_after = 0;
};

// draw_row indexes align by column without a check, so it needs an entry for each width given to
// table(). body_bgs must not be empty when there are body rows, since the row number is taken
// modulo its size. pad_v is in device units and applies both above and below the text.
struct TableStyle {
    QFont header_font;
    QColor header_fg;
    QFont body_font;
    std::vector<Qt::Alignment> align;  // one per column
    std::vector<QColor> body_bgs;      // alternating, from the first body row
    double pad_v = 0;
};

// Blocks laid out from the top of the text area down, onto new pages as needed.
class Flow {
public:
    // The size is read once here, so the writer's resolution and page layout must be set
    // beforehand. With A4 and 2 cm margins the text area is 17 by 25.7 cm, about 8031 by 12142
    // units.
    Flow(QPdfWriter& writer, QPainter& painter)
        : writer_(writer), painter_(painter), width_(writer.width()), height_(writer.height())
    {
    }

    double width() const { return width_; }
    // Moves the cursor without a page check; it may pass the bottom, and the next need() then
    // starts a new page.
    void space(double h) { y_ += h; }

    // Starts a new page unless `h` fits below the current position.
    void need(double h)
    {
        // The y_ > 0 test keeps a block taller than a page from leaving a blank page before it: on
        // a fresh page it is drawn at the top whatever its height. A block that fits exactly stays
        // on the current page.
        if (y_ > 0 && y_ + h > height_) {
            if (!writer_.newPage())
                throw std::runtime_error("cannot start a new page");
            y_ = 0;
        }
    }

    // Height of a paragraph of `text` in `style`, with its spaces.
    double paragraph_height(const QString& text, const ParagraphStyle& style)
    {
        // Passing the writer as paint device makes the layout measure at 1200 units per inch
        // instead of the screen's resolution. The text is measured in the style's own face,
        // without the bold prefix that paragraph() can add.
        QTextLayout layout(text, style.font, &writer_);
        return style.space_before + lay_out(layout) + style.space_after;
    }

    // A wrapped paragraph; the first `bold` characters in the bold face.
    // `keep` is the height of what must follow it on the same page.
    void paragraph(const QString& text, const ParagraphStyle& style, qsizetype bold = 0, double keep = 0)
    {
        QTextLayout layout(text, style.font, &writer_);
        QTextCharFormat colour;
        colour.setForeground(style.color);
        // The colour range spans the whole text. The bold range is added over its start and is
        // copied from the colour format, so the bold characters keep the same colour.
        QList<QTextLayout::FormatRange> formats{{0, int(text.size()), colour}};
        if (bold > 0) {
            QTextCharFormat strong = colour;
            strong.setFontWeight(QFont::Bold);
            formats.append({0, int(bold), strong});
        }
        // Formats go in before the lines are laid out, because bold characters are wider and can
        // change where the text wraps.
        layout.setFormats(formats);
        const double h = lay_out(layout);
        // The height must be known before the page is chosen, and the page before y_ is used to
        // draw. space_after is not counted, so a paragraph may end flush with the bottom of the
        // page.
        need(style.space_before + h + keep);
        y_ += style.space_before;
        layout.draw(&painter_, QPointF(0, y_));
        y_ += h + style.space_after;
    }

    void rule(double thickness, const QColor& color, double space_after)
    {
        need(thickness);
        painter_.fillRect(QRectF(0, y_, width_, thickness), color);
        y_ += thickness + space_after;
    }

    // An unreadable file is logged and takes no space, and the report goes on without it. The
    // picture is stretched to w by h, so the caller must keep its proportions: 15 by 6 cm matches
    // the 500 by 200 charts made by pdf_library.
    void image(const QString& path, double w, double h)
    {
        const QImage picture(path);
        if (picture.isNull()) {
            std::cout << "[PDF] image error: cannot read " << path.toStdString() << std::endl;
            return;
        }
        need(h);
        painter_.drawImage(QRectF((width_ - w) / 2, y_, w, h), picture);
        y_ += h;
    }

    // A row holds a single line of text. The font must already come from font_for, otherwise its
    // height would not be in the writer's units.
    static double row_height(const QFont& font, const TableStyle& style)
    {
        return QFontMetricsF(font).height() + 2 * style.pad_v;
    }

    // The taller of a header row and a body row, for callers that reserve room for a table before
    // drawing it.
    double table_row_height(const TableStyle& style) const
    {
        return std::max(row_height(font_for(style.header_font), style), row_height(font_for(style.body_font), style));
    }

    // A grid table centred in the text area; its header row starts every page
    // the table runs onto.
    void table(const std::vector<double>& widths, const QStringList& header, const std::vector<QStringList>& rows,
               const TableStyle& style)
    {
        const double header_h = row_height(font_for(style.header_font), style);
        const double body_h = row_height(font_for(style.body_font), style);
        // Reserves the header together with the first body row, so a header is not left alone at
        // the foot of a page.
        need(header_h + (rows.empty() ? 0 : body_h));
        draw_row(widths, header, style.header_font, style.header_fg, DARK, style, header_h);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The header has already moved y_ above zero, so once a row does not fit, the need()
            // call, which asks for even more height, does start a new page. The header is then
            // repeated before the row.
            if (y_ + body_h > height_) {
                need(body_h + header_h);
                draw_row(widths, header, style.header_font, style.header_fg, DARK, style, header_h);
            }
            // The index counts rows over the whole table, so the alternation carries on across a
            // page break instead of restarting.
            const QColor bg = style.body_bgs[i % style.body_bgs.size()];
            draw_row(widths, rows[i], style.body_font, Qt::black, bg, style, body_h);
        }
    }

private:
    // Rebinds a font to the writer, so that its point size is converted at 1200 units per inch.
    // With the screen's resolution the text would come out far too small on the page.
    QFont font_for(const QFont& font) const { return QFont(font, &writer_); }

    // Wraps the text to the full width and returns the total height. Lines are positioned from
    // zero, so the caller picks the place when drawing. A word is broken inside only when it does
    // not fit on a line by itself.
    double lay_out(QTextLayout& layout) const
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        double h = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the height is read, since setting it is what fills
            // the line with text.
            line.setLineWidth(width_);
            line.setPosition(QPointF(0, h));
            h += line.height();
        }
        layout.endLayout();
        return h;
    }

    // Draws one row at the cursor and moves below it, without a page check: table() calls need()
    // first. The row is centred by its total width: the summary's four 4 cm columns leave 0.5 cm
    // on each side of the 17 cm area, while the history's columns add up to exactly 17 cm.
    void draw_row(const std::vector<double>& widths, const QStringList& cells, const QFont& font, const QColor& fg,
                  const QColor& bg, const TableStyle& style, double h)
    {
        const QFont device_font = font_for(font);
        const QFontMetricsF metrics(device_font);
        const double pad_h = pt(6);
        double x = (width_ - std::accumulate(widths.begin(), widths.end(), 0.0)) / 2;
        // The painter gets the same device font that the metrics use, so text shortened to the
        // cell's width also fits when drawn.
        painter_.setFont(device_font);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const QRectF cell(x, y_, widths[c], h);
            painter_.fillRect(cell, bg);
            painter_.setPen(fg);
            const QRectF inner = cell.adjusted(pad_h, style.pad_v, -pad_h, -style.pad_v);
            // A row with fewer cells than columns gets empty cells, and surplus cells are ignored.
            // Text too long for the inner width ends in an ellipsis instead of running into the
            // next column.
            const QString text = metrics.elidedText(c < std::size_t(cells.size()) ? cells[qsizetype(c)] : QString(),
                                                    Qt::ElideRight, inner.width());
            painter_.drawText(inner, int(style.align[c] | Qt::AlignVCenter), text);
            // The painter has one pen for both text and border, so it is set again for each. The
            // border comes after the fill, which would otherwise cover its inner half.
            painter_.setPen(QPen(GRID, pt(0.5)));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRect(cell);
            x += widths[c];
        }
        y_ += h;
    }

    // Flow holds references only; the writer and painter must outlive it.
    QPdfWriter& writer_;
    QPainter& painter_;
    double width_;
    double height_;
    // Top of the next block, measured from the top of the text area. Zero means the page is still
    // empty, which need() relies on.
    double y_ = 0;
};

QString date_text(const QDateTime& when)
{
    // The quotes make the "a" literal; unquoted, Qt would read it as an am/pm marker. Example:
    // 05/03/2024 a 14:07.
    return when.toString(QStringLiteral("dd/MM/yyyy 'a' HH:mm"));
}

// Order matters here, as each call draws at the point where the previous one stopped. The chart
// and history sections are left out when there are no sessions; the summary and footer are printed
// in either case.
void lay_out_report(Flow& flow, const ReportData& data, const ReportCharts& charts)
{
    const ParagraphStyle h1{face(22, true), GREEN, 0, pt(6)};
    const ParagraphStyle h2{face(14, true), HEADING, pt(12), pt(6)};
    const ParagraphStyle bod{face(10), Qt::black, 0, pt(4)};
    const ParagraphStyle dim{face(9), GRAY, 0, 0};

    flow.paragraph(QStringLiteral("Clavora — ") + _("Rapport de progression"), h1);
    // Without a name the date stands alone in the dim style. Otherwise the name's length is passed
    // as the bold count, so the name is bold and the date after it is not.
    if (data.person_name.isEmpty())
        flow.paragraph(date_text(data.generated_at), dim);
    else
        flow.paragraph(data.person_name + QStringLiteral("  —  ") + date_text(data.generated_at), bod,
                       data.person_name.size());
    flow.space(pt(1));
    flow.rule(pt(2), GREEN, pt(10));

    const GlobalStats& s = data.stats;
    TableStyle summary;
    summary.header_font = face(11, true);
    summary.header_fg = GREEN;
    summary.body_font = face(11);
    summary.align.assign(4, Qt::AlignHCenter);
    summary.body_bgs = {TINT};
    summary.pad_v = pt(7);
    // Two row heights stand for the header and the single body row, which keeps the heading from
    // being parted from its table.
    flow.paragraph(_("Résumé global"), h2, 0, 2 * flow.table_row_height(summary));
    flow.table(std::vector<double>(4, cm(4)), {_("Sessions"), _("Meilleur CPM"), _("Précision moy."), _("Temps total")},
               {{QString::number(s.sessions), QString::number(s.best_cpm), report_percent(s.avg_accuracy),
                 fmt_dur(s.total_seconds)}},
               summary);
    flow.space(cm(0.4));

    if (!data.sessions.empty()) {
        // With a chart to come, the heading reserves the 6 cm of the first picture; without one
        // there is nothing to hold it to.
        const bool any_chart = charts.speed || charts.accuracy;
        flow.paragraph(_("Graphiques de progression"), h2, 0, any_chart ? cm(6) : 0);
        if (data.sessions.size() < 2) {
            // A chart needs two points: say so rather than leave the heading alone.
            flow.paragraph(_("Pas assez de données pour les graphiques"), dim);
            flow.space(cm(0.4));
        }
        if (charts.speed) {
            flow.image(*charts.speed, cm(15), cm(6));
            flow.space(cm(0.3));
        }
        if (charts.accuracy) {
            flow.image(*charts.accuracy, cm(15), cm(6));
            flow.space(cm(0.4));
        }

        TableStyle history;
        history.header_font = face(9, true);
        history.header_fg = BLUE;
        history.body_font = face(9);
        history.align = {Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignHCenter,
                         Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter};
        history.body_bgs = {TINT, Qt::white};
        history.pad_v = pt(5);
        std::vector<QStringList> rows;
        // The lesson name is cut to 22 characters here, and draw_row may shorten it further if it
        // is still wider than its column.
        for (const ChartRow& row : newest_sessions(data, LIBRARY_HISTORY_ROWS))
            rows.push_back({row.date, row.lesson_name.left(22), QString::number(row.cpm), report_percent(row.accuracy),
                            fmt_dur(row.duration_seconds), error_mode_word(row.error_mode)});
        flow.paragraph(_("Historique des sessions"), h2, 0, 2 * flow.table_row_height(history));
        flow.table({cm(3.5), cm(4.5), cm(2), cm(2.5), cm(2), cm(2.5)},
                   {_("Date"), _("Leçon"), QStringLiteral("CPM"), _("Précision"), _("Durée"), _("Mode")}, rows,
                   history);
    }

    const QString footer = _("Généré par Clavora — logiciel libre d'apprentissage de la frappe");
    const double footer_h = pt(1) + pt(1) + flow.paragraph_height(footer, dim);
    // This gap may carry the cursor past the bottom. need() then starts a new page, where the
    // footer begins at the top without the gap.
    flow.space(cm(0.6));
    flow.need(footer_h);
    flow.space(pt(1));
    flow.rule(pt(1), GRAY, pt(1));
    flow.paragraph(footer, dim);
}

}  // namespace

void write_library_pdf(const QString& path, const ReportData& data, const ReportCharts& charts)
{
    // The document is made in memory and written in one go: QPdfWriter does
    // not see a short write to a file (a disk that fills up), and the whole
    // report is a few hundred kilobytes.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and the writer while the buffer they write to still
        // exists, and before its bytes are read.
        QPdfWriter writer(&buffer);
        // Resolution and layout come before Flow is built, because Flow reads the page size once
        // in its constructor.
        writer.setResolution(RESOLUTION);
        if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                              QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter)))
            throw std::runtime_error("the A4 page layout was refused");
        writer.setTitle(QStringLiteral("Clavora — ") + _("Rapport de progression"));
        writer.setCreator(QStringLiteral("Clavora"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("QPainter cannot paint on the PDF writer");
        Flow flow(writer, painter);
        lay_out_report(flow, data, charts);
        // Ending the painter completes the document, so a failure here must stop the function
        // before the bytes are saved.
        if (!painter.end())
            throw std::runtime_error("the PDF document could not be finished");
    }
    // The target path is first used here; an exception during layout leaves whatever was there
    // untouched.
    save_report_file(path, buffer.data());
}

}  // namespace clavora
