#pragma once
// The report laid out with Qt's PDF output (QPdfWriter and QPainter): A4
// with 2 cm margins, the title, the person and date, the summary table, the
// two chart images, the history of the 30 most recent sessions (its header
// repeated on each page it runs onto) and the footer.

#include "core/reports/report_data.h"

#include <QString>

#include <optional>

namespace clavora {

// Chart images to place, as PNG files; either may be missing.
struct ReportCharts {
    std::optional<QString> speed;
    std::optional<QString> accuracy;
};

inline constexpr int LIBRARY_HISTORY_ROWS = 30;
inline constexpr const char* PDF_LIBRARY_NAME = "QPdfWriter";

// Writes the report to `path` (report_file.h: all or nothing).
// Throws std::runtime_error: with report_file_error() when the file cannot be
// written, with another message when Qt cannot paint the document.
void write_library_pdf(const QString& path, const ReportData& data, const ReportCharts& charts);

}  // namespace clavora
