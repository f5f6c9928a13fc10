// Where the server is configured: the environment variable first, then the
// first server.conf of the system configuration folders; the connection's
// options as the program opens them.

#include "core/school/server_config.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace clavora::school {
namespace {

// Checks the reading of the connection string and its rewriting into driver options, without any
// server. The environment and the list of files are passed in as arguments, so the cases depend
// neither on the machine's variables nor on its /etc.
TEST(ServerConfig, EnvironmentFirstThenTheFirstFileFound)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        // Each file sits in a folder of its own that does not exist yet, and opening a file for
        // writing does not create folders.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    // The comment, the blank line and the spaces around the connection must all be dropped.
    const QString school = write(QStringLiteral("a/Clavora/server.conf"),
                                 "# deployed by the school\n\n  host=db.school.example dbname=clavora  \n");
    const QString service = write(QStringLiteral("b/Clavora/server.conf"), "clavora_school\n");
    const QString empty = write(QStringLiteral("c/Clavora/server.conf"), "# nothing yet\n");
    const QString uri = write(QStringLiteral("d/Clavora/server.conf"), "postgresql://db/clavora\n");
    const QString missing = dir.filePath(QStringLiteral("none/Clavora/server.conf"));
    const QString env = QString::fromLatin1(SERVER_ENV);

    struct Case {
        const char* what;
        QHash<QString, QString> env;
        QStringList files;
        // Null and an error are separate results: no server configured is a normal state with no
        // message, an unusable setting gives one.
        const char* conninfo;  // nullptr: no server
        bool error;
    };
    // The first file that exists decides: a missing one is passed over, but one with only comments
    // is an error even though a good file follows. In the same way a variable set to nothing still
    // hides the files.
    const Case cases[] = {
        {"nothing anywhere", {}, {missing}, nullptr, false},
        {"the first file", {}, {missing, school, service}, "host=db.school.example dbname=clavora", false},
        {"a service name", {}, {service, school}, "clavora_school", false},
        {"the variable wins", {{env, QStringLiteral("host=test port=5")}}, {school}, "host=test port=5", false},
        {"the variable set empty: no server", {{env, QString()}}, {school}, nullptr, false},
        {"a file without a connection", {}, {empty, school}, nullptr, true},
        {"a URI", {}, {uri}, nullptr, true},
        {"an unclosed quote", {{env, QStringLiteral("host='db")}}, {}, nullptr, true},
    };
    for (const Case& c : cases) {
        const ServerConfigResult r = read_server_config(c.env, c.files);
        EXPECT_EQ(!r.error.isEmpty(), c.error) << c.what << ": " << r.error.toStdString();
        if (c.conninfo) {
            ASSERT_TRUE(r.server.has_value()) << c.what;
            EXPECT_EQ(r.server->conninfo, QString::fromUtf8(c.conninfo)) << c.what;
        } else {
            EXPECT_FALSE(r.server.has_value()) << c.what;
        }
    }
    const ServerConfigResult bad = read_server_config({}, {empty});
    EXPECT_TRUE(bad.error.startsWith(empty)) << "the message names the file";
}

TEST(ServerConfig, FoldersFollowXdgConfigDirs)
{
    // An empty variable falls back to /etc/xdg, the default of the XDG specification.
    EXPECT_EQ(server_config_files(QString()), QStringList{QStringLiteral("/etc/xdg/Clavora/server.conf")});
    EXPECT_EQ(server_config_files(QStringLiteral("/opt/school/etc:/etc/xdg")),
              (QStringList{QStringLiteral("/opt/school/etc/Clavora/server.conf"),
                           QStringLiteral("/etc/xdg/Clavora/server.conf")}));
}

// The user and password are removed because they come from the person signing in, not from the
// configuration.
TEST(ServerConfig, OptionsDropUserAndPasswordAndKeepQuotedValues)
{
    struct Case {
        const char* conninfo;
        const char* options;
    };
    // Every value is quoted again, a single word becomes a service name, and a timeout of 5 is
    // added only where none is given: connect_timeout=2 stays 2. An escaped quote keeps its
    // backslash.
    const Case cases[] = {
        {"host=db dbname=clavora", "host='db' dbname='clavora' connect_timeout='5'"},
        {"clavora_school", "service='clavora_school' connect_timeout='5'"},
        {"host=db user=admin password=secret connect_timeout=2", "host='db' connect_timeout='2'"},
        {"host = db sslmode=verify-full sslrootcert='/etc/ssl/school ca.crt'",
         "host='db' sslmode='verify-full' sslrootcert='/etc/ssl/school ca.crt' connect_timeout='5'"},
        {"application_name='it\\'s'", "application_name='it\\'s' connect_timeout='5'"},
    };
    for (const Case& c : cases)
    {
        const ServerConfig config{QString::fromUtf8(c.conninfo), {}};
        EXPECT_EQ(config.options_text(), QString::fromUtf8(c.options)) << c.conninfo;
    }
}

}  // namespace
}  // namespace clavora::school
