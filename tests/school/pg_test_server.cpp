/*
 * Drives a shell script that starts, halts, resumes and stops a PostgreSQL server, and gives a
 * test its own database on it. After a start, the server object takes port, socket and CA from a
 * state file, and later commands name the server by that same file. A database object creates and
 * migrates its database over the superuser socket and drops it when destroyed. It keeps a
 * reference to its server, so the server must outlive it.
 */
#include "pg_test_server.h"

#include "core/school/school_schema.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <stdexcept>

namespace clavora::school::test {

namespace {

QString script()
{
    return QStringLiteral(CLAVORA_SOURCE_DIR "/tests/school/pg_server.sh");
}

void run_script(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(script(), args);
    // waitForFinished also returns false when the script could not be started, so a missing script
    // throws too. The exit status is tested as well because a crashed process has no meaningful
    // exit code.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("pg_server.sh " + args.join(u' ').toStdString() + " failed");
}

QString unique_suffix()
{
    // Id128 is 32 hex digits with no braces or dashes, so the ten kept here fit in an SQL name
    // without quotes.
    return QUuid::createUuid().toString(QUuid::Id128).left(10);
}

}  // namespace

TestServer& TestServer::shared()
{
    // Built once, on the first call; if the lambda throws, the next call tries again. owned_ stays
    // false, so the destructor leaves the fixture's server running.
    static TestServer server = [] {
        const QString state = qEnvironmentVariable("CLAVORA_TEST_PG_STATE");
        if (state.isEmpty())
            throw std::runtime_error("CLAVORA_TEST_PG_STATE is not set: run the school tests through ctest "
                                     "(fixture school_pg starts the server)");
        TestServer s;
        s.load_(state);
        return s;
    }();
    return server;
}

std::unique_ptr<TestServer> TestServer::start_private(int max_connections, bool fsync)
{
    std::unique_ptr<TestServer> s(new TestServer);
    const QString state = QDir::temp().filePath(QStringLiteral("clavora-pg-state-") + unique_suffix());
    run_script({QStringLiteral("start"), state, QString::number(max_connections),
                fsync ? QStringLiteral("on") : QStringLiteral("off")});
    s->load_(state);
    s->owned_ = true;
    return s;
}

TestServer::~TestServer()
{
    // An exception leaving a destructor would end the program, so a failed stop is dropped.
    if (owned_) {
        try {
            run_script({QStringLiteral("stop"), state_file_});
        } catch (const std::exception&) {
        }
    }
}

void TestServer::load_(const QString& state_file)
{
    state_file_ = state_file;
    QFile f(state_file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + state_file.toStdString());
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // The first '=' splits: PG_PORT='5433' gives the key PG_PORT and, without its quotes, the
        // port 5433. The empty piece after a last newline has no '=' and is skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        QString value = line.mid(eq + 1);
        if (value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        const QString key = line.left(eq);
        if (key == u"PG_PORT")
            port_ = value.toInt();
        else if (key == u"PG_SOCKET")
            socket_ = value;
        else if (key == u"PG_CA")
            ca_ = value;
    }
}

QString TestServer::su_conninfo(const QString& db) const
{
    return QStringLiteral("host=%1 port=%2 user=clavora_su dbname=%3").arg(socket_).arg(port_).arg(db);
}

QString TestServer::conninfo(const QString& db) const
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 connect_timeout=3").arg(port_).arg(db);
}

void TestServer::halt()
{
    run_script({QStringLiteral("halt"), state_file_});
}

void TestServer::resume()
{
    // port_ and socket_ are not read again, so the server has to come back on the same ones.
    run_script({QStringLiteral("resume"), state_file_});
}

TestDatabase::TestDatabase(TestServer& server) : server_(server)
{
    const QString suffix = unique_suffix().toLower();
    // PostgreSQL folds unquoted names to lower case, so the name must be lower case to match when
    // connecting. The leading letter is needed because the suffix may start with a digit.
    name_ = QStringLiteral("t_") + suffix;
    prefix_ = QStringLiteral("u") + suffix + u'_';
    {
        PgConnection pg(server_.su_conninfo(QStringLiteral("postgres")));
        pg.exec(QStringLiteral("CREATE DATABASE ") + name_);
    }
    PgConnection pg(su_conninfo());
    migrate_school_schema(pg);
}

TestDatabase::~TestDatabase()
{
    try {
        PgConnection pg(server_.su_conninfo(QStringLiteral("postgres")));
        // A database cannot be dropped from a connection to itself, hence "postgres"; FORCE ends
        // sessions a test left open.
        pg.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name_ + QStringLiteral(" WITH (FORCE)"));
    } catch (const std::exception&) {
    }
}

int TestDatabase::admin(const QStringList& args, QString* out, QString* err) const
{
    QProcess p;
    p.start(QStringLiteral(CLAVORA_BUILD_DIR "/clavora-admin"), QStringList{QStringLiteral("--server"), su_conninfo()} + args);
    if (!p.waitForFinished(60000))
        throw std::runtime_error("clavora-admin did not finish");
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    // -1 stands for a crash, so a caller testing for 0 sees it as a failure.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestDatabase::add_class(const QString& name) const
{
    QString err;
    if (admin({QStringLiteral("class"), QStringLiteral("add"), name}, nullptr, &err) != 0)
        throw std::runtime_error("class add: " + err.toStdString());
}

void TestDatabase::add_learner(const QString& base, const QString& password, const QString& class_name,
                               const QString& name) const
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("roster.csv"));
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the roster");
    const QString shown = name.isEmpty() ? base : name;
    QString quoted = shown;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    // Quotes in the name are doubled as CSV asks, but login and password go in bare and must hold
    // no comma or quote.
    f.write((u'"' + quoted + QStringLiteral("\",") + login(base) + u',' + password + u'\n').toUtf8());
    // Closing flushes the roster to disk before the other process reads it.
    f.close();
    QString err;
    if (admin({QStringLiteral("learners"), QStringLiteral("import"), csv, QStringLiteral("--class"), class_name},
              nullptr, &err)
        != 0)
        throw std::runtime_error("learners import: " + err.toStdString());
}

std::unique_ptr<PgConnection> TestDatabase::su() const
{
    return std::make_unique<PgConnection>(su_conninfo());
}

int TestDatabase::session_count(const QString& login) const
{
    // Takes the full login with its prefix, unlike add_learner, which takes the base.
    return su()->value(QStringLiteral("SELECT count(*) FROM clavora.sessions WHERE login = ?"), {login}).toInt();
}

bool wait_until(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so it runs at least once, even with ms = 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

}  // namespace clavora::school::test
