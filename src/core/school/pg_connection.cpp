/*
 * Runs SQL over one PostgreSQL connection and turns driver errors into PgError with a fault that
 * callers can act on. The constructor opens the connection or throws; the destructor closes it and
 * gives its name back to Qt. Statements run on their own or between begin and commit, and a flag
 * that records an open transaction lets rollback be called at any moment, even after commit.
 */
#include "core/school/pg_connection.h"

#include <QSqlQuery>
#include <QUuid>

#include <atomic>

namespace clavora::school {

PgError::PgError(PgFault fault, const QString& message, QString sqlstate)
    : std::runtime_error(message.toStdString()), fault_(fault), sqlstate_(std::move(sqlstate))
{
}

PgError pg_error(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    PgFault fault = PgFault::Other;
    // Errors on opening are told apart by words in their text, errors of a statement mainly by
    // their SQLSTATE.
    if (error.type() == QSqlError::ConnectionError) {
        const QString lower = text.toLower();
        fault = lower.contains(QStringLiteral("authentication failed")) || lower.contains(QStringLiteral("password"))
                    ? PgFault::AuthFailed
                    : PgFault::Unreachable;
        // Tested last so that it wins over the two faults chosen above.
        if (lower.contains(QStringLiteral("permission denied")))
            fault = PgFault::NotAllowed;
    } else if (state == u"42501" || state == u"42000") {
        fault = PgFault::NotAllowed;
    } else if (state == u"23505" || state == u"42710" || state == u"42P04") {
        fault = PgFault::Exists;
    } else if (state == u"42P01" || state == u"3F000" || state == u"42883") {
        // An undefined function (42883) counts as a missing schema too, like an undefined table.
        fault = PgFault::NoSchema;
    } else if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03"
               || (state.isEmpty() && text.contains(QStringLiteral("server closed the connection")))
               || (state.isEmpty() && text.contains(QStringLiteral("no connection to the server")))) {
        // Class 08 and 57P01 to 57P03 mean a broken connection or a server stopping or starting. A
        // link lost midway may bring no SQLSTATE, hence the two tests on the text.
        fault = PgFault::Unreachable;
    }
    return PgError(fault, text, state);
}

PgConnection::PgConnection(const QString& conninfo_options, const QString& user, const QString& password)
{
    static std::atomic<int> counter{0};
    // Qt keeps connections by name for the whole process, and adding a name in use replaces its
    // connection; the atomic counter keeps names distinct across threads.
    name_ = QStringLiteral("clavora-pg-%1-%2").arg(++counter).arg(QUuid::createUuid().toString(QUuid::Id128));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    if (!db_.isValid())
        throw PgError(PgFault::Unreachable, QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed"));
    if (!user.isEmpty())
        db_.setUserName(user);
    if (!password.isEmpty())
        db_.setPassword(password);
    db_.setConnectOptions(conninfo_options);
    if (!db_.open()) {
        // The error is copied before the handle is dropped. A constructor that throws gets no
        // destructor call, so the name is freed here.
        const PgError e = pg_error(db_.lastError());
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw e;
    }
}

PgConnection::~PgConnection()
{
    db_.close();
    // removeDatabase wants no handle left on the connection, so the member is emptied first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

QSqlQuery PgConnection::exec(const QString& sql, const std::vector<QVariant>& values)
{
    QSqlQuery q(db_);
    bool ok;
    if (values.empty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        throw pg_error(q.lastError());
    return q;
}

QVariant PgConnection::value(const QString& sql, const std::vector<QVariant>& values)
{
    QSqlQuery q = exec(sql, values);
    // A null result means either no row or an SQL NULL in the first column.
    return q.next() ? q.value(0) : QVariant();
}

void PgConnection::exec_script(const QString& sql)
{
    QSqlQuery q(db_);
    if (!q.exec(sql))
        throw pg_error(q.lastError());
}

void PgConnection::begin()
{
    if (!db_.transaction())
        throw pg_error(db_.lastError());
    // Set only once the transaction has begun, so rollback does nothing after a failed begin.
    in_transaction_ = true;
}

void PgConnection::commit()
{
    // Whatever the reply, the transaction is over: committed, or rolled
    // back by the server.
    in_transaction_ = false;
    if (!db_.commit())
        throw pg_error(db_.lastError());
}

void PgConnection::rollback()
{
    if (in_transaction_)
        db_.rollback();
    in_transaction_ = false;
}

bool PgConnection::alive()
{
    QSqlQuery q(db_);
    return q.exec(QStringLiteral("SELECT 1"));
}

}  // namespace clavora::school
