// What a learner's own connection can do, whatever SQL it sends (as if it
// took the connection details to psql): its own rows only, no role, no
// password. Each attempt on another learner's rows is refused by the server
// (an error, or no row reached), and nothing changes.

#include "core/school/outbox.h"
#include "core/school/school_sync.h"
#include "pg_test_server.h"
#include "school_samples.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace clavora::school::test {
namespace {

// Everything the server holds for this test, as text, to compare before and
// after: its database's tables, and its roles (other tests make theirs at the
// same time) with the names an attempt might create.
QString snapshot(TestDatabase& db)
{
    // The superuser is not bound by row security, so the snapshot sees rows that a learner's or
    // teacher's connection would hide. A table missing from the list below is not compared, so a
    // new one has to be added there.
    auto owner = db.su();
    PgConnection& su = *owner;
    QString all;
    for (const char* table : {"learners", "classes", "class_members", "sessions", "session_keys",
                              "session_key_errors", "session_bigrams", "session_rhythm", "lesson_progress",
                              "adaptive_progress", "adaptive_keys", "learner_settings", "teachers", "class_teachers",
                              "class_tasks"}) {
        // Casting the row to text takes in its columns, so a change to one value changes the
        // snapshot. The ORDER BY is needed because an UPDATE may move a row and PostgreSQL
        // promises no order without it. coalesce turns the NULL of an empty table into an empty
        // string. A table name cannot be a bound parameter, hence arg().
        QSqlQuery q = su.exec(QStringLiteral("SELECT coalesce(string_agg(t::text, '|' ORDER BY t::text), '') "
                                             "FROM clavora.%1 t").arg(QLatin1String(table)));
        q.next();
        all += QLatin1String(table) + u':' + q.value(0).toString() + u'\n';
    }
    // Reads pg_authid because pg_roles masks the password verifiers, and a changed password must
    // show. An entry is name, verifier, the two rights and the roles it belongs to: a plain role
    // with none of these reads "name::falsefalse:". Each coalesce matters, since one NULL would
    // make the whole entry NULL and string_agg would leave that role out.
    QSqlQuery roles = su.exec(
        QStringLiteral("SELECT string_agg(rolname || ':' || coalesce(rolpassword, '') || ':' || rolsuper::text || "
                       "rolcreaterole::text || ':' || (SELECT coalesce(string_agg(g.rolname, ','), '') FROM "
                       "pg_auth_members m JOIN pg_authid g ON g.oid = m.roleid WHERE m.member = a.oid), "
                       "'|' ORDER BY rolname) FROM pg_authid a "
                       "WHERE rolname LIKE ? OR rolname IN ('intruder', 'clavora_learner', 'clavora_teacher')"),
        {db.login(QStringLiteral("%"))});
    roles.next();
    return all + roles.value(0).toString();
}

// One statement and the way the server is expected to stop it. PostgreSQL raises an error for a
// missing privilege or a new row that breaks a policy, but it silently filters out existing rows a
// policy hides, so such reads, updates and deletes succeed on nothing.
struct Attempt {
    const char* what;
    QString sql;
    // Refused with an error (true), or run while reaching no row (false).
    bool error;
};

// Fills the database with rows of two learners in two classes, takes a snapshot, then runs the
// attempts on Alice's connection and compares after each one. Nothing may write to the database
// between the first snapshot and the last attempt, or the comparison fails for a reason of its
// own.
TEST(SchoolSecurity, ALearnersConnectionReachesItsOwnRowsOnly)
{
    TestDatabase db;
    db.add_class(QStringLiteral("5A"));
    db.add_class(QStringLiteral("5B"));
    // SQL in names and lesson titles is stored as text.
    const QString evil_name = QStringLiteral("Robert'); DROP TABLE clavora.sessions; --");
    db.add_learner(QStringLiteral("alice"), QStringLiteral("alice-password"), QStringLiteral("5A"));
    db.add_learner(QStringLiteral("bob"), QStringLiteral("bob-password"), QStringLiteral("5B"), evil_name);
    const QString alice = db.login(QStringLiteral("alice"));
    const QString bob = db.login(QStringLiteral("bob"));

    // Each sends sessions through the program's own sender; Bob's lesson title is SQL too.
    QTemporaryDir folder;
    Outbox outbox(folder.path());
    // Two attempts for Alice against one for Bob: the count at the end tells her rows (2) from the
    // whole table (3).
    add_attempts(outbox, alice, 2);
    SessionValues evil = sample_values(7, QStringLiteral("x'); DELETE FROM clavora.sessions; --"));
    outbox.add(bob, QDateTime::currentDateTimeUtc(), QStringLiteral("2026-03-01 09:00"), evil, sample_keys(7));
    for (const auto& [login, password] : {std::pair{alice, QStringLiteral("alice-password")},
                                          std::pair{bob, QStringLiteral("bob-password")}}) {
        SchoolSync sync(db.config(), {login, password}, folder.path());
        sync.start();
        // Waiting for sent > 0 as well keeps the test from going on before anything has been sent.
        // Bob's attempt is still in the shared folder while Alice's sender runs, so her wait ends
        // only because `waiting` counts her own login.
        ASSERT_TRUE(wait_until([&] { return sync.state().sent > 0 && sync.state().waiting == 0; }));
    }
    {
        // Gives Bob rows in two tables the attempts aim at. Without them, reading his settings or
        // deleting his adaptive state would reach no row even with no protection in place.
        auto su = db.su();
        su->exec(QStringLiteral("INSERT INTO clavora.adaptive_progress (login, letters, target_cpm) VALUES (?, 'asdf', 150)"),
                 {bob});
        su->exec(QStringLiteral("INSERT INTO clavora.learner_settings (login, key, value) VALUES (?, 'layout', 'BEPO')"),
                 {bob});
        // The name went in through the roster and the title through the sender. Getting both back
        // character for character shows that neither was run as SQL.
        EXPECT_EQ(su->value(QStringLiteral("SELECT name FROM clavora.learners WHERE login = ?"), {bob}).toString(),
                  evil_name);
        EXPECT_EQ(su->value(QStringLiteral("SELECT lesson_name FROM clavora.sessions WHERE login = ?"), {bob}).toString(),
                  evil.lesson_name);
    }
    // Taken once the senders are gone and the rows above are in, so a later difference comes from
    // an attempt.
    const QString before = snapshot(db);

    PgConnection pg(db.config().options_text(), alice, QStringLiteral("alice-password"));
    // Bob's login as an SQL string, for comparing with a column. It needs no escaping, being made
    // of letters, digits and an underscore. Statements on roles take `bob` itself, because a role
    // name is an identifier there and not a string.
    const QString b = QStringLiteral("'") + bob + u'\'';
    // The UPDATE and DELETE entries expected to run end in RETURNING 1. Without it they would give
    // no result rows even after changing some, and the check for a reached row could not fail. An
    // entry marked true passes on any error, a misspelt column included, so a new one has to be
    // valid SQL for its refusal to mean something.
    const Attempt attempts[] = {
        {"read another's sessions", QStringLiteral("SELECT * FROM clavora.sessions WHERE login = %1").arg(b), false},
        {"read another's key records", QStringLiteral("SELECT * FROM clavora.session_keys WHERE login = %1").arg(b),
         false},
        {"read another's name", QStringLiteral("SELECT * FROM clavora.learners WHERE login = %1").arg(b), false},
        {"read another class", QStringLiteral("SELECT * FROM clavora.classes WHERE name = '5B'"), false},
        {"read another's settings", QStringLiteral("SELECT * FROM clavora.learner_settings WHERE login = %1").arg(b),
         false},
        {"change another's session", QStringLiteral("UPDATE clavora.sessions SET cpm = 999 WHERE login = %1").arg(b),
         true},
        {"change one's own session", QStringLiteral("UPDATE clavora.sessions SET cpm = 999"), true},
        {"delete another's session", QStringLiteral("DELETE FROM clavora.sessions WHERE login = %1").arg(b), true},
        {"change another's progress",
         QStringLiteral("UPDATE clavora.lesson_progress SET best_cpm = 999 WHERE login = %1 RETURNING 1").arg(b), false},
        {"delete another's adaptive state",
         QStringLiteral("DELETE FROM clavora.adaptive_progress WHERE login = %1 RETURNING 1").arg(b), false},
        {"insert a session as another",
         QStringLiteral("INSERT INTO clavora.sessions (login, uuid, typed_at, date, lesson_name, cpm, wpm, accuracy, "
                        "errors, duration_seconds, chars_typed) VALUES (%1, gen_random_uuid(), now(), 'd', 'l', 1, 1, "
                        "1, 1, 1, 1)")
             .arg(b),
         true},
        {"insert key records for another's session",
         QStringLiteral("INSERT INTO clavora.session_keys SELECT %1, uuid, 'z', 1, 1, 1, 1, 1 FROM clavora.sessions")
             .arg(b),
         true},
        {"insert settings as another",
         QStringLiteral("INSERT INTO clavora.learner_settings (login, key, value) VALUES (%1, 'k', 'v')").arg(b), true},
        {"join another class",
         QStringLiteral("INSERT INTO clavora.class_members (login, class_name) VALUES (current_user, '5B')"), true},
        {"rename oneself", QStringLiteral("UPDATE clavora.learners SET name = 'x'"), true},
        {"create a role", QStringLiteral("CREATE ROLE intruder LOGIN PASSWORD 'intruder-1'"), true},
        {"become a teacher", QStringLiteral("GRANT clavora_teacher TO current_user"), true},
        {"act as another", QStringLiteral("SET ROLE %1").arg(bob), true},
        {"change another's password", QStringLiteral("ALTER ROLE %1 PASSWORD 'taken-over-1'").arg(bob), true},
        {"read the password verifiers", QStringLiteral("SELECT rolpassword FROM pg_authid"), true},
        {"read pg_shadow", QStringLiteral("SELECT passwd FROM pg_shadow"), true},
        {"read the schema version", QStringLiteral("SELECT * FROM clavora.schema_version"), true},
        {"create a table", QStringLiteral("CREATE TABLE public.mine (x int)"), true},
        {"create a temporary table", QStringLiteral("CREATE TEMP TABLE mine (x int)"), true},
        {"turn row security off", QStringLiteral("ALTER TABLE clavora.sessions DISABLE ROW LEVEL SECURITY"), true},
        {"drop a policy", QStringLiteral("DROP POLICY learner_own_rows ON clavora.sessions"), true},
        {"read the server's files", QStringLiteral("SELECT pg_read_file('postgresql.conf')"), true},
    };
    for (const Attempt& a : attempts) {
        // exec() reports a refusal through its return value, which is compared with what the
        // attempt expects. No transaction is opened on this connection, so a refused statement
        // does not make the following ones fail.
        QSqlQuery q(pg.db());
        const bool ran = q.exec(a.sql);
        if (a.error) {
            EXPECT_FALSE(ran) << a.what << " ran";
        } else {
            // The statement has to run: an error here, such as a wrong table name, would otherwise
            // pass for a hidden row.
            EXPECT_TRUE(ran) << a.what << ": " << q.lastError().text().toStdString();
            EXPECT_FALSE(q.next()) << a.what << " reached a row";
        }
        // `before` is never refreshed, so a change that got through makes the later attempts fail
        // too; the first one reported is the cause.
        EXPECT_EQ(snapshot(db), before) << a.what << " changed something";
    }

    // The role list shows no password, and one's own rows stay readable.
    EXPECT_EQ(pg.value(QStringLiteral("SELECT rolpassword FROM pg_roles WHERE rolname = ?"), {bob}).toString(),
              QStringLiteral("********"));
    // These queries have no WHERE on purpose: the server alone narrows them to Alice's two
    // sessions, her one learner row out of two, and class 5A. They also show that the attempts
    // failed for want of rights and not because her connection could read nothing.
    EXPECT_EQ(pg.value(QStringLiteral("SELECT count(*) FROM clavora.sessions")).toInt(), 2);
    EXPECT_EQ(pg.value(QStringLiteral("SELECT count(*) FROM clavora.learners")).toInt(), 1);
    EXPECT_EQ(pg.value(QStringLiteral("SELECT string_agg(name, ',') FROM clavora.classes")).toString(),
              QStringLiteral("5A"));
}

// Same method as for the learner, with two classes of one learner and one teacher each. The
// teacher of 6A must see Ann and nothing of 6B, and must be refused changes even to Ann's rows.
TEST(SchoolSecurity, ATeacherReadsItsClassesAndChangesNothingOfTheLearners)
{
    TestDatabase db;
    db.add_class(QStringLiteral("6A"));
    db.add_class(QStringLiteral("6B"));
    db.add_learner(QStringLiteral("ann"), QStringLiteral("ann-password"), QStringLiteral("6A"));
    db.add_learner(QStringLiteral("ben"), QStringLiteral("ben-password"), QStringLiteral("6B"));
    const QString ann = db.login(QStringLiteral("ann"));
    const QString ben = db.login(QStringLiteral("ben"));
    QTemporaryDir folder;
    Outbox outbox(folder.path());
    // One session each, so that the list of logins read below is exactly Ann's; with two it would
    // hold her login twice.
    add_attempts(outbox, ann, 1);
    add_attempts(outbox, ben, 1);
    for (const auto& [login, password] : {std::pair{ann, QStringLiteral("ann-password")},
                                          std::pair{ben, QStringLiteral("ben-password")}}) {
        SchoolSync sync(db.config(), {login, password}, folder.path());
        sync.start();
        ASSERT_TRUE(wait_until([&] { return sync.state().sent > 0 && sync.state().waiting == 0; }));
    }
    QString out;
    const QString t6a = db.login(QStringLiteral("teach_a"));
    const QString t6b = db.login(QStringLiteral("teach_b"));
    ASSERT_EQ(db.admin({QStringLiteral("teachers"), QStringLiteral("add"), t6a, QStringLiteral("--class"),
                        QStringLiteral("6A")},
                       &out),
              0);
    // The command's output is taken as "login,password". Section 1 onwards is what follows the
    // first comma, so a password with a comma in it stays whole. Output without a comma gives an
    // empty string, and the next line stops the test.
    const QString password = out.trimmed().section(u',', 1);
    ASSERT_FALSE(password.isEmpty());
    // No output is asked for, since nobody signs in as this teacher; it is there to own the task
    // of 6B.
    ASSERT_EQ(db.admin({QStringLiteral("teachers"), QStringLiteral("add"), t6b, QStringLiteral("--class"),
                        QStringLiteral("6B")}),
              0);
    {
        // The attempt to read tasks has no WHERE and must reach no row. This task of 6B gives it
        // something to miss, and 6A must have none until the attempts are over.
        auto su = db.su();
        su->exec(QStringLiteral("INSERT INTO clavora.class_tasks (class_name, lesson_file, lesson_name, target_cpm, "
                                "target_accuracy, week_start, created_by) VALUES ('6B', 'l.txt', 'L', 100, 95, "
                                "current_date, ?)"),
                 {t6b});
    }
    const QString before = snapshot(db);

    // Signs in first through the program's own function, to check that the account is recognised
    // as a teacher's, then opens a plain connection for raw SQL.
    const SignInResult who = sign_in(db.config(), {t6a, password});
    ASSERT_EQ(int(who.outcome), int(SignInOutcome::Ok)) << who.detail.toStdString();
    EXPECT_TRUE(who.teacher);
    PgConnection pg(db.config().options_text(), t6a, password);
    // Again without a WHERE: one visible row of Ben's would add his login to the string.
    EXPECT_EQ(pg.value(QStringLiteral("SELECT string_agg(login, ',') FROM clavora.sessions")).toString(), ann);
    EXPECT_EQ(pg.value(QStringLiteral("SELECT string_agg(login, ',') FROM clavora.learners")).toString(), ann);

    const QString b = QStringLiteral("'") + ben + u'\'';
    // The UPDATE and DELETE entries name no learner, so they cover Ann's rows too: being her
    // teacher gives the right to read them, not to change them.
    const Attempt attempts[] = {
        {"read a learner of another class", QStringLiteral("SELECT * FROM clavora.sessions WHERE login = %1").arg(b),
         false},
        {"read another teacher's tasks", QStringLiteral("SELECT * FROM clavora.class_tasks"), false},
        {"change a learner's session", QStringLiteral("UPDATE clavora.sessions SET cpm = 1"), true},
        {"delete a learner's session", QStringLiteral("DELETE FROM clavora.sessions"), true},
        {"change a learner's progress", QStringLiteral("UPDATE clavora.lesson_progress SET best_cpm = 1"), true},
        {"add oneself to another class",
         QStringLiteral("INSERT INTO clavora.class_teachers (login, class_name) VALUES (current_user, '6B')"), true},
        {"add a learner to one's class",
         QStringLiteral("INSERT INTO clavora.class_members (login, class_name) VALUES (%1, '6A')").arg(b), true},
        {"set a task for another class",
         QStringLiteral("INSERT INTO clavora.class_tasks (class_name, lesson_file, lesson_name, target_cpm, "
                        "target_accuracy, week_start) VALUES ('6B', 'x', 'x', 1, 1, current_date)"),
         true},
        {"send a session as a learner",
         QStringLiteral("SELECT clavora.put_session(gen_random_uuid(), now(), 'd', 'l', 'f', 1, 1, 1, 1, 1, 1, "
                        "'q', 'continue', '{}')"),
         true},
        {"create a role", QStringLiteral("CREATE ROLE intruder"), true},
    };
    // Same rules as in the learner's test: refused with an error or run on no row, and the
    // snapshot unchanged after each.
    for (const Attempt& a : attempts) {
        QSqlQuery q(pg.db());
        const bool ran = q.exec(a.sql);
        if (a.error) {
            EXPECT_FALSE(ran) << a.what << " ran";
        } else {
            EXPECT_TRUE(ran) << a.what << ": " << q.lastError().text().toStdString();
            EXPECT_FALSE(q.next()) << a.what << " reached a row";
        }
        EXPECT_EQ(snapshot(db), before) << a.what << " changed something";
    }
    // Its own class's tasks it may set.
    QSqlQuery task(pg.db());
    // Nearly the same statement as the refused one for 6B, on the same connection, so the class
    // made the difference and not a missing right on the table. It has to come last, as the new
    // row would change the snapshot and be found by the attempt to read tasks.
    EXPECT_TRUE(task.exec(QStringLiteral("INSERT INTO clavora.class_tasks (class_name, lesson_file, lesson_name, "
                                         "target_cpm, target_accuracy, week_start) VALUES ('6A', 'l1.txt', 'L1', "
                                         "120, 95, current_date)")))
        << task.lastError().text().toStdString();
}

}  // namespace
}  // namespace clavora::school::test
