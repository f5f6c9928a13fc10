/*
 * Works out where the program keeps and finds its files, and writes files so that a failed write
 * does not leave partial content under the final name. Path and line-end rules take the platform
 * as a parameter, so they can be worked out for a platform other than the running one. Write
 * failures become a readable reason, which is either returned or thrown as a runtime_error
 * together with the path.
 */
#include "core/app_paths.h"

#include "core/i18n.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QtGlobal>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace clavora {

Platform current_platform()
{
#if defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#else
    return Platform::Other;
#endif
}

// Depends on its arguments alone and touches no disk. On Windows an empty `appdata` falls back on
// the home folder; "C:\Data\" gives "C:/Data/Clavora".
QString app_folder_for(Platform platform, const QString& home, const QString& appdata)
{
    QString base;
    switch (platform) {
        case Platform::Windows:
            base = appdata.isEmpty() ? home : appdata;
            // Done by hand because fromNativeSeparators leaves backslashes alone when the program
            // itself runs on another platform.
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

QString app_folder_from_environment()
{
    const Platform platform = current_platform();
    QString home = qEnvironmentVariable(platform == Platform::Windows ? "USERPROFILE" : "HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    const QString appdata = platform == Platform::Windows ? qEnvironmentVariable("APPDATA") : QString();
    // A relative path in the environment variable is resolved here against the current folder.
    return QDir(app_folder_for(platform, home, appdata)).absolutePath();
}

namespace {

// CLAVORA_DATAROOT_FROM_BINDIR: the data folder of the install prefix seen from
// its folder of executables, computed by the build from its install folders.
QString installed_data_root(const QString& exe_dir)
{
    // From "/usr/bin", a relative "../share" gives "/usr/share"; an absolute value is taken as it
    // stands.
    return QDir::cleanPath(QDir(exe_dir).filePath(QStringLiteral(CLAVORA_DATAROOT_FROM_BINDIR)));
}

}  // namespace

QString application_id()
{
    return QStringLiteral(CLAVORA_APP_ID);
}

QString installed_resource_dir(const QString& exe_dir)
{
    return installed_data_root(exe_dir) + QStringLiteral("/clavora");
}

QString installed_icon_dir(const QString& exe_dir)
{
    return installed_data_root(exe_dir) + QStringLiteral("/icons");
}

QString installed_plugin_dir(const QString& exe_dir)
{
    return QDir::cleanPath(QDir(exe_dir).filePath(QStringLiteral(CLAVORA_PLUGINS_FROM_BINDIR)));
}

QByteArray native_line_end_for(Platform platform)
{
    return platform == Platform::Windows ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

const char* native_line_end()
{
    return current_platform() == Platform::Windows ? "\r\n" : "\n";
}

// Expects bare line feeds: a text already holding "\r\n" would come out with "\r\r\n" on Windows.
QByteArray with_line_ends(QByteArray bytes, Platform platform)
{
    if (platform == Platform::Windows)
        bytes.replace('\n', QByteArrayLiteral("\r\n"));
    return bytes;
}

QByteArray to_native_text(const QString& text, Platform platform)
{
    return with_line_ends(text.toUtf8(), platform);
}

void throw_file_error(const QString& path, const QString& reason)
{
    const QString message = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
    throw std::runtime_error(message.toStdString());
}

namespace {

QString short_write_reason(qint64 written, qint64 total)
{
    // The numbers go in after the translation, so the text looked up stays the same for every
    // count.
    return _("seulement {written} octets écrits sur {total} (disque plein ?)")
        .replace(QStringLiteral("{written}"), QString::number(written))
        .replace(QStringLiteral("{total}"), QString::number(total));
}

}  // namespace

// QSaveFile writes to a temporary file and replaces the target at commit, so a failure on the way
// leaves the old file as it was. Gives nullopt on success, otherwise the reason.
std::optional<QString> try_write_file_atomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (full disk) shows in write()'s count: with a
    // buffer, QSaveFile can flush a short write at commit and still report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // A negative count is an error of the device, which has its own text; a short count may
        // come without one, so the reason is made up from the two sizes.
        const QString reason = written < 0 ? file.errorString() : short_write_reason(written, bytes.size());
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

void write_file_atomically(const QString& path, const QByteArray& bytes)
{
    if (const std::optional<QString> reason = try_write_file_atomically(path, bytes))
        throw_file_error(path, *reason);
}

std::filesystem::path native_path(const QString& path)
{
#ifdef Q_OS_WIN
    // Wide characters on Windows, where a narrow string would go through the active code page and
    // lose letters outside it.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

void make_folder(const QString& path)
{
    std::error_code ec;
    // Creates missing parents too, and an existing folder is no error, so calling this again is
    // harmless.
    std::filesystem::create_directories(native_path(path), ec);
    // The folder is checked as well as the error code, in case no error is reported although the
    // path is not a folder.
    if (!ec && QFileInfo(path).isDir())
        return;
    const QString reason = ec ? QString::fromLocal8Bit(ec.message().c_str()) : _("un fichier porte déjà ce nom");
    const QString message = _("Impossible de créer le dossier {path} : {reason}")
                                .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
                                .replace(QStringLiteral("{reason}"), reason);
    throw std::runtime_error(message.toStdString());
}

// Writes beside the target and renames once complete. Meant for files that do not exist yet:
// QFile::rename does not overwrite, so an existing target ends in an exception, unlike with
// write_file_atomically. A ".part" left by an earlier run is truncated and reused.
void create_file_quickly(const QString& path, const QByteArray& bytes)
{
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw_file_error(path, file.errorString());
    const qint64 written = file.write(bytes);
    // Closed before the rename or removal, which Windows can refuse while the file is open.
    file.close();
    if (written != bytes.size()) {
        const QString reason = written < 0 ? file.errorString() : short_write_reason(written, bytes.size());
        QFile::remove(part);
        throw_file_error(path, reason);
    }
    if (!QFile::rename(part, path)) {
        const QString reason = file.errorString();
        QFile::remove(part);
        throw_file_error(path, reason);
    }
}

// Gives the first data folder that contains `subfolder`, not the subfolder itself, or an empty
// string when none does. The order matters: a folder beside the executable wins over the installed
// one, then the build's, then the current folder's.
QString find_data_dir(const QString& subfolder)
{
    QStringList dirs;
    // applicationDirPath needs an application object, so without one the two folders found from
    // the executable are passed over.
    if (QCoreApplication::instance()) {
        const QString app_dir = QCoreApplication::applicationDirPath();
        dirs << QDir(app_dir).filePath(QStringLiteral("data")) << installed_resource_dir(app_dir) + QStringLiteral("/data");
    }
#ifdef CLAVORA_BUILD_DATA_DIR
    dirs << QStringLiteral(CLAVORA_BUILD_DATA_DIR);
#endif
    dirs << QDir::current().filePath(QStringLiteral("data"));
    for (const QString& dir : dirs)
        if (QFileInfo(QDir(dir).filePath(subfolder)).isDir())
            return QDir::cleanPath(dir);
    return {};
}

}  // namespace clavora
