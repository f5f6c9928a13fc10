/*
 * Turns one command line into one administrative action on the PostgreSQL school server and an
 * exit code. The words and options are parsed before a connection is opened; Admin then keeps it
 * in pg_, which its helpers use without testing, so a command must call connect() or
 * connect_ready() first. Commands other than init work inside in_transaction, where a thrown
 * Failure or PgError undoes what was done so far. Those errors end up in run(), which prints the
 * message and returns its code. Generated passwords go to out and messages to err, so the
 * passwords can be redirected on their own.
 */
#include "admin/admin_commands.h"

#include "core/school/pg_connection.h"
#include "core/school/roster.h"
#include "core/school/school_schema.h"
#include "core/school/scram.h"
#include "core/school/server_config.h"

#include <QFile>
#include <QSqlQuery>

#include <optional>

namespace clavora::admin {

using namespace clavora::school;

namespace {

constexpr const char* HELP = R"(Usage: clavora-admin [--server CONNINFO] COMMAND ...

Administers Clavora's school server (PostgreSQL). Run it as a PostgreSQL
superuser, for example: sudo -u postgres clavora-admin --server "dbname=clavora" init

  --server CONNINFO   the libpq connection string (host=... dbname=... user=...)
                      or a service name of pg_service.conf; without it the
                      CLAVORA_SERVER variable, then /etc/xdg/Clavora/server.conf
                      (user and password come from libpq: PGUSER, ~/.pgpass ...)

Commands:
  init                             create or upgrade the schema, roles and policies
                                   (safe to run again; refuses a newer schema)
  class add NAME                   add a class
  learners import FILE.csv --class NAME
                                   one learner (a login role) per line:
                                   name,login[,password]; missing passwords are
                                   generated and printed once as CSV on standard output
  learners reset-password LOGIN    set a new generated password, printed once
  learners remove LOGIN --yes      remove the learner's role and all their data
  teachers add LOGIN --class NAME [--name "Full name"]
                                   make LOGIN a teacher of the class (a new
                                   teacher's password is generated and printed once)

Exit codes:
  0 done            1 wrong arguments     2 invalid input (file, login, name)
  3 server unreachable                    4 not allowed (credentials, not a superuser)
  5 unknown class, learner or teacher     6 already exists (login taken, class there)
  7 schema missing, older (run init) or newer than this program
  8 removal not confirmed (--yes)         9 other refusal of the server
)";

// A failure with its message and exit code.
struct Failure {
    int code;
    QString message;
};

[[noreturn]] void fail(int code, const QString& message)
{
    throw Failure{code, message};
}

// Maps a server error to an exit code and a message. doing must be a verb phrase that fits after
// "cannot" and "not allowed to": "add the class" gives "cannot add the class: ...".
Failure failure_of(const PgError& e, const QString& doing)
{
    switch (e.fault()) {
    case PgFault::Unreachable:
        return {UNREACHABLE, QStringLiteral("cannot reach the server: %1").arg(e.message())};
    case PgFault::AuthFailed:
        return {NOT_ALLOWED, QStringLiteral("the server refused the connection: %1").arg(e.message())};
    case PgFault::NotAllowed:
        // Both values go in through one arg() call, so a "%1" inside the server's own text is left
        // alone instead of being replaced.
        return {NOT_ALLOWED, QStringLiteral("not allowed to %1: %2").arg(doing, e.message())};
    case PgFault::Exists:
        return {EXISTS, QStringLiteral("cannot %1: %2").arg(doing, e.message())};
    case PgFault::NoSchema:
        return {SCHEMA, QStringLiteral("the database has no Clavora schema: run clavora-admin init first (%1)")
                            .arg(e.message())};
    case PgFault::Other:
        break;
    }
    return {SERVER_ERROR, QStringLiteral("the server refused to %1: %2").arg(doing, e.message())};
}

// The arguments: one global option, the words of the command, its options.
struct Args {
    QString server;
    QStringList words;
    QString class_name;
    QString name;
    bool yes = false;
    bool help = false;
};

// Options may stand anywhere: "learners import a.csv --class 6B" leaves the words learners, import
// and a.csv, and 6B as the class. An option given twice keeps its last value, a lone "-" counts as
// a word, and a known option the command has no use for is accepted and ignored.
Args parse_args(const QStringList& args)
{
    Args a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& s = args[i];
        auto value = [&](const char* option) {
            if (i + 1 >= args.size())
                fail(USAGE, QStringLiteral("%1 needs a value").arg(QLatin1String(option)));
            return args[++i];
        };
        if (s == u"--help" || s == u"-h")
            a.help = true;
        else if (s == u"--server")
            a.server = value("--server");
        else if (s == u"--class")
            a.class_name = value("--class");
        else if (s == u"--name")
            a.name = value("--name");
        else if (s == u"--yes")
            a.yes = true;
        else if (s.startsWith(u'-') && s.size() > 1)
            fail(USAGE, QStringLiteral("unknown option %1 (see --help)").arg(s));
        else
            a.words << s;
    }
    return a;
}

// Takes --server if given, else the system configuration, and rebuilds it pair by pair with quoted
// values. "host=db dbname=clavora" comes out with the same two keys and connect_timeout=10 added,
// so that a server that does not answer is given up on instead of blocking the command. A
// connect_timeout already there is kept.
QString connection_options(const Args& a)
{
    QString text = a.server;
    QString source = QStringLiteral("--server");
    if (text.isEmpty()) {
        const ServerConfigResult config = system_server_config();
        if (!config.error.isEmpty())
            fail(USAGE, config.error);
        if (!config.server)
            fail(USAGE, QStringLiteral("no server given: use --server CONNINFO (see --help)"));
        text = config.server->conninfo;
        source = config.server->source;
    }
    std::vector<std::pair<QString, QString>> pairs;
    QString error;
    if (!parse_conninfo(text, pairs, error))
        fail(USAGE, QStringLiteral("%1: %2").arg(source, error));
    QString options;
    bool timeout = false;
    for (const auto& [key, value] : pairs) {
        timeout = timeout || key == u"connect_timeout";
        options += key + u'=' + conninfo_quote(value) + u' ';
    }
    if (!timeout)
        options += QStringLiteral("connect_timeout=10");
    return options.trimmed();
}

// Carries out one command. The arguments and both streams are held by reference, so they must
// outlive the object.
class Admin {
public:
    Admin(const Args& args, QTextStream& out, QTextStream& err) : args_(args), out_(out), err_(err) {}

    int run()
    {
        const QStringList& w = args_.words;
        if (w.isEmpty())
            fail(USAGE, QStringLiteral("no command given (see --help)"));
        // Commands are told apart by their first two words. init is compared with the whole list
        // instead, so "init" followed by another word is an unknown command.
        const QString command = w.mid(0, 2).join(u' ');
        if (w == QStringList{QStringLiteral("init")})
            return init();
        if (command == u"class add")
            return class_add(arg(2, "NAME"));
        if (command == u"learners import")
            return learners_import(arg(2, "FILE.csv"));
        if (command == u"learners reset-password")
            return reset_password(arg(2, "LOGIN"));
        if (command == u"learners remove")
            return learner_remove(arg(2, "LOGIN"));
        if (command == u"teachers add")
            return teacher_add(arg(2, "LOGIN"));
        fail(USAGE, QStringLiteral("unknown command \"%1\" (see --help)").arg(w.join(u' ')));
    }

private:
    // The count must be exact, not just sufficient: an unquoted "class add Year 7" has four words
    // where three are expected and is refused, rather than creating a class called Year.
    QString arg(int index, const char* what)
    {
        if (args_.words.size() != index + 1)
            fail(USAGE, QStringLiteral("\"%1\" takes one %2 (see --help)")
                            .arg(args_.words.mid(0, 2).join(u' '), QLatin1String(what)));
        return args_.words[index];
    }

    QString required_class()
    {
        if (args_.class_name.trimmed().isEmpty())
            fail(USAGE, QStringLiteral("--class NAME is required"));
        return args_.class_name.trimmed();
    }

    // Opens the connection and refuses a role that is not a superuser before anything is changed.
    // Without this check, missing rights would show up only at the first statement that needs
    // them.
    PgConnection& connect()
    {
        const QString options = connection_options(args_);
        try {
            pg_.emplace(options);
        } catch (const PgError& e) {
            throw failure_of(e, QStringLiteral("connect"));
        }
        const bool superuser =
            pg_->value(QStringLiteral("SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user")).toBool();
        if (!superuser)
            fail(NOT_ALLOWED, QStringLiteral("not allowed: the role \"%1\" is not a PostgreSQL superuser "
                                             "(run as the server's administrator, e.g. sudo -u postgres)")
                                  .arg(pg_->value(QStringLiteral("SELECT current_user")).toString()));
        return *pg_;
    }

    // Every command but init needs the schema of this program.
    PgConnection& connect_ready()
    {
        PgConnection& pg = connect();
        // Only an exact match of versions goes on, since the commands' statements are written for
        // one schema. Version 0 stands for no schema at all, and an older one is not upgraded
        // here: that is left to init.
        const int v = school_schema_version(pg);
        if (v == 0)
            fail(SCHEMA, QStringLiteral("the database has no Clavora schema: run clavora-admin init first"));
        if (v < SCHOOL_SCHEMA_VERSION)
            fail(SCHEMA, QStringLiteral("the schema is at version %1, this program needs %2: run clavora-admin init")
                             .arg(v)
                             .arg(SCHOOL_SCHEMA_VERSION));
        if (v > SCHOOL_SCHEMA_VERSION)
            fail(SCHEMA, QStringLiteral("the schema is at version %1, newer than this clavora-admin (%2): "
                                        "use the clavora-admin of the newer Clavora")
                             .arg(v)
                             .arg(SCHOOL_SCHEMA_VERSION));
        return pg;
    }

    bool class_exists(const QString& name)
    {
        return pg_->value(QStringLiteral("SELECT count(*) FROM clavora.classes WHERE name = ?"), {name}).toInt() > 0;
    }

    // Roles belong to the whole PostgreSQL server and not to one database, so a login can be taken
    // by a role that has nothing to do with Clavora.
    bool role_exists(const QString& login)
    {
        return pg_->value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = ?"), {login})
                   .toInt()
               > 0;
    }

    // pg_has_role raises an error for a login that does not exist, so callers test role_exists
    // first. Otherwise an unknown login would be reported as a refusal of the server instead of
    // NOT_FOUND.
    bool is_member(const QString& login, const char* group)
    {
        return pg_
            ->value(QStringLiteral("SELECT pg_has_role(?, ?, 'MEMBER')"), {login, QString::fromLatin1(group)})
            .toBool();
    }

    // CREATE ROLE / ALTER ROLE with the name quoted by the server and the
    // password as its SCRAM verifier: the clear password never leaves here.
    void create_login_role(const QString& login, const QString& password, const char* group)
    {
        const QString sql = pg_->value(QStringLiteral("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %I', "
                                                      "?::text, ?::text, ?::text)"),
                                       {login, scram_sha256_verifier(password), QString::fromLatin1(group)})
                                .toString();
        pg_->exec(sql);
    }

    void set_password(const QString& login, const QString& password)
    {
        const QString sql = pg_->value(QStringLiteral("SELECT format('ALTER ROLE %I PASSWORD %L', ?::text, ?::text)"),
                                       {login, scram_sha256_verifier(password)})
                                .toString();
        pg_->exec(sql);
    }

    // Runs work between begin and commit and returns its code. A PgError is rolled back and turned
    // into a Failure that names the action; anything else, such as a Failure thrown by a check
    // inside work, is rolled back and passed on unchanged. work can therefore call fail() at any
    // point without undoing its own changes.
    template <class Work>
    int in_transaction(const QString& doing, Work&& work)
    {
        pg_->begin();
        try {
            const int code = work();
            pg_->commit();
            return code;
        } catch (const PgError& e) {
            pg_->rollback();
            throw failure_of(e, doing);
        } catch (...) {
            pg_->rollback();
            throw;
        }
    }

    int init()
    {
        // init uses connect() and not connect_ready(), which would refuse the missing or older
        // schema that init is there to set up.
        PgConnection& pg = connect();
        try {
            const MigrationResult r = migrate_school_schema(pg);
            if (r.from == r.to)
                err_ << QStringLiteral("The schema is already at version %1: nothing to do.\n").arg(r.to);
            else
                err_ << QStringLiteral("Schema brought from version %1 to version %2.\n").arg(r.from).arg(r.to);
            return OK;
        } catch (const SchemaTooNew& e) {
            fail(SCHEMA, QStringLiteral("the schema is at version %1, newer than this clavora-admin (%2): "
                                        "nothing was changed (no downgrade)")
                             .arg(e.found)
                             .arg(SCHOOL_SCHEMA_VERSION));
        } catch (const PgError& e) {
            throw failure_of(e, QStringLiteral("set up the schema"));
        }
    }

    int class_add(const QString& raw)
    {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            fail(BAD_INPUT, QStringLiteral("the class name is empty"));
        connect_ready();
        return in_transaction(QStringLiteral("add the class"), [&] {
            if (class_exists(name))
                fail(EXISTS, QStringLiteral("the class \"%1\" already exists").arg(name));
            pg_->exec(QStringLiteral("INSERT INTO clavora.classes (name) VALUES (?)"), {name});
            err_ << QStringLiteral("Class \"%1\" added.\n").arg(name);
            return int(OK);
        });
    }

    // Imports all or nothing. The class option and the file are checked first, without the server,
    // then the logins; roles and rows are made last, in one transaction. CREATE ROLE is
    // transactional in PostgreSQL, so the roles made for earlier lines vanish too if a later one
    // fails.
    int learners_import(const QString& path)
    {
        const QString class_name = required_class();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(BAD_INPUT, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        const Roster roster = parse_roster(file.read(16 * 1024 * 1024));
        if (!roster.problems.isEmpty())
            fail(BAD_INPUT, QStringLiteral("%1: nothing was imported:\n  %2").arg(path, roster.problems.join(u"\n  ")));
        connect_ready();
        struct Created {
            QString name, login, password;
        };
        std::vector<Created> generated;
        const int code = in_transaction(QStringLiteral("import the learners"), [&] {
            if (!class_exists(class_name))
                fail(NOT_FOUND, QStringLiteral("unknown class \"%1\" (add it with: clavora-admin class add NAME); "
                                               "nothing was imported")
                                    .arg(class_name));
            // The taken logins are all collected before anything is created, so the user can
            // correct the whole file at once instead of one line per run.
            QStringList taken;
            for (const RosterRow& r : roster.rows) {
                if (role_exists(r.login))
                    taken << QStringLiteral("line %1: login \"%2\" is taken").arg(r.line).arg(r.login);
            }
            if (!taken.isEmpty())
                fail(EXISTS, QStringLiteral("%1: nothing was imported:\n  %2").arg(path, taken.join(u"\n  ")));
            for (const RosterRow& r : roster.rows) {
                const QString password = r.password.isEmpty() ? generate_password() : r.password;
                create_login_role(r.login, password, LEARNER_GROUP);
                pg_->exec(QStringLiteral("INSERT INTO clavora.learners (login, name) VALUES (?, ?)"), {r.login, r.name});
                pg_->exec(QStringLiteral("INSERT INTO clavora.class_members (login, class_name) VALUES (?, ?)"),
                          {r.login, class_name});
                if (r.password.isEmpty())
                    generated.push_back({r.name, r.login, password});
            }
            return int(OK);
        });
        // Only once everything is committed: the passwords printed are the real ones.
        if (!generated.empty()) {
            out_ << "name,login,password\n";
            for (const Created& c : generated)
                out_ << csv_field(c.name) << ',' << c.login << ',' << c.password << '\n';
        }
        err_ << QStringLiteral("%1 learner(s) imported into \"%2\"; %3 generated password(s) printed above, "
                               "shown this once.\n")
                    .arg(roster.rows.size())
                    .arg(class_name)
                    .arg(generated.size());
        return code;
    }

    // Quotes a field only when it needs it and doubles the quotes inside: 6B, "north" becomes "6B,
    // ""north""", and a field without comma, quote or newline is returned as it is.
    static QString csv_field(const QString& s)
    {
        if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n'))
            return s;
        QString q = s;
        q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + q + u'"';
    }

    int reset_password(const QString& login)
    {
        if (const QString p = login_problem(login); !p.isEmpty())
            fail(BAD_INPUT, p);
        connect_ready();
        // Printed only after in_transaction has returned: if the change fails, the exception
        // leaves first and no password that was never set is shown.
        const QString password = generate_password();
        in_transaction(QStringLiteral("reset the password"), [&] {
            if (!role_exists(login) || !(is_member(login, LEARNER_GROUP) || is_member(login, TEACHER_GROUP)))
                fail(NOT_FOUND, QStringLiteral("unknown learner or teacher \"%1\"").arg(login));
            set_password(login, password);
            return int(OK);
        });
        out_ << login << ',' << password << '\n';
        err_ << QStringLiteral("New password of \"%1\" printed above, shown this once.\n").arg(login);
        return OK;
    }

    int learner_remove(const QString& login)
    {
        if (const QString p = login_problem(login); !p.isEmpty())
            fail(BAD_INPUT, p);
        connect_ready();
        return in_transaction(QStringLiteral("remove the learner"), [&] {
            const bool learner =
                pg_->value(QStringLiteral("SELECT count(*) FROM clavora.learners WHERE login = ?"), {login}).toInt() > 0;
            // A row without its role, or a role of that name without a row, is treated as unknown,
            // so a role that is not registered as a learner is not dropped.
            if (!learner || !role_exists(login) || !is_member(login, LEARNER_GROUP))
                fail(NOT_FOUND, QStringLiteral("unknown learner \"%1\"").arg(login));
            const int sessions =
                pg_->value(QStringLiteral("SELECT count(*) FROM clavora.sessions WHERE login = ?"), {login}).toInt();
            if (!args_.yes)
                fail(UNCONFIRMED, QStringLiteral("this removes the learner \"%1\" and their %2 session(s) for good; "
                                                 "run again with --yes to confirm (nothing was removed)")
                                      .arg(login)
                                      .arg(sessions));
            // The row and the role go in one transaction. If PostgreSQL refuses to drop the role,
            // for example because it owns objects, the row comes back as well.
            pg_->exec(QStringLiteral("DELETE FROM clavora.learners WHERE login = ?"), {login});
            pg_->exec(pg_->value(QStringLiteral("SELECT format('DROP ROLE %I', ?::text)"), {login}).toString());
            err_ << QStringLiteral("Learner \"%1\" removed with %2 session(s).\n").arg(login).arg(sessions);
            return int(OK);
        });
    }

    // Can be run again for the same login to add another class. In that case the role, its
    // password and the stored name stay as they were and only the link to the class is added.
    int teacher_add(const QString& login)
    {
        if (const QString p = login_problem(login); !p.isEmpty())
            fail(BAD_INPUT, p);
        const QString class_name = required_class();
        connect_ready();
        // Stays empty when the role already existed, which is how the code after the commit knows
        // that there is nothing to print.
        QString password;
        const int code = in_transaction(QStringLiteral("add the teacher"), [&] {
            if (!class_exists(class_name))
                fail(NOT_FOUND, QStringLiteral("unknown class \"%1\"").arg(class_name));
            if (role_exists(login)) {
                if (!is_member(login, TEACHER_GROUP))
                    fail(EXISTS, QStringLiteral("login \"%1\" is taken by a role that is not a teacher").arg(login));
            } else {
                password = generate_password();
                create_login_role(login, password, TEACHER_GROUP);
            }
            const QString name = args_.name.trimmed().isEmpty() ? login : args_.name.trimmed();
            pg_->exec(QStringLiteral("INSERT INTO clavora.teachers (login, name) VALUES (?, ?) "
                                     "ON CONFLICT (login) DO NOTHING"),
                      {login, name});
            // Zero rows affected means the link was there already. Both outcomes end in OK, so
            // repeating the command is not an error.
            const int added = pg_->exec(QStringLiteral("INSERT INTO clavora.class_teachers (login, class_name) "
                                                       "VALUES (?, ?) ON CONFLICT DO NOTHING"),
                                        {login, class_name})
                                  .numRowsAffected();
            err_ << (added > 0 ? QStringLiteral("\"%1\" now teaches \"%2\".\n")
                               : QStringLiteral("\"%1\" already teaches \"%2\".\n"))
                        .arg(login, class_name);
            return int(OK);
        });
        if (!password.isEmpty()) {
            out_ << login << ',' << password << '\n';
            err_ << QStringLiteral("Password of the new teacher printed above, shown this once.\n");
        }
        return code;
    }

    const Args& args_;
    QTextStream& out_;
    QTextStream& err_;
    // Empty until connect() fills it, because the connection is opened only after the command's
    // words have been checked. It is destroyed with the Admin.
    std::optional<PgConnection> pg_;
};

}  // namespace

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    try {
        // Inside the try because parse_args throws Failure too. It reads all the arguments before
        // --help is looked at, so an unknown option next to --help is still a usage error.
        const Args a = parse_args(args);
        if (a.help) {
            out << HELP;
            return OK;
        }
        Admin admin(a, out, err);
        return admin.run();
    } catch (const Failure& f) {
        err << "clavora-admin: " << f.message << '\n';
        return f.code;
    } catch (const PgError& e) {
        // Reached by server errors that no command has translated, such as one from the superuser
        // check or the schema version query, hence the vague "do this".
        const Failure f = failure_of(e, QStringLiteral("do this"));
        err << "clavora-admin: " << f.message << '\n';
        return f.code;
    }
}

}  // namespace clavora::admin
