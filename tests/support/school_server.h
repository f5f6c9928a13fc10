#pragma once
// The PostgreSQL server of the school tests: a real PostgreSQL 15 that
// tests/school/pg_server.sh starts in a temporary folder (a CTest fixture
// runs it and writes its state file), set up with the real clavora-admin.

#include "core/school/pg_connection.h"
#include "core/school/server_config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <iostream>
#include <optional>

namespace clavora::testing {

class SchoolServer {
public:
    // The server described by the state file `path`; nothing when there is none.
    static std::optional<SchoolServer> from_state(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        SchoolServer s;
        s.state_ = path;
        static const QRegularExpression line(QStringLiteral("^(\\w+)='?([^']*)'?$"));
        for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QRegularExpressionMatch m = line.match(l.trimmed());
            if (!m.hasMatch())
                continue;
            if (m.captured(1) == u"PG_PORT")
                s.port_ = m.captured(2);
            else if (m.captured(1) == u"PG_SOCKET")
                s.socket_ = m.captured(2);
            else if (m.captured(1) == u"PG_SUPERUSER")
                s.superuser_ = m.captured(2);
            else if (m.captured(1) == u"PG_CA")
                s.ca_ = m.captured(2);
        }
        return s;
    }

    // The administrator's connection, through the server's private socket.
    QString superuser_conninfo() const
    {
        return QStringLiteral("host=%1 port=%2 user=%3 dbname=postgres").arg(socket_, port_, superuser_);
    }
    // What a school machine is configured with: TCP, the certificate checked
    // against the school's CA.
    QString learner_conninfo() const
    {
        return QStringLiteral("host=localhost port=%1 dbname=postgres sslmode=verify-full sslrootcert=%2")
            .arg(port_, ca_);
    }
    school::ServerConfig config() const { return school::ServerConfig{learner_conninfo(), QStringLiteral("test")}; }

    // Runs the real clavora-admin against the server; its exit code.
    int admin(const QStringList& args, const QByteArray& input_file = {}) const
    {
        QStringList full{QStringLiteral("--server"), superuser_conninfo()};
        QTemporaryFile roster;
        for (const QString& a : args) {
            if (a == u"@roster") {
                EXPECT_TRUE(roster.open());
                roster.write(input_file);
                roster.flush();
                full << roster.fileName();
            } else {
                full << a;
            }
        }
        QProcess p;
        p.start(QStringLiteral(CLAVORA_BUILD_DIR "/clavora-admin"), full);
        EXPECT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
        if (p.exitCode() != 0)
            std::cerr << p.readAllStandardError().toStdString();
        return p.exitCode();
    }

    // A learner of its own for one test (a fresh login, password `password`),
    // in the class "test" of a schema brought up to date.
    QString add_learner(const QString& name, const QString& password) const
    {
        EXPECT_EQ(admin({QStringLiteral("init")}), 0);
        const int added = admin({QStringLiteral("class"), QStringLiteral("add"), QStringLiteral("test")});
        EXPECT_TRUE(added == 0 || added == 6) << added;  // 6: there already
        const QString login = QStringLiteral("l%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        const QByteArray csv = QStringLiteral("name,login,password\n\"%1\",%2,%3\n").arg(name, login, password).toUtf8();
        EXPECT_EQ(admin({QStringLiteral("learners"), QStringLiteral("import"), QStringLiteral("@roster"),
                         QStringLiteral("--class"), QStringLiteral("test")},
                        csv),
                  0);
        return login;
    }

    // Sessions of `login` on the server, and how many distinct UUIDs they have.
    int sessions_of(const QString& login, int* distinct = nullptr) const
    {
        school::PgConnection pg(superuser_conninfo());
        if (distinct)
            *distinct = pg.value(QStringLiteral("SELECT count(DISTINCT uuid) FROM clavora.sessions WHERE login = ?"),
                                 {login})
                            .toInt();
        return pg.value(QStringLiteral("SELECT count(*) FROM clavora.sessions WHERE login = ?"), {login}).toInt();
    }

    // Stops the server at once (as a pulled plug would), and starts it again.
    void halt() const { script(QStringLiteral("halt")); }
    void resume() const { script(QStringLiteral("resume")); }

private:
    void script(const QString& command) const
    {
        QProcess p;
        p.start(QStringLiteral(CLAVORA_SOURCE_DIR "/tests/school/pg_server.sh"), {command, state_});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    QString state_, port_, socket_, superuser_, ca_;
};

}  // namespace clavora::testing
