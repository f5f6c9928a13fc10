#pragma once
// The progress report of one profile as a PDF file. One
// generator for the statistics page and the profiles page, callable without
// either on screen. It writes with Qt's PDF output (library_report.h) and,
// when that fails, with the program's own byte-level writer (minimal_pdf.h);
// "[PDF] " lines on standard output tell which ran and why.

#include "core/reports/report_data.h"
#include "ui/reports/chart_image.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace clavora {

class ProgressStore;

struct ReportOptions {
    // The Qt PDF writer; off, the minimal writer runs at once (the tests' way
    // to reach it, the program never switches it off).
    bool library_writer = true;
    ChartPainters painters;
    // The local date and time printed in the report; the system clock when empty.
    std::function<QDateTime()> clock;
};

// Writes the report of the profile `user_id` to `path`, naming
// `person_name` (trimmed; empty prints no name). Throws std::runtime_error
// whose message, for a file that cannot be written, is the path and the
// system's reason. A failure leaves no file at `path` (an existing one stays
// as it was) and no temporary chart file.
void generate_pdf(const ProgressStore& db, int user_id, const QString& path, const QString& person_name,
                  const ReportOptions& options = {});
// The same for `db`'s current profile.
void generate_pdf(const ProgressStore& db, const QString& path, const QString& person_name,
                  const ReportOptions& options = {});

// The two writers, on data already read.
void pdf_library(const QString& path, const ReportData& data, ChartPainters painters = {});
void pdf_minimal(const QString& path, const ReportData& data, ChartPainters painters = {});

}  // namespace clavora
