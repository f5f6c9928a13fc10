/*
 * Builds the progress report as a PDF of one or two pages, put together byte by byte. Text becomes
 * Latin-1 content streams, the JPEG images are embedded as they come, and each object body goes
 * into a vector whose order fixes its object number; assemble then adds the numbering and the
 * offset table. Images are stacked downwards and the history table takes the space left under
 * them. Numbers such as 2 0 R and 6 0 R are written straight into the bodies, so objects cannot be
 * added or moved without changing those references too.
 */
#include "core/reports/minimal_pdf.h"

#include "core/durations.h"
#include "core/i18n.h"
#include "core/number_format.h"
#include "core/reports/report_file.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace clavora {

namespace minimal_pdf {

namespace {

// Advance widths of Helvetica (thousandths of an em) for the WinAnsi codes 32
// to 126 and 160 to 255, which agree with Latin-1; 0 elsewhere.
constexpr std::array<std::uint16_t, 95> WIDTHS_ASCII{
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};
constexpr std::array<std::uint16_t, 96> WIDTHS_LATIN1{
    278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333, 400, 584, 333,  333,
    333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611, 667, 667, 667, 667, 667, 667, 1000, 722,
    667, 667, 667, 667, 278, 278, 278, 278, 722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722,  722,
    722, 667, 667, 611, 556, 556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278,  278,
    556, 556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500};
// The width of '?' (WIDTHS_ASCII at 63 - 32 = 31), which encode_latin1 writes for a code above
// 255. The two must agree, or wrapping would measure another text than the one shown.
constexpr int QUESTION_WIDTH = 556;

int glyph_width(char32_t c)
{
    if (c >= 32 && c <= 126)
        return WIDTHS_ASCII[c - 32];
    if (c >= 160 && c <= 255)
        return WIDTHS_LATIN1[c - 160];
    if (c > 255)
        return QUESTION_WIDTH;
    return 0;  // control characters
}

}  // namespace

// The backslash must be doubled first: done last, it would also double the ones just put before
// the parentheses. An unescaped parenthesis could end the PDF string early or leave it open.
QString esc(const QString& s)
{
    QString out = s;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'(', QStringLiteral("\\("));
    out.replace(u')', QStringLiteral("\\)"));
    return out;
}

// Going through UCS-4 gives one byte per code point: a character stored as a surrogate pair
// becomes one '?', not two. Padding counts in the same unit, so columns keep their character
// count.
QByteArray encode_latin1(const QString& s)
{
    QByteArray out;
    out.reserve(s.size());
    for (char32_t c : s.toUcs4())
        out.append(c <= 0xFF ? char(c) : '?');
    return out;
}

// At size 10, "Hi" is 722 + 222 = 944 units, so 9.44 points.
double helvetica_width(const QString& text, double size)
{
    int units = 0;
    for (char32_t c : text.toUcs4())
        units += glyph_width(c);
    return units * size / 1000.0;
}

// Fills each line greedily, in code points. An empty text gives no line, and text left over after
// max_lines is replaced by dots at the end of the last line.
QStringList wrap_helvetica(const QString& text, double size, double width, int max_lines)
{
    QStringList lines;
    const QList<uint> cps = text.toUcs4();
    QString line;
    qsizetype i = 0;
    auto fits = [&](const QString& s) { return helvetica_width(s, size) <= width; };
    while (i < cps.size() && lines.size() < max_lines) {
        // Take the longest run of characters that fits, then step back to its
        // last space when the break falls inside a word.
        line.clear();
        qsizetype j = i;
        qsizetype last_space = -1;
        while (j < cps.size()) {
            const QString next = line + QString::fromUcs4(reinterpret_cast<const char32_t*>(&cps[j]), 1);
            // The first character is taken even when it alone is too wide; otherwise i would stay
            // put and the remaining lines would all come out empty.
            if (!fits(next) && !line.isEmpty())
                break;
            if (cps[j] == u' ')
                last_space = j;
            line = next;
            ++j;
        }
        // A space at i itself does not count, since cutting there would give an empty line. With
        // no usable space the word is cut where it stops fitting.
        if (j < cps.size() && last_space > i) {
            line = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cps[i]), last_space - i);
            j = last_space + 1;
        }
        lines << line.trimmed();
        i = j;
        // Spaces at the break are dropped so that the next line starts on a word. If only spaces
        // remain, i reaches the end and no dots are added.
        while (i < cps.size() && cps[i] == u' ')
            ++i;
    }
    if (i < cps.size() && !lines.isEmpty()) {
        QString& last = lines.last();
        const QString dots = QStringLiteral("...");
        // The dots are measured with the text, so characters go one at a time until both fit in
        // the width.
        while (!last.isEmpty() && !fits(last + dots))
            last.chop(1);
        last = last.trimmed() + dots;
    }
    return lines;
}

}  // namespace minimal_pdf

namespace {

using namespace minimal_pdf;

// Cutting by code points never splits a surrogate pair.
QString cp_left(const QString& s, qsizetype n)
{
    const QList<uint> cps = s.toUcs4();
    if (cps.size() <= n)
        return s;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), n);
}

qsizetype cp_count(const QString& s)
{
    return s.toUcs4().size();
}

// Pads but never cuts: a longer text keeps its length and pushes the following columns right, so
// history_row shortens its texts first.
QString ljust(const QString& s, qsizetype n)
{
    return s + QString(std::max<qsizetype>(0, n - cp_count(s)), u' ');
}

QString rjust(const QString& s, qsizetype n)
{
    return QString(std::max<qsizetype>(0, n - cp_count(s)), u' ') + s;
}

// A text line shown and followed by a move to the next line.
QString show_line(const QString& text)
{
    // T* moves down by the leading last set with TL, so a TL must come before the line whose gap
    // it governs.
    return u'(' + esc(text) + QStringLiteral(") Tj T*");
}

QString text_block_stream(const ReportData& data)
{
    QStringList lines{QStringLiteral("BT"),
                      QStringLiteral("/F1 15 Tf"),
                      QStringLiteral("%1 %2 Td").arg(MARGIN).arg(TEXT_TOP),
                      QStringLiteral("18 TL"),
                      show_line(QStringLiteral("Clavora -- ") + _("Rapport de progression")),
                      QStringLiteral("/F1 10 Tf"),
                      QStringLiteral("13 TL")};
    // Measured at 10, the font size set just above; changing one without the other would break
    // lines at the wrong place. Each extra name line moves the rest of the block down by 13.
    if (!data.person_name.isEmpty())
        for (const QString& line : wrap_helvetica(data.person_name, 10, IMAGE_W, MAX_NAME_LINES))
            lines << show_line(line);
    lines << show_line(_("Date") + QStringLiteral(" : ")
                       + data.generated_at.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    // The empty entry only leaves a blank line in the stream's source; it does not move the text
    // position.
    lines << QString() << QStringLiteral("/F1 12 Tf") << show_line(_("Résumé global")) << QStringLiteral("/F1 10 Tf")
          << QStringLiteral("13 TL");

    const GlobalStats& s = data.stats;
    const std::array<std::pair<QString, QString>, 4> items{{
        {_("Sessions"), QString::number(s.sessions)},
        {_("Meilleur CPM"), QString::number(s.best_cpm)},
        {_("Précision moy."), report_percent(s.avg_accuracy)},
        {_("Temps total"), fmt_dur(s.total_seconds)},
    }};
    // Labels are padded to the longest translated one. With the labels as written here that is
    // "Précision moy.", 14 characters, so "Sessions" gets 6 spaces.
    qsizetype width = 0;
    for (const auto& item : items)
        width = std::max(width, cp_count(item.first));
    for (const auto& [label, value] : items)
        lines << show_line(QStringLiteral("  ") + ljust(label, width) + QStringLiteral(" : ") + value);
    // The charts need two sessions; without them the report says why none shows.
    if (data.sessions.size() < 2)
        lines << QString() << show_line(_("Pas assez de données pour les graphiques"));
    lines << QStringLiteral("ET");
    return lines.join(u'\n');
}

// Column widths must match history_row: both add up to 80 characters when nothing overflows, and
// the cut at 90 limits a line whose translated labels or figures are longer.
QString history_header()
{
    return cp_left(QStringLiteral("  ") + ljust(_("Date"), 18) + u' ' + ljust(_("Leçon"), 22) + u' '
                       + rjust(QStringLiteral("CPM"), 5) + u' ' + rjust(_("Précision"), 10) + u' '
                       + rjust(_("Durée"), 8) + QStringLiteral("  ") + cp_left(_("Mode"), 9),
                   90);
}

QString history_row(const ChartRow& row)
{
    // The name is cut at 20 in a column of 22, which leaves a gap before the figures. The accuracy
    // takes 9 characters plus the percent sign, the 10 of its header.
    return cp_left(QStringLiteral("  ") + ljust(cp_left(row.date, 18), 18) + u' '
                       + ljust(cp_left(row.lesson_name, 20), 22) + u' ' + rjust(QString::number(row.cpm), 5) + u' '
                       + rjust(format_one_decimal(row.accuracy), 9) + u'%' + u' '
                       + rjust(fmt_dur(row.duration_seconds), 8) + QStringLiteral("  ")
                       + cp_left(error_mode_word(row.error_mode), 9),
                   90);
}

// The long dash is not in Latin-1 and would be printed as '?'.
QString footer_text()
{
    return _("Généré par Clavora — logiciel libre d'apprentissage de la frappe")
        .replace(QChar(0x2014), QStringLiteral("--"));
}

// One page's part of the history table: its title and header at `top`, the
// given rows, and the footer when `with_footer`.
QString table_stream(int top, const std::vector<ChartRow>& rows, std::size_t from, std::size_t to, bool with_footer)
{
    // The leading is 13 after the title and 10 after the header and the dashes, so the first row
    // sits 33 below `top`. build_minimal_pdf counts on the same distances when it works out how
    // many rows fit.
    QStringList lines{QStringLiteral("BT"),
                      QStringLiteral("/F1 12 Tf"),
                      QStringLiteral("%1 %2 Td").arg(MARGIN).arg(top),
                      QStringLiteral("13 TL"),
                      show_line(_("Historique des sessions")),
                      QStringLiteral("/F1 8 Tf"),
                      QStringLiteral("10 TL"),
                      show_line(history_header()),
                      show_line(QStringLiteral("  ") + QString(79, u'-'))};
    // `to` is exclusive; an empty range still gives the title and header.
    for (std::size_t i = from; i < to; ++i)
        lines << show_line(history_row(rows[i]));
    if (with_footer)
        lines << u'(' + esc(footer_text()) + QStringLiteral(") Tj");
    lines << QStringLiteral("ET");
    return lines.join(u'\n');
}

// Length counts the bytes of the data alone, not the line break before endstream, so the text must
// already be encoded when it comes here.
QByteArray stream_body(const QByteArray& bytes)
{
    return "<</Length " + QByteArray::number(bytes.size()) + ">>\nstream\n" + bytes + "\nendstream";
}

// DCTDecode is PDF's JPEG filter, so the file's bytes go in without being decoded. The width and
// height must be those of the JPEG itself.
QByteArray image_body(const PdfImage& image)
{
    return "<</Type/XObject/Subtype/Image/Width " + QByteArray::number(image.width) + "/Height "
           + QByteArray::number(image.height) + "/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/DCTDecode/Length "
           + QByteArray::number(image.jpeg.size()) + ">>\nstream\n" + image.jpeg + "\nendstream";
}

QByteArray ref(int number)
{
    return QByteArray::number(number) + " 0 R";
}

// Object 2 is the page tree and object 6 the font, which the streams call F1. The final brackets
// close the resources, then the page.
QByteArray page_body(const QByteArray& contents, const QByteArray& xobjects, bool with_xobjects)
{
    QByteArray body = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 " + QByteArray::number(PAGE_W) + ' '
                      + QByteArray::number(PAGE_H) + "]/Contents [" + contents + "]/Resources<</Font<</F1 6 0 R>>";
    if (with_xobjects)
        body += "/XObject<<" + xobjects + ">>";
    return body + ">>>>";
}

// bodies[i] becomes object i + 1, and object 1 must be the catalog because the trailer names it as
// the root.
QByteArray assemble(const std::vector<QByteArray>& bodies)
{
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    offsets.reserve(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(out.size());
        out += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // One more than the bodies, for the free entry 0 that heads the table.
    const QByteArray total = QByteArray::number(qulonglong(bodies.size() + 1));
    out += "xref\n0 " + total + "\n0000000000 65535 f \n";
    // Entries have a fixed size of 20 bytes, hence the zero padding and the space before the line
    // break. The first object follows the 9 bytes of the PDF header, so its entry starts with
    // 0000000009.
    for (qsizetype offset : offsets)
        out += QByteArray::number(qlonglong(offset)).rightJustified(10, '0') + " 00000 n \n";
    out +=
        "trailer\n<</Size " + total + "/Root 1 0 R>>\nstartxref\n" + QByteArray::number(qlonglong(xref)) + "\n%%EOF\n";
    return out;
}

}  // namespace

QByteArray build_minimal_pdf(const ReportData& data, const std::vector<PdfImage>& all_images)
{
    std::vector<PdfImage> images;
    // Images without a size or data are dropped before numbering, which keeps the numbers free of
    // gaps and the height computation free of a division by zero.
    for (const PdfImage& image : all_images)
        if (image.width > 0 && image.height > 0 && !image.jpeg.isEmpty())
            images.push_back(image);

    // Images from the top down, then the table under the lowest one.
    QStringList placements;
    QByteArray xobjects;
    int top = FIRST_IMAGE_TOP;
    int table_top = TABLE_TOP;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Objects 1 to 6 are fixed, so images start at 7, in the order in which their bodies are
        // pushed below.
        const int number = 7 + int(i);
        // Keeps the proportions: an image of 800 by 400 is drawn half as high as IMAGE_W. The
        // product is taken in 64 bits so that a tall image cannot overflow it.
        const int h = int(qint64(IMAGE_W) * images[i].height / images[i].width);
        const int y = top - h;
        // An image fills a unit square, which cm scales and moves to its lower left corner. q and
        // Q confine that matrix to this image; otherwise it would also apply to the following
        // images and the table.
        placements
            << QStringLiteral("q %1 0 0 %2 %3 %4 cm /Im%5 Do Q").arg(IMAGE_W).arg(h).arg(MARGIN).arg(y).arg(number);
        if (!xobjects.isEmpty())
            xobjects += ' ';
        xobjects += "/Im" + QByteArray::number(number) + ' ' + ref(number);
        table_top = y - TABLE_BELOW_IMAGES;
        top = y - IMAGE_GAP;
    }

    // Rows that fit on the first page, keeping a line for the footer; the rest
    // (and the footer with them) go on to a second page.
    const std::vector<ChartRow> rows = newest_sessions(data, HISTORY_ROWS);
    const int k = int(rows.size());
    const int first_row = table_top - 13 - 10 - 10;
    // Counts the lines whose baseline stays at or above MARGIN: a first row 95 above it gives 95 /
    // 10 + 1 = 10 lines.
    const int fit = first_row >= MARGIN ? (first_row - MARGIN) / 10 + 1 : 0;
    const bool one_page = k + 1 <= fit;
    // With fit = 10, 9 rows and the footer share one page. 10 rows do not, and k - 1 sends the
    // last one on, so that the footer does not stand alone on the second page; 20 rows split into
    // 10 and 10.
    const int first_page_rows = one_page ? k : std::max(0, std::min(k - 1, fit));

    std::vector<QByteArray> bodies;
    bodies.push_back("<</Type/Catalog/Pages 2 0 R>>");
    bodies.push_back({});  // page tree, once the second page's number is known
    bodies.push_back({});  // first page, once the placement stream's number is known
    bodies.push_back(stream_body(encode_latin1(text_block_stream(data))));
    bodies.push_back(stream_body(encode_latin1(table_stream(table_top, rows, 0, first_page_rows, one_page))));
    bodies.push_back("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>");
    for (const PdfImage& image : images)
        bodies.push_back(image_body(image));
    bodies.push_back(stream_body(encode_latin1(placements.join(u'\n'))));
    // Taken right after the push, the size is that body's object number: 9 with two images. The
    // stream is added even without images, since the first page refers to it in either case.
    const int placement_number = int(bodies.size());

    // Content streams are drawn in this order: text block, images, table.
    bodies[2] = page_body("4 0 R " + ref(placement_number) + " 5 0 R", xobjects, !images.empty());
    if (one_page) {
        bodies[1] = "<</Type/Pages/Kids[3 0 R]/Count 1>>";
    } else {
        // The page comes first and its stream right after it, so with two images they are objects
        // 10 and 11. Pushing them in another order would break both references.
        const int second_page = placement_number + 1;
        bodies.push_back(page_body(ref(second_page + 1), {}, false));
        bodies.push_back(stream_body(encode_latin1(table_stream(TEXT_TOP, rows, first_page_rows, rows.size(), true))));
        bodies[1] = "<</Type/Pages/Kids[3 0 R " + ref(second_page) + "]/Count 2>>";
    }
    return assemble(bodies);
}

void write_minimal_pdf(const QString& path, const ReportData& data, const std::vector<PdfImage>& images)
{
    save_report_file(path, build_minimal_pdf(data, images));
}

}  // namespace clavora
