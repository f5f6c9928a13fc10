// clavora-admin run as a program against the real server: what each command
// does, and for every refusal its exit code, its message and that nothing
// changed.

#include "core/school/school_schema.h"
#include "core/school/school_sync.h"
#include "pg_test_server.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace clavora::school::test {
namespace {

// Returns the path of the file written. The QFile closes as it goes out of scope, so the bytes are
// on disk before clavora-admin reads them. The caller must keep `dir` alive, as its destructor
// deletes the file.
QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Roles belong to the whole PostgreSQL server, not to one database, so the count is narrowed to
// logins shaped like this test database's own. The % passed through login() becomes the LIKE
// wildcard after the prefix.
int role_count(TestDatabase& db)
{
    return db.su()->value(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname LIKE ?"),
                          {db.login(QStringLiteral("%"))}).toInt();
}

// Runs init on a schema that is already current, then on one marked as newer than the program
// knows. The first is a success with nothing to do, the second a refusal with exit code 7.
TEST(ClavoraAdmin, InitIsSafeTwiceAndRefusesADowngrade)
{
    TestDatabase db;  // already at the current version
    QString err;
    EXPECT_EQ(db.admin({QStringLiteral("init")}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("nothing to do"))) << err.toStdString();

    db.su()->exec(QStringLiteral("UPDATE clavora.schema_version SET version = 99"));
    EXPECT_EQ(db.admin({QStringLiteral("init")}, nullptr, &err), 7);
    EXPECT_TRUE(err.contains(QStringLiteral("newer"))) << err.toStdString();
    // The version is checked by other commands too, not by init alone.
    EXPECT_EQ(db.admin({QStringLiteral("class"), QStringLiteral("add"), QStringLiteral("X")}, nullptr, &err), 7);
    // The stored version still reads 99, so neither refused command wrote its own version over it.
    EXPECT_EQ(db.su()->value(QStringLiteral("SELECT version FROM clavora.schema_version")).toInt(), 99);
}

TEST(ClavoraAdmin, InitSetsUpAnEmptyDatabase)
{
    TestServer& server = TestServer::shared();
    // The random suffix keeps the name from clashing with databases left on the shared server by
    // other tests or runs.
    const QString name = QStringLiteral("fresh_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // A database can only be created while connected to another one, here "postgres". The name is
    // joined into the text because PostgreSQL takes no bound parameter for an identifier. The
    // temporary connection closes at the end of the statement.
    PgConnection(server.su_conninfo(QStringLiteral("postgres"))).exec(QStringLiteral("CREATE DATABASE ") + name);
    QProcess p;
    // The program is started directly, with its own --server option, because a TestDatabase comes
    // with the schema already set up.
    p.start(QStringLiteral(CLAVORA_BUILD_DIR "/clavora-admin"),
            {QStringLiteral("--server"), server.su_conninfo(name), QStringLiteral("init")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // The message after << is evaluated only when the check fails. On success the error output is
    // therefore still unread for the next line, which needs it.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("from version 0 to version")));
    PgConnection pg(server.su_conninfo(name));
    EXPECT_EQ(school_schema_version(pg), SCHOOL_SCHEMA_VERSION);
    // Row-level security is on and forced on every table of the schema.
    EXPECT_EQ(pg.value(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                      "WHERE n.nspname = 'clavora' AND c.relkind = 'r' "
                                      "AND NOT (c.relrowsecurity AND c.relforcerowsecurity)"))
                  .toInt(),
              0);
}

// Imports two learners, one with a given password and one without, then signs in as both. The
// generated password is known only from the program's output, so the later steps take it from the
// parsed CSV line.
TEST(ClavoraAdmin, ImportsARosterWithGivenAndGeneratedPasswords)
{
    TestDatabase db;
    db.add_class(QStringLiteral("4e C"));
    QTemporaryDir dir;
    // The roster mixes what spreadsheets export: a UTF-8 byte order mark, CRLF line ends, a quoted
    // name containing a comma, an empty password field and a blank last line.
    const QString csv = write_file(
        dir, QStringLiteral("roster.csv"),
        ("\xEF\xBB\xBFname,login,password\r\n\"Durand, Zoé\"," + db.login(QStringLiteral("zoe")).toUtf8()
         + ",zoe-secret-1\r\nÉmile Roux," + db.login(QStringLiteral("emile")).toUtf8() + ",\r\n\r\n"));
    QString out, err;
    ASSERT_EQ(db.admin({QStringLiteral("learners"), QStringLiteral("import"), csv, QStringLiteral("--class"),
                        QStringLiteral("4e C")},
                       &out, &err),
              0)
        << err.toStdString();
    // Only the generated password is printed, once, as CSV.
    const QStringList lines = out.trimmed().split(u'\n');
    // The header and Émile's line. Zoé's password came with the roster, so she gets no line.
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("name,login,password"));
    const QStringList emile = lines[1].split(u',');
    ASSERT_EQ(emile.size(), 3);
    EXPECT_EQ(emile[1], db.login(QStringLiteral("emile")));
    EXPECT_FALSE(out.contains(QStringLiteral("zoe-secret-1")));

    // Both sign in with their passwords; the verifier on the server is SCRAM.
    const SignInResult zoe = sign_in(db.config(), {db.login(QStringLiteral("zoe")), QStringLiteral("zoe-secret-1")});
    EXPECT_EQ(int(zoe.outcome), int(SignInOutcome::Ok));
    EXPECT_EQ(zoe.name, QStringLiteral("Durand, Zoé"));
    EXPECT_EQ(int(sign_in(db.config(), {emile[1], emile[2]}).outcome), int(SignInOutcome::Ok));
    EXPECT_TRUE(db.su()
                    ->value(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {emile[1]})
                    .toString()
                    .startsWith(QStringLiteral("SCRAM-SHA-256$4096:")));

    // A new password: the old one is refused, the new one works.
    ASSERT_EQ(db.admin({QStringLiteral("learners"), QStringLiteral("reset-password"), emile[1]}, &out), 0);
    // The output is "login,password"; section(',', 1) keeps everything after the first comma.
    const QString fresh = out.trimmed().section(u',', 1);
    EXPECT_EQ(int(sign_in(db.config(), {emile[1], emile[2]}).outcome), int(SignInOutcome::Refused));
    EXPECT_EQ(int(sign_in(db.config(), {emile[1], fresh}).outcome), int(SignInOutcome::Ok));
}

// Runs a table of refused commands against one database holding a single learner. After each one
// the exit code, the message, the number of roles and the number of learners are compared, so a
// command that fails halfway shows up at its own row.
TEST(ClavoraAdmin, RefusalsSayWhyWithTheirExitCodeAndChangeNothing)
{
    TestDatabase db;
    db.add_class(QStringLiteral("3A"));
    db.add_learner(QStringLiteral("taken"), QStringLiteral("taken-password"), QStringLiteral("3A"));
    QTemporaryDir dir;
    const QByteArray fresh = db.login(QStringLiteral("fresh")).toUtf8();
    // A valid roster, for the cases where something other than the file is wrong.
    const QString good = write_file(dir, QStringLiteral("good.csv"), "Fresh One," + fresh + "\n");
    // The first row could be imported and only the second clashes. The unchanged role count then
    // proves that the import is all or nothing.
    const QString taken = write_file(dir, QStringLiteral("taken.csv"),
                                     "Fresh One," + fresh + "\nTaken," + db.login(QStringLiteral("taken")).toUtf8() + "\n");
    const QString bad = write_file(dir, QStringLiteral("bad.csv"),
                                   "Ok," + fresh + "\nNo login\nBad,Robert'; DROP ROLE x;--\nShort," + fresh + "2,abc\n");
    // A real login with its right password, so the connection succeeds and the refusal comes from
    // the missing superuser right.
    const QString learner_conn = db.config().conninfo + QStringLiteral(" user=") + db.login(QStringLiteral("taken"))
                                 + QStringLiteral(" password=taken-password");
    struct Case {
        const char* what;
        QStringList args;
        int code;
        const char* message;
        // True runs the command through db.admin against the test database. False is for rows that
        // bring their own --server option and start the program directly.
        bool with_server = true;
    };
    // The codes group the reasons: 1 for wrong usage, 2 for the file, 3 for an unreachable server,
    // 4 for missing rights, 5 for an unknown name, 6 for a clash with what exists and 8 for a
    // missing confirmation. A new refusal should reuse the code of its group.
    const Case cases[] = {
        {"no command", {}, 1, "no command"},
        {"unknown command", {QStringLiteral("learners"), QStringLiteral("fly")}, 1, "unknown command"},
        {"missing class option", {QStringLiteral("learners"), QStringLiteral("import"), good}, 1, "--class"},
        {"unreadable file",
         {QStringLiteral("learners"), QStringLiteral("import"), dir.filePath(QStringLiteral("none.csv")),
          QStringLiteral("--class"), QStringLiteral("3A")},
         2, "cannot read"},
        {"invalid rows", {QStringLiteral("learners"), QStringLiteral("import"), bad, QStringLiteral("--class"), QStringLiteral("3A")},
         2, "line 2"},
        {"unknown class",
         {QStringLiteral("learners"), QStringLiteral("import"), good, QStringLiteral("--class"), QStringLiteral("9Z")}, 5,
         "unknown class"},
        {"login taken",
         {QStringLiteral("learners"), QStringLiteral("import"), taken, QStringLiteral("--class"), QStringLiteral("3A")}, 6,
         "is taken"},
        {"class there", {QStringLiteral("class"), QStringLiteral("add"), QStringLiteral("3A")}, 6, "already exists"},
        {"unknown learner", {QStringLiteral("learners"), QStringLiteral("reset-password"), db.login(QStringLiteral("ghost"))},
         5, "unknown"},
        {"removal unconfirmed", {QStringLiteral("learners"), QStringLiteral("remove"), db.login(QStringLiteral("taken"))}, 8,
         "--yes"},
        {"teacher of an unknown class",
         {QStringLiteral("teachers"), QStringLiteral("add"), db.login(QStringLiteral("t")), QStringLiteral("--class"),
          QStringLiteral("9Z")},
         5, "unknown class"},
        {"a learner is no teacher",
         {QStringLiteral("teachers"), QStringLiteral("add"), db.login(QStringLiteral("taken")), QStringLiteral("--class"),
          QStringLiteral("3A")},
         6, "not a teacher"},
        {"server unreachable",
         {QStringLiteral("--server"), QStringLiteral("host=127.0.0.1 port=1 connect_timeout=2"), QStringLiteral("init")},
         3, "cannot reach", false},
        {"not a superuser", {QStringLiteral("--server"), learner_conn, QStringLiteral("class"), QStringLiteral("add"), QStringLiteral("Z")},
         4, "not a PostgreSQL superuser", false},
        {"a URI", {QStringLiteral("--server"), QStringLiteral("postgresql://x/y"), QStringLiteral("init")}, 1, "key=value",
         false},
    };
    // Taken after the setup, so it includes the role of the learner "taken".
    const int roles = role_count(db);
    for (const Case& c : cases) {
        QString out, err;
        int code;
        if (c.with_server) {
            code = db.admin(c.args, &out, &err);
        } else {
            QProcess p;
            p.start(QStringLiteral(CLAVORA_BUILD_DIR "/clavora-admin"), c.args);
            p.waitForFinished(60000);
            code = p.exitCode();
            err = QString::fromUtf8(p.readAllStandardError());
        }
        EXPECT_EQ(code, c.code) << c.what << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << c.what << ": " << err.toStdString();
        // Standard output carries results such as generated passwords, so a refusal must leave it
        // empty and explain itself on the error output.
        EXPECT_TRUE(out.isEmpty()) << c.what;
        EXPECT_EQ(role_count(db), roles) << c.what;
        EXPECT_EQ(db.su()->value(QStringLiteral("SELECT count(*) FROM clavora.learners")).toInt(), 1) << c.what;
    }
    QString help;
    EXPECT_EQ(db.admin({QStringLiteral("--help")}, &help), 0);
    EXPECT_TRUE(help.contains(QStringLiteral("Exit codes")));
}

// Two learners of the same class each store a session and one is removed. The other shows that the
// deletion stops at one login.
TEST(ClavoraAdmin, RemovingALearnerTakesTheRoleAndAllItsData)
{
    TestDatabase db;
    db.add_class(QStringLiteral("2B"));
    db.add_learner(QStringLiteral("gone"), QStringLiteral("gone-password"), QStringLiteral("2B"));
    db.add_learner(QStringLiteral("stays"), QStringLiteral("stays-password"), QStringLiteral("2B"));
    const QString gone = db.login(QStringLiteral("gone"));
    for (const QString& login : {gone, db.login(QStringLiteral("stays"))}) {
        // Each learner connects as themselves. section('_', 1) drops the prefix that login() adds,
        // so the login ending in "gone" gives back "gone-password".
        PgConnection pg(db.config().options_text(), login, login.section(u'_', 1) + QStringLiteral("-password"));
        pg.exec(QStringLiteral("SELECT clavora.put_session(gen_random_uuid(), now(), 'd', 'L', 'l.txt', 100, 20, 95, 1, "
                               "30, 50, 'QWERTY', 'continue', '{\"keys\": [[97, 5, 1, 4, 800, 200, [[115, 1]]]]}')"));
    }
    QString err;
    ASSERT_EQ(db.admin({QStringLiteral("learners"), QStringLiteral("remove"), gone, QStringLiteral("--yes")}, nullptr, &err), 0)
        << err.toStdString();
    auto su = db.su();
    // Each of these tables has a login column. The table name goes in through arg() because an
    // identifier cannot be bound, while the login is a bound value.
    for (const char* table : {"learners", "class_members", "sessions", "session_keys", "session_key_errors",
                              "lesson_progress"})
        EXPECT_EQ(su->value(QStringLiteral("SELECT count(*) FROM clavora.%1 WHERE login = ?").arg(QLatin1String(table)),
                            {gone})
                      .toInt(),
                  0)
            << table;
    // The role lives outside the schema, so deleting the rows alone would leave a login that can
    // still connect.
    EXPECT_EQ(su->value(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {gone}).toInt(), 0);
    EXPECT_EQ(db.session_count(db.login(QStringLiteral("stays"))), 1);
}

}  // namespace
}  // namespace clavora::school::test
