#pragma once
// Where the school's server is: a libpq connection string ("host=... dbname=...
// sslmode=verify-full sslrootcert=...") or the name of a service of
// pg_service.conf, read from the environment variable CLAVORA_SERVER first,
// else from the first Clavora/server.conf found in the system configuration
// folders (XDG_CONFIG_DIRS, by default /etc/xdg). Nothing configured: the
// program is the home program, with its one SQLite file.
//
// server.conf holds the connection on its first line that is neither blank nor
// a comment (#); `user` and `password` are not taken from it: the learner signs
// in with their own login and password.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace clavora::school {

struct ServerConfig {
    // The connection as written, and where it came from (the variable's name or
    // the file's path), for messages.
    QString conninfo;
    QString source;

    // The key=value pairs that a connection is opened with: the configured ones
    // (a bare service name becomes service=NAME) without user and password,
    // with connect_timeout=5 unless configured.
    std::vector<std::pair<QString, QString>> options() const;
    // options() written back as one libpq string (values quoted).
    QString options_text() const;
};

// The outcome of reading the configuration: no server, a server, or a
// configuration that is there but wrong (the message says what and where).
struct ServerConfigResult {
    std::optional<ServerConfig> server;
    QString error;
};

inline constexpr const char* SERVER_ENV = "CLAVORA_SERVER";

// The configuration files in the order they are looked at, for the value of
// XDG_CONFIG_DIRS (empty: /etc/xdg).
QStringList server_config_files(const QString& xdg_config_dirs);
// Pure: the environment (variable name -> value) and the candidate files.
ServerConfigResult read_server_config(const QHash<QString, QString>& env, const QStringList& files);
// The same for this process.
ServerConfigResult system_server_config();

// Parses a libpq key=value connection string (single quotes, backslash
// escapes) or, when it has no '=', a bare service name. Returns false and a
// message on a malformed string; URIs (postgresql://) are refused with a
// message asking for key=value pairs.
bool parse_conninfo(const QString& text, std::vector<std::pair<QString, QString>>& pairs, QString& error);
// One value quoted for a libpq connection string.
QString conninfo_quote(const QString& value);

}  // namespace clavora::school
