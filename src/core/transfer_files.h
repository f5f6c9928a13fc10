#pragma once
// What the progress export, import and CSV export share: their error
// sentences, the file written atomically, and a connection to the database.

#include <QString>

#include <string_view>

namespace SQLite {
class Database;
class Exception;
}

namespace clavora {

// Throws TransferError: "the file {path} was not imported: {reason}".
[[noreturn]] void refuse_file(const QString& path, const QString& reason);
// Throws TransferError naming the database file and SQLite's reason.
[[noreturn]] void engine_failed(const QString& db_path, const SQLite::Exception& e);
// Throws TransferError: "cannot write {path}: {reason}".
[[noreturn]] void write_failed(const QString& path, const QString& reason);
SQLite::Database open_progress_db(const QString& db_path, int flags);

}  // namespace clavora
