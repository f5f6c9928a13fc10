// The class page of a teacher with 40 learners of 2,000 sessions each (ten
// key records per session) on a local PostgreSQL 15 of its own
// (tests/school/pg_server.sh): the figures read over the teacher's
// connection, the page read and filled again, and the first opening of the
// page in the main window. The server is set up once (about a minute) and
// stopped at the end.
//
//   build/default/bench/class_page_bench

#include "bench_application.h"
#include "core/school/class_overview.h"
#include "core/school/pg_connection.h"
#include "core/school/school_schema.h"
#include "core/database.h"
#include "ui/school/class_page.h"
#include "ui/shell/clavora_app.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace clavora;
using namespace clavora::school;

namespace {

constexpr int LEARNERS = 40;
constexpr int SESSIONS = 2000;
const QString CLASS = QStringLiteral("5A");
const QString TEACHER = QStringLiteral("bench_teacher");
const QString PASSWORD = QStringLiteral("bench-teacher-password-42");

struct Server {
    QTemporaryDir dir;
    QString state;
    QHash<QString, QString> values;

    QString script() const { return QStringLiteral(CLAVORA_SOURCE_DIR "/tests/school/pg_server.sh"); }
    bool run(const char* what)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(script(), {QString::fromLatin1(what), state});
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
        return ServerConfig{QStringLiteral("host=localhost port=%1 dbname=class_bench sslmode=verify-full "
                                           "sslrootcert=%2")
                                .arg(values[QStringLiteral("PG_PORT")], values[QStringLiteral("PG_CA")]),
                            QStringLiteral("bench")};
    }
};

Server* server = nullptr;
std::unique_ptr<PgConnection> teacher;

void fill(const Server& s)
{
    {
        PgConnection su(s.su(QStringLiteral("postgres")));
        su.exec(QStringLiteral("CREATE DATABASE class_bench"));
    }
    PgConnection su(s.su(QStringLiteral("class_bench")));
    migrate_school_schema(su);
    su.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE clavora_teacher").arg(TEACHER, PASSWORD));
    su.exec(QStringLiteral("INSERT INTO clavora.teachers (login, name) VALUES (?, 'Teacher')"), {TEACHER});
    su.exec(QStringLiteral("INSERT INTO clavora.classes (name) VALUES (?), ('5B')"), {CLASS});
    su.exec(QStringLiteral("INSERT INTO clavora.class_teachers (login, class_name) VALUES (?, ?)"), {TEACHER, CLASS});
    // The same again in a class the teacher does not teach: rows the server
    // must leave out.
    for (const QString& c : {CLASS, QStringLiteral("5B")}) {
        su.exec(QStringLiteral("INSERT INTO clavora.learners (login, name) SELECT ? || '_' || l, 'Learner ' || l "
                               "FROM generate_series(1, ?) l"),
                {c, LEARNERS});
        su.exec(QStringLiteral("INSERT INTO clavora.class_members (login, class_name) "
                               "SELECT ? || '_' || l, ? FROM generate_series(1, ?) l"),
                {c, c, LEARNERS});
    }
    su.exec(QStringLiteral(
                "INSERT INTO clavora.sessions (login, uuid, typed_at, date, lesson_name, lesson_file, cpm, wpm, "
                "accuracy, errors, duration_seconds, chars_typed) "
                "SELECT m.login, gen_random_uuid(), now() - s * interval '3 hours', 'd', 'Leçon ' || (s % 20), "
                "'lecon_' || (s % 20) || '.txt', 100 + (s * 7 + length(m.login)) % 150, 20 + s % 30, 80 + s % 20, "
                "s % 5, 60, 200 FROM clavora.class_members m, generate_series(1, ?) s"),
            {SESSIONS});
    su.exec(QStringLiteral("INSERT INTO clavora.session_keys (login, session_uuid, ch, presses, errors, "
                           "interval_count, interval_sum_ms, median_ms) "
                           "SELECT s.login, s.uuid, chr(97 + k), 20, (k * s.cpm) % 4, 19, 19 * (180 + k * 5), 200 "
                           "FROM clavora.sessions s, generate_series(0, 9) k"));
    su.exec(QStringLiteral("INSERT INTO clavora.class_tasks (class_name, lesson_file, lesson_name, target_cpm, "
                           "target_accuracy, week_start, created_by) VALUES "
                           "(?, 'lecon_3.txt', 'Leçon 3', 150, 90, date_trunc('week', now())::date, ?), "
                           "(?, 'lecon_4.txt', 'Leçon 4', 200, 95, date_trunc('week', now())::date, ?)"),
            {CLASS, TEACHER, CLASS, TEACHER});
    su.exec(QStringLiteral("VACUUM ANALYZE"));
}

void BM_ReadClass(benchmark::State& state)
{
    for (auto _ : state) {
        const ClassOverview o = read_class(*teacher, CLASS, QDateTime::currentDateTime());
        if (o.learners.size() != std::size_t(LEARNERS))
            state.SkipWithError("wrong number of learners");
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_ReadClass)->Unit(benchmark::kMillisecond);

std::unique_ptr<ClavoraApp> teacher_app()
{
    const ServerConfig config = server->config();
    return std::make_unique<ClavoraApp>(query_system_keyboard, page_table(), [config](ClavoraApp& app) {
        StoreSetup setup;
        setup.store = std::make_unique<Database>(app.config().data_dir());
        setup.teacher = std::make_unique<TeacherAccess>(TeacherAccess{config, {TEACHER, PASSWORD}});
        return std::optional<StoreSetup>(std::move(setup));
    });
}

// The page on show, read and filled again (what a teacher waits for when the
// page is shown a second time).
void BM_RefreshClassPage(benchmark::State& state)
{
    auto app = teacher_app();
    app->show_page(QStringLiteral("class"));
    auto* page = app->page<ClassPage>(QStringLiteral("class"));
    for (auto _ : state) {
        page->refresh();
        if (page->table()->rowCount() != LEARNERS)
            state.SkipWithError("wrong number of rows");
    }
}
BENCHMARK(BM_RefreshClassPage)->Unit(benchmark::kMillisecond);

// The first showing: the page built, its connection opened, the class read
// and the table filled.
void BM_FirstOpening(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto app = teacher_app();
        state.ResumeTiming();
        app->show_page(QStringLiteral("class"));
        state.PauseTiming();
        if (app->page<ClassPage>(QStringLiteral("class"))->table()->rowCount() != LEARNERS)
            state.SkipWithError("wrong number of rows");
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpening)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv);
    Server s;
    if (!s.start()) {
        std::fprintf(stderr, "class_page_bench: the PostgreSQL server did not start\n");
        return 1;
    }
    server = &s;
    int code = 0;
    try {
        QElapsedTimer t;
        t.start();
        fill(s);
        std::printf("class_page_bench: %d learners x %d sessions (and as many in another class) set up in %.1f s\n",
                    LEARNERS, SESSIONS, t.elapsed() / 1000.0);
        teacher = std::make_unique<PgConnection>(s.config().options_text(), TEACHER, PASSWORD);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const PgError& e) {
        std::fprintf(stderr, "class_page_bench: %s\n", e.what());
        code = 1;
    }
    teacher.reset();
    s.stop();
    return code;
}
