#pragma once
// The real PostgreSQL server of the school tests (tests/school/pg_server.sh):
// the one the CTest fixture school_pg started (CLAVORA_TEST_PG_STATE), or a
// private one for a test that stops and starts it. Each test works in a
// database of its own with learner logins of its own, so tests can share the
// server and run at the same time.

#include "core/school/pg_connection.h"
#include "core/school/server_config.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace clavora::school::test {

class TestServer {
public:
    // The fixture's server.
    static TestServer& shared();
    // A server of the test's own, stopped and removed with the object.
    static std::unique_ptr<TestServer> start_private(int max_connections = 100, bool fsync = false);
    ~TestServer();

    int port() const { return port_; }
    const QString& ca() const { return ca_; }
    // The superuser, through the private socket.
    QString su_conninfo(const QString& db) const;
    // What a school machine's server.conf would hold (TCP, TLS when offered).
    QString conninfo(const QString& db) const;

    // Stops the server at once (immediate shutdown) / starts it again.
    void halt();
    void resume();

private:
    TestServer() = default;
    void load_(const QString& state_file);

    QString state_file_;
    bool owned_ = false;
    int port_ = 0;
    QString socket_;
    QString ca_;
};

// A database of its own with the Clavora schema, and a prefix for its logins.
class TestDatabase {
public:
    explicit TestDatabase(TestServer& server = TestServer::shared());
    ~TestDatabase();

    const QString& name() const { return name_; }
    TestServer& server() { return server_; }
    ServerConfig config() const { return ServerConfig{server_.conninfo(name_), QStringLiteral("test")}; }
    QString su_conninfo() const { return server_.su_conninfo(name_); }
    // A login unique to this database: prefix + base.
    QString login(const QString& base) const { return prefix_ + base; }

    // Runs clavora-admin against this database as the superuser; fills `out`
    // and `err` when given.
    int admin(const QStringList& args, QString* out = nullptr, QString* err = nullptr) const;
    // Adds a class and learners (login base -> password) through clavora-admin.
    void add_class(const QString& name) const;
    void add_learner(const QString& base, const QString& password, const QString& class_name,
                     const QString& name = {}) const;

    // A superuser connection to this database.
    std::unique_ptr<PgConnection> su() const;
    // Sessions of a login on the server (count, and how many distinct uuids).
    int session_count(const QString& login) const;

private:
    TestServer& server_;
    QString name_;
    QString prefix_;
};

// Waits (processing events) until `condition` is true or `ms` pass; returns the condition.
bool wait_until(const std::function<bool()>& condition, int ms = 30000);

}  // namespace clavora::school::test
