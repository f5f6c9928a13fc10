#pragma once
// The class table as the teacher reads it, on the class page and in the
// class report: a column of texts for each figure of ClassLearner, each cell
// with the value it sorts by, written once for the page, the CSV file and
// the PDF report.

#include "core/progress_transfer.h"
#include "core/school/class_overview.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace clavora::school {

enum class ClassColumn { Name, Week, Total, LastSession, Cpm, Wpm, Accuracy, Trend, Reached, WeakKeys, Tasks };
inline constexpr int CLASS_COLUMNS = int(ClassColumn::Tasks) + 1;

// The column's translated title ("Élève").
QString class_column_title(ClassColumn column);

struct ClassCell {
    QString text;
    // A number (double) or a text, compared with cells of the same column;
    // a learner without the figure sorts below every learner with it.
    QVariant sort;
};

// The cell of `learner` in `column`, `task_count` tasks set this week.
ClassCell class_cell(const ClassLearner& learner, ClassColumn column, std::size_t task_count);

// The trend as an arrow: "↗", "→" or "↘"; empty without sessions enough.
QString trend_arrow(int trend);

// The task's line: "Leçon 3 — 145 CPM, 95 %".
QString task_text(const ClassTask& task);

// The class table and each task's results as CSV (UTF-8 with a byte-order
// mark, the separator the settings give), every text cell defused for
// spreadsheets (csv_cell). Throws TransferError naming the file.
QByteArray class_csv(const ClassOverview& overview, CsvSeparator separator);
void write_class_csv(const QString& path, const ClassOverview& overview, CsvSeparator separator);

}  // namespace clavora::school
