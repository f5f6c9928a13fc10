/*
 * Takes a snapshot of one profile's progress for a report and turns stored values into the words
 * and figures to print. The moment of the report is passed in by the caller, and the chart
 * sessions stay oldest first until newest_sessions reverses them.
 */
#include "core/reports/report_data.h"

#include "core/i18n.h"
#include "core/number_format.h"
#include "core/practice/error_policy.h"

#include <algorithm>

namespace clavora {

ReportData read_report_data(const ProgressStore& db, int user_id, const QString& person_name, const QDateTime& now)
{
    ReportData data;
    data.person_name = person_name.trimmed();
    data.generated_at = now;
    data.stats = db.get_global_stats_for(user_id);
    data.sessions = db.get_sessions_for_chart_of(user_id, REPORT_CHART_SESSIONS);
    return data;
}

ReportData read_report_data(const ProgressStore& db, const QString& person_name, const QDateTime& now)
{
    return read_report_data(db, db.current_user_id(), person_name, now);
}

// Walks the sessions from the back, so three sessions A, B, C with a count of 2 give C, B. A
// negative count gives none and one too large gives all.
std::vector<ChartRow> newest_sessions(const ReportData& data, int count)
{
    const auto n = std::min<std::size_t>(data.sessions.size(), std::size_t(std::max(count, 0)));
    return std::vector<ChartRow>(data.sessions.rbegin(), data.sessions.rbegin() + std::ptrdiff_t(n));
}

QString report_percent(double accuracy)
{
    return format_one_decimal(accuracy) + QStringLiteral(" %");
}

QString error_mode_word(const QString& mode)
{
    switch (error_policy_of(mode)) {
    case ErrorPolicy::Block:
        return _("Bloquer");
    case ErrorPolicy::Correct:
        return _("Corriger");
    case ErrorPolicy::Continue:
        break;
    }
    return _("Continuer");
}

}  // namespace clavora
