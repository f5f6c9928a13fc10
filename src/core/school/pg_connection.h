#pragma once
// One PostgreSQL connection through Qt SQL's QPSQL driver, under a connection
// name of its own (a thread, a sign-in, a command), removed when the object
// goes. Errors come out classified so that callers can say what went wrong in
// words: the server did not answer, refused the password, refused the action.

#include "core/school/server_config.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <vector>



namespace clavora::school {

enum class PgFault {
    Unreachable,   // no connection: network, server stopped, TLS, timeout
    AuthFailed,    // wrong login or password
    NotAllowed,    // permission denied (SQLSTATE 42501) or row-level security
    Exists,        // unique violation (23505), duplicate object (42710)
    NoSchema,      // undefined table or schema (42P01, 3F000)
    Other,
};

class PgError : public std::runtime_error {
public:
    PgError(PgFault fault, const QString& message, QString sqlstate = {});
    PgFault fault() const { return fault_; }
    const QString& sqlstate() const { return sqlstate_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    PgFault fault_;
    QString sqlstate_;
};

class PgConnection {
public:
    // Opens a connection with the configured options; `user` and `password`
    // empty leave them to libpq (PGUSER, ~/.pgpass, the service file). Throws
    // PgError (Unreachable or AuthFailed).
    PgConnection(const QString& conninfo_options, const QString& user = {}, const QString& password = {});
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    QSqlDatabase& db() { return db_; }
    bool is_open() const { return db_.isOpen(); }

    // Runs one statement with its values bound in order; throws PgError.
    QSqlQuery exec(const QString& sql, const std::vector<QVariant>& values = {});
    // The first column of the first row, or a null QVariant.
    QVariant value(const QString& sql, const std::vector<QVariant>& values = {});
    // Several statements without values (a migration step).
    void exec_script(const QString& sql);

    void begin();
    void commit();
    void rollback();  // never throws

    // Whether the connection still works (a cheap round trip).
    bool alive();

private:
    QString name_;
    QSqlDatabase db_;
    bool in_transaction_ = false;
};

// Classifies a driver error.
PgError pg_error(const QSqlError& error);

}  // namespace clavora::school
