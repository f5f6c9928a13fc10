/*
 * Finds the connection to the school's server and turns it into options for libpq.
 * system_server_config() gathers the environment and the file list, read_server_config() picks the
 * one source that counts, and from_text() checks its text with parse_conninfo() before making a
 * ServerConfig. That object keeps the text, not the parsed pairs, so options() parses it again on
 * each call. A result with neither server nor error means that none is configured.
 */
#include "core/school/server_config.h"

#include <QFile>
#include <QProcessEnvironment>

namespace clavora::school {

namespace {

bool is_space(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The connection on the first line that is neither blank nor a comment.
QString first_setting_line(const QByteArray& bytes)
{
    for (const QByteArray& raw : bytes.split('\n')) {
        // trimmed() also removes the carriage return that a Windows line end leaves after the
        // split, and lets a comment be indented.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            return line;
    }
    return {};
}

ServerConfigResult from_text(const QString& text, const QString& source)
{
    // Parsed only as a check: the pairs are dropped, and an error gets the source in front so that
    // the message says where to look.
    std::vector<std::pair<QString, QString>> pairs;
    QString error;
    if (!parse_conninfo(text, pairs, error))
        return {std::nullopt, source + QStringLiteral(": ") + error};
    return {ServerConfig{text.trimmed(), source}, {}};
}

}  // namespace

QString conninfo_quote(const QString& value)
{
    // Even an empty value gets its quotes, so that it stays visible as a value. Example: it's
    // becomes 'it\'s', which parse_conninfo() reads back as it's.
    QString out = QStringLiteral("'");
    for (QChar c : value) {
        if (c == u'\'' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'\'';
    return out;
}

bool parse_conninfo(const QString& text, std::vector<std::pair<QString, QString>>& pairs, QString& error)
{
    // After a failure, pairs may still hold those read before the fault, so callers must go by the
    // return value.
    pairs.clear();
    const QString s = text.trimmed();
    if (s.isEmpty()) {
        error = QStringLiteral("the connection is empty");
        return false;
    }
    if (s.startsWith(QStringLiteral("postgresql://")) || s.startsWith(QStringLiteral("postgres://"))) {
        error = QStringLiteral("write the connection as key=value pairs (host=... dbname=...), not as a URI");
        return false;
    }
    if (!s.contains(u'=')) {
        // A bare service name of pg_service.conf.
        for (QChar c : s) {
            if (is_space(c) || c == u'\'' || c == u'\\') {
                error = QStringLiteral("a service name is one word: \"%1\"").arg(s);
                return false;
            }
        }
        pairs.emplace_back(QStringLiteral("service"), s);
        return true;
    }
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        while (i < n && is_space(s[i]))
            ++i;
        if (i >= n)
            break;
        QString key;
        while (i < n && s[i] != u'=' && !is_space(s[i]))
            key += s[i++];
        while (i < n && is_space(s[i]))
            ++i;
        if (key.isEmpty() || i >= n || s[i] != u'=') {
            error = QStringLiteral("\"%1\" is not a key=value pair").arg(key.isEmpty() ? s.mid(i, 20) : key);
            return false;
        }
        ++i;  // '='
        // Spaces round the equals sign are allowed, so "host = db" is one pair. An empty value
        // before another pair must therefore be written '', since "host= port=5" gives host the
        // value "port=5".
        while (i < n && is_space(s[i]))
            ++i;
        QString value;
        if (i < n && s[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                // A backslash takes the next character as it is, so \' does not close the value.
                if (s[i] == u'\\' && i + 1 < n) {
                    value += s[i + 1];
                    i += 2;
                } else if (s[i] == u'\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += s[i++];
                }
            }
            if (!closed) {
                error = QStringLiteral("the quoted value of %1 is not closed").arg(key);
                return false;
            }
        } else {
            while (i < n && !is_space(s[i])) {
                if (s[i] == u'\\' && i + 1 < n)
                    ++i;
                value += s[i++];
            }
        }
        pairs.emplace_back(key, value);
    }
    if (pairs.empty()) {
        error = QStringLiteral("the connection is empty");
        return false;
    }
    return true;
}

std::vector<std::pair<QString, QString>> ServerConfig::options() const
{
    std::vector<std::pair<QString, QString>> pairs, out;
    QString error;
    parse_conninfo(conninfo, pairs, error);
    bool timeout = false;
    for (auto& [key, value] : pairs) {
        if (key == u"user" || key == u"password")
            continue;  // the learner's own, given at sign-in
        timeout = timeout || key == u"connect_timeout";
        out.emplace_back(key, value);
    }
    if (!timeout)
        out.emplace_back(QStringLiteral("connect_timeout"), QStringLiteral("5"));
    return out;
}

QString ServerConfig::options_text() const
{
    QString text;
    // For "host=db user=ann" this gives host='db' connect_timeout='5'.
    for (const auto& [key, value] : options()) {
        if (!text.isEmpty())
            text += u' ';
        text += key + u'=' + conninfo_quote(value);
    }
    return text;
}

QStringList server_config_files(const QString& xdg_config_dirs)
{
    QStringList files;
    // Empty parts are skipped, so an empty value or one made only of colons ends in the fallback
    // below.
    for (const QString& dir : xdg_config_dirs.split(u':', Qt::SkipEmptyParts))
        files << dir + QStringLiteral("/Clavora/server.conf");
    if (files.isEmpty())
        files << QStringLiteral("/etc/xdg/Clavora/server.conf");
    return files;
}

ServerConfigResult read_server_config(const QHash<QString, QString>& env, const QStringList& files)
{
    const QString var = QString::fromLatin1(SERVER_ENV);
    if (env.contains(var)) {
        // Set but empty: explicitly no server, whatever the files say.
        const QString value = env.value(var).trimmed();
        if (value.isEmpty())
            return {};
        return from_text(value, var);
    }
    // The first file that exists decides: if it cannot be opened or holds no connection, that is
    // an error, and later files are not tried.
    for (const QString& path : files) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            return {std::nullopt, path + QStringLiteral(": ") + file.errorString()};
        const QString line = first_setting_line(file.read(64 * 1024));
        if (line.isEmpty())
            return {std::nullopt, path + QStringLiteral(": no connection in the file")};
        return from_text(line, path);
    }
    return {};
}

ServerConfigResult system_server_config()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> vars;
    const QString var = QString::fromLatin1(SERVER_ENV);
    // Copied only when present, since read_server_config() takes a variable that is set but empty
    // as a choice, and a missing one as a reason to look at the files.
    if (env.contains(var))
        vars.insert(var, env.value(var));
    return read_server_config(vars, server_config_files(env.value(QStringLiteral("XDG_CONFIG_DIRS"))));
}

}  // namespace clavora::school
