#pragma once
// Where the application folder lives on each platform, and how its text files
// are written (platform line ends, atomic replacement).

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>

namespace clavora {

enum class Platform { Windows, MacOS, Other };

// The platform this program was built for.
Platform current_platform();

// The application folder for `platform`, as a pure function of the values it
// depends on: `home` is the user's home folder, `appdata` the value of the
// variable APPDATA (empty when unset; only Windows reads it).
//   Windows: <appdata or home>/Clavora
//   macOS:   <home>/Library/Application Support/Clavora
//   other:   <home>/.local/share/Clavora
QString app_folder_for(Platform platform, const QString& home, const QString& appdata);

// The application folder of this process, from HOME (USERPROFILE on Windows)
// and APPDATA as they are now.
QString app_folder_from_environment();

// The application's reverse-DNS id ("example.quarnel.Clavora"): the name of its
// desktop entry, of its AppStream metadata and of its icon.
QString application_id();

// The installed program's own files (pictures in data/, catalogues in
// locale/) for an executable in `exe_dir`: "clavora" in the data folder of the
// install prefix, reached from the executable's folder by the relative path
// the build was configured with ("../share/clavora" for bin/ and share/ under
// one prefix). In the build tree these files sit beside the executable instead.
QString installed_resource_dir(const QString& exe_dir);

// The first data folder holding `subfolder` ("words", "adaptive"): beside the
// executable, in the install's data folder, in the build tree's data folder,
// then ./data; empty when none holds it.
QString find_data_dir(const QString& subfolder);

// The icon themes folder of the same install prefix ("../share/icons" from bin/),
// where the application icon lies under hicolor/.
QString installed_icon_dir(const QString& exe_dir);

// The program's own plugins folder of the same install prefix
// ("../lib/clavora" from bin/), where the report's chart plugin lies.
QString installed_plugin_dir(const QString& exe_dir);

// "\r\n" on Windows, "\n" elsewhere.
const char* native_line_end();
QByteArray native_line_end_for(Platform platform);

// `bytes` with every LF turned into the line end of `platform`.
QByteArray with_line_ends(QByteArray bytes, Platform platform = current_platform());

// `text` (line ends as LF) encoded as UTF-8 without a byte-order mark, every LF
// turned into the line end of `platform`.
QByteArray to_native_text(const QString& text, Platform platform = current_platform());

// Replaces `path` with `bytes` atomically: a temporary file in the same folder,
// then a rename. The previous file stays whole when anything fails.
// Throws std::runtime_error naming the file and the reason.
void write_file_atomically(const QString& path, const QByteArray& bytes);
// The same, without throwing: the reason of a failure (the system's text, or a
// translated sentence), nothing on success.
std::optional<QString> try_write_file_atomically(const QString& path, const QByteArray& bytes);

// Creates `path`, which must not exist yet, with `bytes`: written under a
// temporary name in the same folder, then renamed, so a crash never leaves a
// half-written file under the final name. Unlike write_file_atomically it does
// not wait for the disk (no fsync): for files the program can write again.
// Throws std::runtime_error naming the file and the reason.
void create_file_quickly(const QString& path, const QByteArray& bytes);

// Throws std::runtime_error with the message "<path>: <reason>".
[[noreturn]] void throw_file_error(const QString& path, const QString& reason);

// The system's own form of `path`, for std::filesystem and the C++ streams.
std::filesystem::path native_path(const QString& path);

// Creates the folder `path` with its parents when missing. Throws
// std::runtime_error with a translated sentence naming the folder and the
// system's reason.
void make_folder(const QString& path);

}  // namespace clavora
