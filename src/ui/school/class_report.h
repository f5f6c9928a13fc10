#pragma once
// The class report as a PDF, through Qt's PDF output as the library report:
// the class and the date, the week's tasks with who met them, and the class
// table (class_table.h), in the teacher's language. The learners' names are
// put in as plain text, never read as markup.

#include "core/school/class_overview.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace clavora {

// The whole file.
QByteArray class_report_pdf(const school::ClassOverview& overview, const QDateTime& now);

// Writes it to `path` (report_file.h: all or nothing); throws
// std::runtime_error naming the path and the reason.
void write_class_report(const QString& path, const school::ClassOverview& overview, const QDateTime& now);

}  // namespace clavora
