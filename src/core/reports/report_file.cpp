#include "core/reports/report_file.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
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
    // Unbuffered, so that a disk filling up shows in the count that write()
    // returns: QFile takes a short write of its buffer at commit() for success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw_report_file_error(path, file.errorString());
    errno = 0;
    const qint64 written = file.write(bytes);
    const int write_errno = errno;
    if (written != bytes.size() || file.size() != bytes.size()) {
        QString reason = file.errorString();
        if (file.error() == QFileDevice::NoError)
            reason = QString::fromLocal8Bit(std::strerror(write_errno ? write_errno : EIO));
        file.cancelWriting();
        throw_report_file_error(path, reason);
    }
    if (!file.commit())
        throw_report_file_error(path, file.errorString());
}

}  // namespace clavora
