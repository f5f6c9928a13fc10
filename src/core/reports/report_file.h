#pragma once
// The target file of a report: written through a temporary file in the same
// folder that replaces the target only once every byte is on disk, so a full
// disk or a crash never leaves a half-written PDF behind.

#include <QByteArray>
#include <QString>

namespace clavora {

// The message of a report that could not be written: the path, a line feed
// and the system's reason. Callers show it under their own heading.
QString report_file_error(const QString& path, const QString& reason);

// Throws std::runtime_error with report_file_error(path, reason) (UTF-8).
[[noreturn]] void throw_report_file_error(const QString& path, const QString& reason);

// Writes `bytes` as the whole file `path`. Throws as above; the folder then
// holds neither the target (when it did not exist) nor a temporary file.
void save_report_file(const QString& path, const QByteArray& bytes);

}  // namespace clavora
