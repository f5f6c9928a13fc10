/*
 * Starts a temporary database server through a shell script and fills it with generated rows.
 * Server::start() has the script write a state file, whose KEY=VALUE lines become the values that
 * su() and config() build their connection strings from, so both need a successful start() first.
 * fill() connects through su() and creates the database that config() names, so it has to run
 * before a client uses config(). The caller ends with stop() while the Server still exists,
 * because the state file goes away with its folder.
 */
#pragma once
// A local PostgreSQL 15 of its own (tests/school/pg_server.sh) with one class
// of a teacher and its learners' sessions, for the class page's benchmark and
// pictures: a second class of as many learners that the teacher does not
// teach, and two tasks this week.

#include "core/school/class_overview.h"
#include "core/school/pg_connection.h"
#include "core/school/school_schema.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

namespace clavora::school::bench {

inline const QString CLASS = QStringLiteral("5A");
inline const QString TEACHER = QStringLiteral("bench_teacher");
inline const QString PASSWORD = QStringLiteral("bench-teacher-password-42");

struct Server {
    // Starts the server; false when it did not start.
    QTemporaryDir dir;
    QString state;
    QHash<QString, QString> values;

    QString script() const { return QStringLiteral(CLAVORA_SOURCE_DIR "/tests/school/pg_server.sh"); }
    bool run(const char* what)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(script(), {QString::fromLatin1(what), state});
        // False when the script cannot be started, runs longer than two minutes or exits with a
        // code other than 0.
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }
    bool start()
    {
        state = dir.filePath(QStringLiteral("pg.state"));
        if (!run("start"))
            return false;
        QFile f(state);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : f.readAll().split('\n')) {
            // Splits at the first '=' only, so a value may contain others; lines without a key are
            // skipped. KEY='a=b' is stored as KEY with a=b, its quotes removed.
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).remove(u'\''));
        }
        return true;
    }
    void stop() { run("stop"); }
    QString su(const QString& db) const
    {
        return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
            .arg(values[QStringLiteral("PG_SOCKET")], values[QStringLiteral("PG_PORT")],
                 values[QStringLiteral("PG_SUPERUSER")], db);
    }
    ServerConfig config() const
    {
        // verify-full also checks the host name, so the server's certificate must be issued for
        // localhost and lead back to the PG_CA file. The string names no user.
        return ServerConfig{QStringLiteral("host=localhost port=%1 dbname=class_bench sslmode=verify-full "
                                           "sslrootcert=%2")
                                .arg(values[QStringLiteral("PG_PORT")], values[QStringLiteral("PG_CA")]),
                            QStringLiteral("bench")};
    }
};

// `learners` learners per class with `sessions` sessions each, every third
// learner of the teacher's class without practice for ten days and the last
// one never.
inline void fill(const Server& s, int learners, int sessions)
{
    {
        // A database cannot be created over a connection to itself, so this one goes to postgres
        // and closes at the end of the block.
        PgConnection su(s.su(QStringLiteral("postgres")));
        su.exec(QStringLiteral("CREATE DATABASE class_bench"));
    }
    PgConnection su(s.su(QStringLiteral("class_bench")));
    migrate_school_schema(su);
    // CREATE ROLE takes no bound parameters, so both constants are pasted into the text and must
    // stay free of quotes.
    su.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE clavora_teacher").arg(TEACHER, PASSWORD));
    su.exec(QStringLiteral("INSERT INTO clavora.teachers (login, name) VALUES (?, 'Teacher')"), {TEACHER});
    su.exec(QStringLiteral("INSERT INTO clavora.classes (name) VALUES (?), ('5B')"), {CLASS});
    su.exec(QStringLiteral("INSERT INTO clavora.class_teachers (login, class_name) VALUES (?, ?)"), {TEACHER, CLASS});
    // The same again in a class the teacher does not teach: rows the server
    // must leave out.
    for (const QString& c : {CLASS, QStringLiteral("5B")}) {
        su.exec(QStringLiteral("INSERT INTO clavora.learners (login, name) SELECT ? || '_' || l, 'Learner ' || l "
                               "FROM generate_series(1, ?) l"),
                {c, learners});
        su.exec(QStringLiteral("INSERT INTO clavora.class_members (login, class_name) "
                               "SELECT ? || '_' || l, ? FROM generate_series(1, ?) l"),
                {c, c, learners});
    }
    // One row per member and s, in both classes: s = 8 is typed one day ago. For 5A_1 and s = 1,
    // cpm is 100 + (7 + 4) % 150 = 111.
    su.exec(QStringLiteral(
                "INSERT INTO clavora.sessions (login, uuid, typed_at, date, lesson_name, lesson_file, cpm, wpm, "
                "accuracy, errors, duration_seconds, chars_typed) "
                "SELECT m.login, gen_random_uuid(), now() - s * interval '3 hours', 'd', 'Leçon ' || (s % 20), "
                "'lecon_' || (s % 20) || '.txt', 100 + (s * 7 + length(m.login)) % 150, 20 + s % 30, 80 + s % 20, "
                "s % 5, 60, 200 FROM clavora.class_members m, generate_series(1, ?) s"),
            {sessions});
    // Ten keys, a to j, for each session: with cpm 111, k = 3 gives d, 333 % 4 = 1 error and an
    // interval sum of 19 * 195 = 3705 ms.
    su.exec(QStringLiteral("INSERT INTO clavora.session_keys (login, session_uuid, ch, presses, errors, "
                           "interval_count, interval_sum_ms, median_ms) "
                           "SELECT s.login, s.uuid, chr(97 + k), 20, (k * s.cpm) % 4, 19, 19 * (180 + k * 5), 200 "
                           "FROM clavora.sessions s, generate_series(0, 9) k"));
    su.exec(QStringLiteral("INSERT INTO clavora.class_tasks (class_name, lesson_file, lesson_name, target_cpm, "
                           "target_accuracy, week_start, created_by) VALUES "
                           "(?, 'lecon_3.txt', 'Leçon 3', 150, 90, date_trunc('week', now())::date, ?), "
                           "(?, 'lecon_4.txt', 'Leçon 4', 200, 95, date_trunc('week', now())::date, ?)"),
            {CLASS, TEACHER, CLASS, TEACHER});
    // Needs the sessions inserted above. With 30 learners it moves 5A_3, 5A_6 and so on to 5A_30;
    // the delete below then empties 5A_30.
    su.exec(QStringLiteral("UPDATE clavora.sessions SET typed_at = typed_at - interval '10 days' "
                           "WHERE login IN (SELECT ? || '_' || l FROM generate_series(3, ?, 3) l)"),
            {CLASS, learners});
    su.exec(QStringLiteral("DELETE FROM clavora.sessions WHERE login = ? || '_' || ?"), {CLASS, learners});
    // Refreshes the planner's statistics and clears the dead rows left by the update and the
    // delete. It cannot run inside a transaction block.
    su.exec(QStringLiteral("VACUUM ANALYZE"));
}


}  // namespace clavora::school::bench
