#pragma once
// The two ways a learner exports a progress report, as plain functions the
// statistics page and the profiles page call from their export buttons.
// Each asks what it needs, writes through generate_pdf and tells the outcome
// in a message box.

#include "ui/reports/report_generator.h"

#include <QString>

class QWidget;

namespace clavora {

class ClavoraApp;

enum class ExportOutcome { Cancelled, Saved, Failed };

// The statistics page's export: the "Export PDF" name window (preset to the
// current profile's name), the save-file chooser proposing
// Clavora_stats_YYYYMMDD.pdf, then the report of the current profile.
// Success and failure are shown in boxes over `page`.
ExportOutcome export_stats_pdf(QWidget* page, ClavoraApp& app, const ReportOptions& options = {});

// The profiles page's export of one profile, printed under its own name; the
// database's current profile is neither read nor changed. The chooser proposes
// Clavora_<name>_YYYYMMDD.pdf; a failure shows the error's own message.
ExportOutcome export_profile_pdf(ClavoraApp& app, int user_id, const QString& user_name,
                                 const ReportOptions& options = {});

// The save-file chooser of both flows: the chosen path, or an empty text.
QString ask_pdf_path(QWidget* parent, const QString& proposed_name, const QString& pdf_label);

// `name` with the characters that file systems refuse in a file name replaced
// by "_", for the proposed file name.
QString file_name_safe(const QString& name);

}  // namespace clavora
