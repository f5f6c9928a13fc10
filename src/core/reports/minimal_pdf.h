#pragma once
// The report written byte by byte, without any PDF library: PDF 1.4, the
// standard Helvetica font in WinAnsiEncoding, uncompressed content streams,
// the chart images as JPEG, a classic cross-reference table.
//
// Page 1 holds the text block (title, person, date, global figures), the
// chart images under it and the history table under the images. When the
// table does not fit under two images, its remaining rows go on to a second
// page under a repeated title and header, so that nothing overlaps.

#include "core/reports/report_data.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace clavora {

// One chart image, already encoded as JPEG (DCTDecode), with its pixel size.
struct PdfImage {
    QByteArray jpeg;
    int width = 0;
    int height = 0;
};

namespace minimal_pdf {

inline constexpr int PAGE_W = 595;  // A4 in points
inline constexpr int PAGE_H = 842;
inline constexpr int MARGIN = 40;
inline constexpr int IMAGE_W = PAGE_W - 2 * MARGIN;  // 515
inline constexpr int FIRST_IMAGE_TOP = 635;
inline constexpr int IMAGE_GAP = 14;
inline constexpr int TEXT_TOP = PAGE_H - 52;  // 790
inline constexpr int TABLE_TOP = 450;         // without images
// Baseline of the table title below the lowest image.
inline constexpr int TABLE_BELOW_IMAGES = 20;
inline constexpr int HISTORY_ROWS = 22;
// Lines of the person's name, wrapped to the text width.
inline constexpr int MAX_NAME_LINES = 3;

// PDF string escaping: every backslash doubled, then a backslash before each
// parenthesis; nothing else.
QString esc(const QString& s);

// One byte per character (code point): Latin-1, "?" for anything outside it.
QByteArray encode_latin1(const QString& s);

// Width in points of `text` in Helvetica at `size` points, as printed
// (characters outside Latin-1 measured as the "?" they become).
double helvetica_width(const QString& text, double size);

// `text` broken at spaces into lines no wider than `width` points (a word
// wider than a line is cut), at most `max_lines`; a cut last line ends in "...".
QStringList wrap_helvetica(const QString& text, double size, double width, int max_lines);

}  // namespace minimal_pdf

// The whole file. `images` are the chart images in chart order (speed, then
// accuracy), those that could not be made left out.
QByteArray build_minimal_pdf(const ReportData& data, const std::vector<PdfImage>& images);

// Builds the file and writes it to `path` (report_file.h); throws
// std::runtime_error naming the path and the reason.
void write_minimal_pdf(const QString& path, const ReportData& data, const std::vector<PdfImage>& images);

}  // namespace clavora
