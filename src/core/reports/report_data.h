#pragma once
// What a progress report holds, read from one profile (the database's current
// one unless named) at the moment the report is made, and the figures both PDF
// writers print.

#include "core/progress_store.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace clavora {

// Sessions drawn in the report's charts, the most recent ones.
inline constexpr int REPORT_CHART_SESSIONS = 50;

struct ReportData {
    QString person_name;  // trimmed; empty: no name line
    QDateTime generated_at;
    GlobalStats stats;
    std::vector<ChartRow> sessions;  // at most REPORT_CHART_SESSIONS, oldest first
};

// Reads the figures and chart rows of the profile `user_id`. Database errors
// are passed on (std::runtime_error).
ReportData read_report_data(const ProgressStore& db, int user_id, const QString& person_name, const QDateTime& now);
// The same for the database's current profile.
ReportData read_report_data(const ProgressStore& db, const QString& person_name, const QDateTime& now);

// The `count` most recent of the report's sessions, newest first.
std::vector<ChartRow> newest_sessions(const ReportData& data, int count);

// "95.3 %": one decimal, a space and the sign.
QString report_percent(double accuracy);

// The short word of a session's error mode: "Continuer", "Bloquer", "Corriger" (translated).
QString error_mode_word(const QString& mode);

}  // namespace clavora
