// The byte-level report writer: the exact bytes of a small report, the file
// structure (object numbers, 20-byte cross-reference entries, offsets), the
// page layout (where every text line and image lands) and the text encoding.
#include "core/reports/minimal_pdf.h"

#include "support/pdf_tools.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace clavora {
namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file, so a caller
// that compares contents first has to assert that something was read.
QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows are built oldest first: the row at index i is "Leçon i+1" with a speed of 100 + i, so the
// newest session is the last in the list. The statistics are set by hand, not worked out from the
// rows. Only the best speed agrees with them: for 3 sessions it is 102, the speed of the last row.
ReportData sample_data(int sessions, const QString& name = QStringLiteral("Léa (CM2)"))
{
    ReportData data;
    data.person_name = name;
    data.generated_at = QDateTime(QDate(2024, 3, 5), QTime(10, 7));
    for (int i = 0; i < sessions; ++i) {
        ChartRow row;
        // The day runs from 01 to 28 and then starts again, so it is valid in any month. Past 28
        // rows the dates repeat, and only the lesson number tells the rows apart.
        row.date = QStringLiteral("2024-03-%1 10:07").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        row.lesson_name = QStringLiteral("Leçon %1").arg(i + 1);
        row.cpm = 100 + i;
        row.accuracy = 90 + i % 10;
        row.duration_seconds = 30 + i;
        data.sessions.push_back(row);
    }
    data.stats.sessions = sessions;
    data.stats.best_cpm = sessions ? 99 + sessions : 0;
    data.stats.avg_accuracy = sessions ? 94.5 : 0;
    data.stats.total_seconds = sessions * 45.0;
    return data;
}

// Not a picture that can be decoded, only the JPEG start and end markers around a short text. The
// size travels beside the bytes, and the tag makes two images differ, so a swap of their streams
// shows up.
PdfImage fake_jpeg(int width, int height, char tag)
{
    return {QByteArray("\xFF\xD8 fake ") + tag + QByteArray("\xFF\xD9"), width, height};
}

// The file read back through its own cross-reference table: every object's
// body, checking on the way what a reader relies on.
std::map<int, QByteArray> objects_of(const QByteArray& pdf)
{
    std::map<int, QByteArray> objects;
    // The first object has to start right after the version line, with nothing in between.
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4\n1 0 obj\n"));
    const QRegularExpression tail(QStringLiteral("startxref\\n(\\d+)\\n%%EOF\\n$"));
    // Latin-1 turns each byte into exactly one character, so the pattern can run over binary image
    // data without a decoding error.
    const auto m = tail.match(QString::fromLatin1(pdf));
    if (!m.hasMatch()) {
        ADD_FAILURE() << "no startxref at the end";
        return objects;
    }
    const qsizetype xref = m.captured(1).toLongLong();
    EXPECT_EQ(pdf.mid(xref, 5), "xref\n");
    // The line after "xref" holds the first object number and the number of entries. In "0 8" the
    // 8 includes the free entry 0, so the objects themselves are 1 to 7.
    const qsizetype count_end = pdf.indexOf('\n', xref + 5);
    const QList<QByteArray> head = pdf.mid(xref + 5, count_end - xref - 5).split(' ');
    EXPECT_EQ(head.value(0), "0");
    const int total = head.value(1).toInt();
    const qsizetype entries = count_end + 1;
    // Entry 0 is the head of the free list and has no object. Every entry takes exactly 20 bytes,
    // the space before the newline included, and this is what lets entry n be found at entries +
    // 20 * n.
    EXPECT_EQ(pdf.mid(entries, 20), "0000000000 65535 f \n");
    for (int n = 1; n < total; ++n) {
        const QByteArray entry = pdf.mid(entries + 20 * n, 20);
        EXPECT_TRUE(entry.endsWith(" 00000 n \n")) << entry.constData();
        // The first ten digits are the byte offset of the object from the start of the file. The
        // text found there must open the object with this very number, so an offset that is one
        // byte out fails.
        const qsizetype offset = entry.left(10).toLongLong();
        const QByteArray opening = QByteArray::number(n) + " 0 obj\n";
        EXPECT_EQ(pdf.mid(offset, opening.size()), opening) << "object " << n;
        // The body kept in the map leaves out the "n 0 obj" line and the newline before "endobj",
        // so the tests can compare it with a plain literal.
        const qsizetype end = pdf.indexOf("\nendobj\n", offset);
        objects[n] = pdf.mid(offset + opening.size(), end - offset - opening.size());
    }
    // The trailer follows the last entry directly. Its /Size is the same total as in the table
    // head, one more than the number of objects.
    EXPECT_EQ(pdf.mid(entries + 20 * total, 8), "trailer\n");
    EXPECT_TRUE(pdf.contains(QByteArray("<</Size " + QByteArray::number(total) + "/Root 1 0 R>>")));
    EXPECT_EQ(int(objects.size()), total - 1);
    return objects;
}

// The bytes of a stream object, checked against its /Length.
QByteArray stream_of(const QByteArray& body)
{
    // 10 is the length of ">>\nstream\n". The end is searched from the back, because the data in
    // between may hold any bytes.
    const qsizetype start = body.indexOf(">>\nstream\n") + 10;
    const qsizetype end = body.lastIndexOf("\nendstream");
    const QRegularExpression length(QStringLiteral("/Length (\\d+)"));
    // /Length counts the data alone, without the newline that stands before "endstream".
    EXPECT_EQ(length.match(QString::fromLatin1(body)).captured(1).toLongLong(), end - start);
    return body.mid(start, end - start);
}

// One drawn line: y is the height of its baseline in points, measured from the bottom of the page,
// and text is the string with its PDF escapes undone.
struct TextLine {
    int y;
    QString text;
};

// The baselines of a text stream as a reader draws them (Td, TL, Tj, T*).
std::vector<TextLine> text_lines(const QByteArray& stream)
{
    // The position and the leading carry over from one line of the stream to the next, as they do
    // in a reader. Td is taken as an absolute height, which holds for the first Td of a text
    // object.
    std::vector<TextLine> lines;
    int y = 0;
    int leading = 0;
    // The patterns cover a whole line, so an operator counts only when it stands on a line of its
    // own in this form. Other lines, such as a choice of font, are passed over.
    const QRegularExpression td(QStringLiteral("^\\d+ (\\d+) Td$"));
    const QRegularExpression tl(QStringLiteral("^(\\d+) TL$"));
    const QRegularExpression tj(QStringLiteral("^\\((.*)\\) Tj( T\\*)?$"));
    for (const QByteArray& raw : stream.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (auto m = td.match(line); m.hasMatch())
            y = m.captured(1).toInt();
        else if (auto m2 = tl.match(line); m2.hasMatch())
            leading = m2.captured(1).toInt();
        else if (auto m3 = tj.match(line); m3.hasMatch()) {
            QString text = m3.captured(1);
            text.replace(QStringLiteral("\\("), QStringLiteral("("))
                .replace(QStringLiteral("\\)"), QStringLiteral(")"));
            // The line is stored at the current height before T* moves down by the leading, since
            // Tj draws first.
            lines.push_back({y, text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"))});
            if (!m3.captured(2).isEmpty())
                y -= leading;
        }
    }
    return lines;
}

TEST(MinimalPdf, SmallReportIsExactlyTheReferenceFile)
{
    // The sample fixes the date of the report, so the output does not depend on the day of the run
    // and can be compared byte for byte.
    const QByteArray expected = read_all(QStringLiteral(CLAVORA_TEST_DATA "/reports/minimal_no_sessions.pdf"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(build_minimal_pdf(sample_data(0), {}), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    write_minimal_pdf(path, sample_data(0), {});
    // Writing to a path must give the same bytes as building in memory.
    EXPECT_EQ(read_all(path), expected);
    const auto check = testing::qpdf_check(path);
    EXPECT_EQ(check.exit_code, 0) << check.output.toStdString();
}

// The two steps are checked one after the other: esc still works on characters and adds the
// backslashes, then encode_latin1 makes one byte of each character. The text \( becomes \\\(
// because the backslash is doubled and the parenthesis gets one of its own.
TEST(MinimalPdf, EscapingAndLatin1Encoding)
{
    struct Case {
        const char* text;
        const char* escaped;
        QByteArray bytes;  // of the escaped text
    };
    // The first literal is split after \xE9 because a hex escape takes in every hex digit that
    // follows, and the next letter, a, is one. The dash and the euro sign have no place in
    // Latin-1, so each becomes "?".
    const Case cases[] = {
        {"Léa (CM2)", "Léa \\(CM2\\)",
         QByteArray("L\xE9"
                    "a \\(CM2\\)")},
        {"a\\b", "a\\\\b", "a\\\\b"},
        {"\\(", "\\\\\\(", "\\\\\\("},
        {"Жора", "Жора", "????"},
        {"x😀y", "x😀y", "x?y"},  // one character outside the BMP, one "?"
        {"Zoé — 5 €", "Zoé — 5 €", QByteArray("Zo\xE9 ? 5 ?")},
        {"ñ ü ß ÿ", "ñ ü ß ÿ", QByteArray("\xF1 \xFC \xDF \xFF")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString escaped = minimal_pdf::esc(QString::fromUtf8(c.text));
        EXPECT_EQ(escaped, QString::fromUtf8(c.escaped));
        EXPECT_EQ(minimal_pdf::encode_latin1(escaped), c.bytes);
    }
}

// The arguments of wrap_helvetica are the text, the font size, the line width in points and the
// highest number of lines. Text beyond the last line is dropped and "..." marks the cut.
TEST(MinimalPdf, NamesWrapToTheTextWidth)
{
    using minimal_pdf::helvetica_width;
    using minimal_pdf::wrap_helvetica;
    // Glyph widths are in thousandths of the font size: W is 944 and i is 222, so at 10 pt the two
    // take 9.44 + 2.22 = 11.66 pt.
    EXPECT_DOUBLE_EQ(helvetica_width(QStringLiteral("Wi"), 10), (944 + 222) / 100.0);
    EXPECT_EQ(wrap_helvetica(QStringLiteral("Léa"), 10, 515, 3), QStringList{QStringLiteral("Léa")});

    const QString long_name =
        QStringLiteral("Marie-Charlotte Alexandrine de la Tour d'Auvergne-Lauraguais ").repeated(6);
    const QStringList lines = wrap_helvetica(long_name, 10, 515, 3);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_LE(helvetica_width(line, 10), 515.0) << line.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Marie-Charlotte")));
    // The space at which a line breaks belongs to neither line.
    EXPECT_FALSE(lines[0].endsWith(u' '));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("...")));

    // A single word wider than the line is cut.
    const QStringList cut = wrap_helvetica(QString(200, u'W'), 10, 515, 2);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0], QString(54, u'W'));  // 54 × 9.44 pt fit in 515 pt
    EXPECT_TRUE(cut[1].endsWith(QStringLiteral("...")));
}

// Objects 1 to 6 keep their numbers: catalog, page tree, page, text block, table and font. Images
// follow from 7, and the placement stream comes after them, so its number moves with the count of
// images.
TEST(MinimalPdf, ObjectsAndPlacementFollowTheAvailableImages)
{
    struct Case {
        std::vector<PdfImage> images;
        // This counts the free entry 0 as well: 8 without images, then one more for each image.
        int total;  // xref size
        QByteArray contents;
        QByteArray xobjects;
        QByteArray placement;
    };
    // The placement gives width, height, left and bottom. The width is 515 = 595 - 2 × 40, and
    // both image sizes have the ratio 0.375, so the height is 193.125, written as 193. The first
    // image hangs from 635, giving 635 - 193 = 442, and the second sits 14 lower: 442 - 14 - 193 =
    // 235.
    const Case cases[] = {
        {{}, 8, "[4 0 R 7 0 R 5 0 R]", "", ""},
        {{fake_jpeg(640, 240, 'a')},
         9,
         "[4 0 R 8 0 R 5 0 R]",
         "/XObject<</Im7 7 0 R>>",
         "q 515 0 0 193 40 442 cm /Im7 Do Q"},
        {{fake_jpeg(640, 240, 's'), fake_jpeg(480, 180, 'a')},
         10,
         "[4 0 R 9 0 R 5 0 R]",
         "/XObject<</Im7 7 0 R /Im8 8 0 R>>",
         "q 515 0 0 193 40 442 cm /Im7 Do Q\nq 515 0 0 193 40 235 cm /Im8 Do Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.images.size());
        const auto objects = objects_of(build_minimal_pdf(sample_data(3), c.images));
        ASSERT_EQ(int(objects.size()), c.total - 1);
        EXPECT_EQ(objects.at(1), "<</Type/Catalog/Pages 2 0 R>>");
        EXPECT_EQ(objects.at(2), "<</Type/Pages/Kids[3 0 R]/Count 1>>");
        EXPECT_TRUE(objects.at(3).contains(QByteArray("/MediaBox[0 0 595 842]/Contents " + c.contents)));
        EXPECT_EQ(objects.at(3).contains("/XObject"), !c.xobjects.isEmpty());
        EXPECT_TRUE(objects.at(3).contains(c.xobjects));
        EXPECT_EQ(objects.at(6), "<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>");
        for (std::size_t i = 0; i < c.images.size(); ++i) {
            // Images are numbered in the order of the list. DCTDecode is the PDF filter for JPEG,
            // so the bytes go in unchanged, and stream_of checks the number after /Length.
            const QByteArray& body = objects.at(7 + int(i));
            const QByteArray head = "<</Type/XObject/Subtype/Image/Width " + QByteArray::number(c.images[i].width)
                                    + "/Height " + QByteArray::number(c.images[i].height)
                                    + "/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/DCTDecode/Length ";
            EXPECT_TRUE(body.startsWith(head));
            EXPECT_EQ(stream_of(body), c.images[i].jpeg);
        }
        // On a one-page report the placement is the last object. It is there even without images,
        // as an empty stream.
        EXPECT_EQ(stream_of(objects.at(c.total - 1)), c.placement);
    }
}

TEST(MinimalPdf, TableRowsNewestFirstWithTheFooterBelowThem)
{
    // Without images: title 450, header 437, divider 427, rows from 417, footer 417 − 10 k.
    for (int k : {0, 1, 22, 23}) {
        SCOPED_TRACE(k);
        const auto objects = objects_of(build_minimal_pdf(sample_data(k), {}));
        const auto lines = text_lines(stream_of(objects.at(5)));
        const int rows = std::min(k, 22);
        ASSERT_EQ(int(lines.size()), 3 + rows + 1);
        EXPECT_EQ(lines[0].y, 450);
        EXPECT_EQ(lines[0].text, QStringLiteral("Historique des sessions"));
        EXPECT_EQ(lines[1].y, 437);
        EXPECT_EQ(lines[2].text, QStringLiteral("  ") + QString(79, u'-'));
        EXPECT_EQ(lines[2].y, 427);
        for (int r = 0; r < rows; ++r) {
            // The list is read from its end: with 23 sessions the rows run from "Leçon 23" down to
            // "Leçon 2" and the oldest is left out. The space after the number keeps "Leçon 2"
            // from matching "Leçon 22".
            EXPECT_EQ(lines[3 + r].y, 417 - 10 * r);
            EXPECT_TRUE(lines[3 + r].text.contains(QStringLiteral("Leçon %1 ").arg(k - r)))
                << lines[3 + r].text.toStdString();
        }
        EXPECT_EQ(lines.back().y, 417 - 10 * rows);
        EXPECT_EQ(lines.back().text,
                  QStringLiteral("Généré par Clavora -- logiciel libre d'apprentissage de la frappe"));
    }
}

TEST(MinimalPdf, RowAndHeaderTexts)
{
    // A report with one row has five lines in its table stream: title, header, divider, row and
    // footer. The row is therefore at index 3.
    ReportData data = sample_data(0);
    ChartRow row;
    row.date = QStringLiteral("2024-03-05 10:07");
    row.lesson_name = QStringLiteral("Rangée de base complète et bien longue");
    row.cpm = 123;
    // 96.25 has an exact binary form, so it is a true tie between 96.2 and 96.3.
    row.accuracy = 96.25;
    // 150 seconds print as "2m", in whole minutes.
    row.duration_seconds = 150;
    data.sessions = {row};
    const auto lines = text_lines(stream_of(objects_of(build_minimal_pdf(data, {})).at(5)));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].text,
              QStringLiteral("  Date               Leçon                    CPM  Précision    Durée  Mode"));
    // Lesson cut to 20 characters; 96.25 rounds to even; a row of an older file moved on after errors.
    EXPECT_EQ(lines[3].text,
              QStringLiteral("  2024-03-05 10:07   Rangée de base compl     123      96.2%       2m  Continuer"));
    row.error_mode = QStringLiteral("block");
    data.sessions = {row};
    EXPECT_TRUE(text_lines(stream_of(objects_of(build_minimal_pdf(data, {})).at(5)))[3].text.endsWith(
        QStringLiteral("2m  Bloquer")));

    // A lesson and a date that are both too long for their columns must still leave a row of at
    // most 90 characters.
    row.lesson_name = QString(40, u'x');
    row.date = QString(30, u'9');
    data.sessions = {row};
    const auto cut = text_lines(stream_of(objects_of(build_minimal_pdf(data, {})).at(5)));
    EXPECT_LE(cut[3].text.size(), 90);
}

TEST(MinimalPdf, TextBlockBaselinesWithAndWithoutName)
{
    const auto with_name = text_lines(stream_of(objects_of(build_minimal_pdf(sample_data(2), {})).at(4)));
    std::vector<int> ys;
    for (const auto& l : with_name)
        ys.push_back(l.y);
    // The title is followed by a gap of 18, then every line is 13 below the one before. The name
    // takes the place at 772 and the date comes at 759.
    EXPECT_EQ(ys, (std::vector<int>{790, 772, 759, 746, 733, 720, 707, 694}));
    EXPECT_EQ(with_name[1].text, QStringLiteral("Léa (CM2)"));
    EXPECT_EQ(with_name[4].text, QStringLiteral("  Sessions       : 2"));
    EXPECT_EQ(with_name[6].text, QStringLiteral("  Précision moy. : 94.5 %"));
    // Two sessions of 45 seconds make 90 seconds, and the started minute is dropped, not rounded
    // up.
    EXPECT_EQ(with_name[7].text, QStringLiteral("  Temps total    : 1m"));

    // Without a name no gap is left: the date moves up to 772 and the last line ends 13 higher, at
    // 707.
    const auto no_name = text_lines(stream_of(objects_of(build_minimal_pdf(sample_data(2, {}), {})).at(4)));
    ASSERT_EQ(no_name.size(), 7u);
    EXPECT_EQ(no_name[1].y, 772);
    EXPECT_TRUE(no_name[1].text.startsWith(QStringLiteral("Date : 05/03/2024 10:07")));
    EXPECT_EQ(no_name.back().y, 694 + 13);
}

// Every text line of every page lies inside the margins and clear of the
// images, whatever the number of rows and images, and each row is printed once.
TEST(MinimalPdf, NothingOverlapsAndTheTableGoesOnToASecondPage)
{
    // At 250 characters the name does not fit on one line, so the text block reaches further down
    // towards the images.
    const QString long_name = QStringLiteral("Marie-Charlotte Alexandrine de la Tour d'Auvergne ").repeated(5);
    for (int images = 0; images <= 2; ++images) {
        // 14 and 15 lie on either side of the step to a second page when there are two images, and
        // 50 is well past the limit of 22 rows.
        for (int k : {0, 1, 13, 14, 15, 16, 22, 50}) {
            SCOPED_TRACE(::testing::Message() << images << " images, " << k << " sessions");
            std::vector<PdfImage> list;
            for (int i = 0; i < images; ++i)
                list.push_back(fake_jpeg(640, 240, char('a' + i)));
            const auto objects = objects_of(build_minimal_pdf(sample_data(k, long_name), list));
            // Objects after the placement exist only for a second page: first the page itself,
            // then its text stream.
            const int placement = 7 + images;
            const bool two_pages = int(objects.size()) > placement;

            std::vector<TextLine> page1 = text_lines(stream_of(objects.at(4)));
            const auto table1 = text_lines(stream_of(objects.at(5)));
            page1.insert(page1.end(), table1.begin(), table1.end());
            // The images stack down from 635 with 14 between them, so the lowest edge is 442 for
            // one and 235 for two, as in the placement streams.
            const int image_bottom = images ? 635 - images * 193 - (images - 1) * 14 : 635;
            for (const TextLine& l : page1) {
                EXPECT_GE(l.y, 40) << l.text.toStdString();
                // A baseline is not the edge of the text: letters hang a little below it and rise
                // above it. Hence 3 points of room over the top image and 8 under the lowest.
                EXPECT_TRUE(l.y > 635 + 3 || l.y < image_bottom - 8 || images == 0) << l.y;
            }
            const QRegularExpression row_text(QStringLiteral("Leçon \\d"));
            int rows_seen = 0;
            for (const auto& l : table1)
                rows_seen += l.text.contains(row_text);
            if (two_pages) {
                EXPECT_EQ(objects.at(2),
                          "<</Type/Pages/Kids[3 0 R " + QByteArray::number(placement + 1) + " 0 R]/Count 2>>");
                EXPECT_FALSE(objects.at(placement + 1).contains("/XObject"));
                const auto table2 = text_lines(stream_of(objects.at(placement + 2)));
                EXPECT_EQ(table2.front().y, 790);
                for (const auto& l : table2) {
                    EXPECT_GE(l.y, 40);
                    rows_seen += l.text.contains(row_text);
                }
                ASSERT_FALSE(table2.empty());
                EXPECT_TRUE(table2.back().text.startsWith(QStringLiteral("Généré par Clavora")));
                EXPECT_GT(table2.size(), 4u) << "a second page holds rows, not only the footer";
            } else {
                EXPECT_TRUE(table1.back().text.startsWith(QStringLiteral("Généré par Clavora")));
            }
            // The count runs over both pages, so a row lost or printed twice at the page break
            // changes the sum.
            EXPECT_EQ(rows_seen, std::min(k, 22));
            // One image leaves room for all 22 rows on the first page. With two, 14 rows still fit
            // and the 15th opens a second page.
            EXPECT_EQ(two_pages, images == 2 && k >= 15);
        }
    }
}

}  // namespace
}  // namespace clavora
