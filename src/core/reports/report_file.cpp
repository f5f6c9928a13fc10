#include "core/reports/report_file.h"

#include <QSaveFile>

#include <stdexcept>

namespace clavora {

QString report_file_error(const QString& path, const QString& reason)
{
    return path + u'\n' + reason;
}

void throw_report_file_error(const QString& path, const QString& reason)
{
    throw std::runtime_error(report_file_error(path, reason).toStdString());
}

void save_report_file(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Without this a read-only folder would make QSaveFile write the target in
    // place, and a failure would leave a truncated file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw_report_file_error(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw_report_file_error(path, reason);
    }
    if (!file.commit())
        throw_report_file_error(path, file.errorString());
}

}  // namespace clavora
