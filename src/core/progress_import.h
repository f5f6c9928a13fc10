#pragma once
// Writes what the progress reader hands over into the database, inside the
// caller's one transaction: each entry checked by the import rules, profiles
// matched by name as the chooser matches them (through an index built once, so
// that many profiles cost a look-up each), a session already stored (compared
// field by field as stored) skipped, lesson progress merged. A session must
// come after its profile's name and creation date, as the export writes them:
// nothing of a session is held waiting, so memory stays that of one entry
// whatever the file.

#include "core/database.h"
#include "core/profile_name.h"
#include "core/progress_sink.h"
#include "core/progress_transfer.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace clavora {

struct SessionIn;
struct ProgressIn;

class ProgressImport : public ProgressSink {
public:
    // Lesson rows a profile may give before its sessions (they wait for them).
    static constexpr std::size_t MAX_WAITING_PROGRESS = 10'000;

    // `db` holds the open transaction; `now` is the local time dates are checked against.
    ProgressImport(SQLite::Database& db, const QDateTime& now);
    ~ProgressImport() override;

    const ImportReport& report() const { return report_; }

    void profile_begin(const std::string& where) override;
    void profile_field(const std::string& key, const nlohmann::json& value, const std::string& where) override;
    void session(const nlohmann::json& value, const std::string& where) override;
    void sessions_end() override;
    void lesson_progress(const nlohmann::json& value, const std::string& where) override;
    void profile_end(const std::string& where) override;

private:
    struct Statements;
    // Finds or creates the profile once its name and creation date are known.
    void resolve_profile_();
    void write_session_(const SessionIn& s);
    void merge_progress_(const ProgressIn& g);

    SQLite::Database& db_;
    QDateTime now_;
    std::unique_ptr<Statements> q_;
    ProfileNameIndex users_;       // the profiles, to match names against
    std::set<QString> names_seen_;  // the file's profiles, by name key
    ImportReport report_;

    // The profile being read.
    std::optional<std::string> name_, created_;
    int user_id_ = 0;  // 0 until resolved
    bool sessions_done_ = false;
    // Read before the sessions (files of earlier versions, or with sorted
    // keys): a row per lesson, few and small.
    std::vector<ProgressIn> waiting_progress_;
    std::map<std::string, int> added_per_lesson_;
};

}  // namespace clavora
