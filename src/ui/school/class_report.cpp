/*
 * Turns a class snapshot into a landscape A4 PDF: a title and date, the week's tasks with the
 * names of those who met them, then a table of the learners. The content is first laid out in a
 * QTextDocument, which is printed to a buffer in memory, and only the finished bytes are handed on
 * to be saved. Nothing is read from the server, and the caller supplies the time that decides both
 * the printed date and who counts as idle.
 */
#include "ui/school/class_report.h"

#include "core/i18n.h"
#include "core/reports/report_file.h"
#include "core/school/class_table.h"

#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <stdexcept>

namespace clavora {

namespace {

QTextCharFormat report_format(double points, bool bold = false)
{
    QTextCharFormat f;
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

// A new document already holds one empty block. The first paragraph uses it; starting another
// block there would leave a blank line at the top.
void report_paragraph(QTextCursor& cursor, const QString& text, const QTextCharFormat& format, bool first = false)
{
    if (!first)
        cursor.insertBlock();
    cursor.insertText(text, format);  // plain text: nothing in it is read as markup
}

void lay_out_class_report(QTextDocument& doc, const school::ClassOverview& o, const QDateTime& now)
{
    QTextCursor cursor(&doc);
    report_paragraph(cursor, _("Classe {name}").replace(QStringLiteral("{name}"), o.class_name), report_format(18, true), true);
    report_paragraph(cursor, QLocale(interface_language()).toString(now, QLocale::LongFormat), report_format(9));

    report_paragraph(cursor, _("Travail de la semaine"), report_format(13, true));
    if (o.tasks.empty())
        report_paragraph(cursor, _("Aucun travail donné cette semaine."), report_format(10));
    for (std::size_t t = 0; t < o.tasks.size(); ++t) {
        // Lists names rather than a count, in the order of the learners in the snapshot.
        QStringList met;
        for (const school::ClassLearner& l : o.learners)
            if (l.tasks_met[t])
                met.append(l.name);
        report_paragraph(cursor, school::task_text(o.tasks[t]), report_format(10, true));
        report_paragraph(cursor,
                  met.isEmpty() ? _("Atteint par personne pour l'instant.")
                                : _("Atteint par : {names}").replace(QStringLiteral("{names}"),
                                                                     met.join(QStringLiteral(", "))),
                  report_format(10));
    }

    report_paragraph(cursor, _("Élèves"), report_format(13, true));
    // Gives the table a place of its own after the heading.
    cursor.insertBlock();
    QTextTableFormat table_format;
    table_format.setCellPadding(2);
    table_format.setCellSpacing(0);
    table_format.setBorder(0.5);
    // Marks the titles as a header row, which Qt repeats when the table runs over to another page.
    table_format.setHeaderRowCount(1);
    table_format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // One row more than there are learners, for the titles: 24 learners make 25 rows, and learner
    // r goes into row r + 1.
    QTextTable* table = cursor.insertTable(int(o.learners.size()) + 1, school::CLASS_COLUMNS, table_format);
    for (int c = 0; c < school::CLASS_COLUMNS; ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(school::class_column_title(school::ClassColumn(c)),
                                                             report_format(7, true));
    for (int r = 0; r < int(o.learners.size()); ++r) {
        const school::ClassLearner& l = o.learners[std::size_t(r)];
        const bool idle = l.idle(now);
        for (int c = 0; c < school::CLASS_COLUMNS; ++c) {
            // Bold type in the last-session cell marks an idle learner, as the note under the
            // table explains.
            QTextCharFormat f = report_format(7, idle && c == int(school::ClassColumn::LastSession));
            table->cellAt(r + 1, c)
                .firstCursorPosition()
                .insertText(school::class_cell(l, school::ClassColumn(c), o.tasks.size()).text, f);
        }
    }
    // insertTable() leaves the cursor in the first cell, so without this move the closing note
    // would be written inside the table.
    cursor.movePosition(QTextCursor::End);
    report_paragraph(cursor, _("En gras : aucune séance depuis une semaine ou plus."), report_format(8));
}

}  // namespace

QByteArray class_report_pdf(const school::ClassOverview& overview, const QDateTime& now)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        // Margins of 15 mm on a 297 by 210 mm sheet leave 267 by 180 mm for the content.
        if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                              QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter)))
            throw std::runtime_error("the A4 page layout was refused");
        writer.setTitle(QStringLiteral("Clavora — ") +
                        _("Classe {name}").replace(QStringLiteral("{name}"), overview.class_name));
        writer.setCreator(QStringLiteral("Clavora"));
        QTextDocument doc;
        doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        lay_out_class_report(doc, overview, now);
        // The document has no page size of its own, so print() breaks it into pages to fit the
        // writer's layout.
        doc.print(&writer);
    }
    return buffer.data();
}

// The bytes are complete before saving starts, so a failure while building the PDF leaves the path
// untouched.
void write_class_report(const QString& path, const school::ClassOverview& overview, const QDateTime& now)
{
    save_report_file(path, class_report_pdf(overview, now));
}

}  // namespace clavora
