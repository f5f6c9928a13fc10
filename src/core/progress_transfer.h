#pragma once
// Moving progress between computers: every profile with its sessions, lesson
// progress and key records as one JSON file, and a profile's sessions as a CSV
// table for a spreadsheet. Importing merges into the open database in one
// transaction: profiles are matched by name as the profile chooser matches
// them, a session already present (same date, lesson and figures) is skipped,
// so importing a file twice adds nothing. A file that is not a Clavora
// progress file, is too large, or holds a damaged entry or a figure out of
// what a person can type (import_rules.h) is refused as a whole and the
// database is left as it was.
//
// The file is read as a stream, one session at a time, so memory stays that
// of one session whatever the size of the file; the export writes the same way.

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

class QLocale;

namespace clavora {

class Database;

// A file refused or not written; what() is a sentence for the learner.
class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A transfer stopped by the learner: the import left the database as it was,
// the export wrote no file.
class TransferCancelled : public TransferError {
public:
    using TransferError::TransferError;
};

// Told now and then how far a transfer has gone (bytes of the file read, or
// sessions written, out of `total`), on the thread that runs it; returning
// false stops the transfer with TransferCancelled.
using TransferProgress = std::function<bool(qint64 done, qint64 total)>;

struct ImportReport {
    int profiles_added = 0;
    int sessions_added = 0;
    int sessions_skipped = 0;  // already in the database
};

inline constexpr const char* PROGRESS_FORMAT = "clavora-progress";
inline constexpr int PROGRESS_FORMAT_VERSION = 1;
// Larger progress files are refused before being read: years of daily
// practice with key records stay far below this.
inline constexpr qint64 MAX_IMPORT_BYTES = 512LL * 1024 * 1024;

// Writes every profile's data to `path` (replaced atomically). Throws TransferError.
// Reads the database through a connection of its own, so that it may run on
// another thread than the one that owns `db`.
void export_progress_json(const Database& db, const QString& path, const TransferProgress& progress = {});
// Merges the file at `path` into `db`. Throws TransferError and changes nothing
// when the file cannot be read, is not a progress file or holds a damaged
// entry, or when memory runs out. Dates more than a day after `now` are refused.
// Like the export, it may run on another thread.
ImportReport import_progress_json(Database& db, const QString& path,
                                  const QDateTime& now = QDateTime::currentDateTime(),
                                  const TransferProgress& progress = {});

// The cell separator of a CSV file.
enum class CsvSeparator { Comma, Semicolon };
QChar separator_char(CsvSeparator separator);
// What a spreadsheet of `locale` expects: where the decimal point is a comma,
// a semicolon separates the cells (French, German), elsewhere a comma.
CsvSeparator default_csv_separator(const QLocale& locale);
// The separator of the setting `stored` (Settings::csv_separator: "," or ";"),
// the default of `locale` when it holds neither.
CsvSeparator csv_separator_from(const QString& stored, const QLocale& locale);

// Writes the sessions of profile `user_id`, oldest first, as CSV (UTF-8 with
// a byte-order mark, a header line). Throws TransferError.
void export_sessions_csv(const Database& db, int user_id, const QString& path,
                         CsvSeparator separator = CsvSeparator::Comma);

// One CSV cell: quoted when it holds a separator (comma or semicolon), quote or
// line break. A text that a spreadsheet would run as a formula (=, +, - or @
// first, also after a byte-order mark or spaces, or after a comma, semicolon,
// tab, line break or quote where a spreadsheet could split the cell) is
// defused by a quote mark in front of each such piece.
QString csv_cell(const QString& text, bool is_text = true, QChar separator = u',');

}  // namespace clavora
