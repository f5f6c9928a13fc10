#pragma once
// Moving progress between computers: every profile with its sessions, lesson
// progress and key records as one JSON file, and a profile's sessions as a CSV
// table for a spreadsheet. Importing merges into the open database in one
// transaction: profiles are matched by name, a session already present (same
// date, lesson and figures) is skipped, so importing a file twice adds nothing.
// A file that is not a Clavora progress file, or is damaged, is refused as a
// whole before anything is written.

#include <QString>

#include <stdexcept>

namespace clavora {

class Database;

// A file refused or not written; what() is a sentence for the learner.
class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ImportReport {
    int profiles_added = 0;
    int sessions_added = 0;
    int sessions_skipped = 0;  // already in the database
};

inline constexpr const char* PROGRESS_FORMAT = "clavora-progress";
inline constexpr int PROGRESS_FORMAT_VERSION = 1;

// Writes every profile's data to `path` (replaced atomically). Throws TransferError.
void export_progress_json(const Database& db, const QString& path);
// Merges the file at `path` into `db`. Throws TransferError and changes nothing
// when the file cannot be read, is not a progress file or holds a damaged entry.
ImportReport import_progress_json(Database& db, const QString& path);
// Writes the sessions of profile `user_id`, oldest first, as CSV (UTF-8, comma
// separated, a header line). Throws TransferError.
void export_sessions_csv(const Database& db, int user_id, const QString& path);

// One CSV cell: quoted when it holds a comma, quote or line break; a text that
// a spreadsheet would run as a formula (=, +, -, @ first) is led by a quote mark.
QString csv_cell(const QString& text, bool is_text = true);

}  // namespace clavora
