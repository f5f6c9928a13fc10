#include "core/app_paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtGlobal>

#include <stdexcept>

namespace clavora {

Platform current_platform() {
#if defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#else
    return Platform::Other;
#endif
}

QString app_folder_for(Platform platform, const QString& home, const QString& appdata) {
    QString base;
    switch (platform) {
    case Platform::Windows:
        base = appdata.isEmpty() ? home : appdata;
        base.replace(u'\\', u'/');
        break;
    case Platform::MacOS:
        base = home + QStringLiteral("/Library/Application Support");
        break;
    case Platform::Other:
        base = home + QStringLiteral("/.local/share");
        break;
    }
    return QDir::cleanPath(QDir::fromNativeSeparators(base) + QStringLiteral("/Clavora"));
}

QString app_folder_from_environment() {
    const Platform platform = current_platform();
    QString home = qEnvironmentVariable(platform == Platform::Windows ? "USERPROFILE" : "HOME");
    if (home.isEmpty()) home = QDir::homePath();
    const QString appdata = platform == Platform::Windows ? qEnvironmentVariable("APPDATA") : QString();
    return QDir(app_folder_for(platform, home, appdata)).absolutePath();
}

QByteArray native_line_end_for(Platform platform) {
    return platform == Platform::Windows ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

const char* native_line_end() {
    return current_platform() == Platform::Windows ? "\r\n" : "\n";
}

QByteArray with_line_ends(QByteArray bytes, Platform platform) {
    if (platform == Platform::Windows) bytes.replace('\n', QByteArrayLiteral("\r\n"));
    return bytes;
}

QByteArray to_native_text(const QString& text, Platform platform) {
    return with_line_ends(text.toUtf8(), platform);
}

void throw_file_error(const QString& path, const QString& reason) {
    const QString message = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
    throw std::runtime_error(message.toStdString());
}

void write_file_atomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    const auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw_file_error(path, reason);
    };
    // Unbuffered, so a short write (full disk) shows in write()'s count: with a
    // buffer, QSaveFile can flush a short write at commit and still report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(file.errorString());
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        fail(written < 0 ? file.errorString()
                         : QStringLiteral("only %1 of %2 bytes written (disk full?)").arg(written).arg(bytes.size()));
    }
    if (!file.commit()) fail(file.errorString());
}

void create_file_quickly(const QString& path, const QByteArray& bytes) {
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw_file_error(path, file.errorString());
    const qint64 written = file.write(bytes);
    file.close();
    if (written != bytes.size()) {
        const QString reason = written < 0 ? file.errorString()
                                           : QStringLiteral("only %1 of %2 bytes written (disk full?)")
                                                 .arg(written).arg(bytes.size());
        QFile::remove(part);
        throw_file_error(path, reason);
    }
    if (!QFile::rename(part, path)) {
        const QString reason = file.errorString();
        QFile::remove(part);
        throw_file_error(path, reason);
    }
}

}  // namespace clavora
