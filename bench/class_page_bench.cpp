// The class page of a teacher with 40 learners of 2,000 sessions each (ten
// key records per session) on a local PostgreSQL 15 of its own
// (tests/school/pg_server.sh): the figures read over the teacher's
// connection, the page read and filled again, and the first opening of the
// page in the main window. The server is set up once (about a minute) and
// stopped at the end.
//
//   build/default/bench/class_page_bench

#include "bench_application.h"
#include "school/class_bench_server.h"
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
using school::bench::CLASS;
using school::bench::PASSWORD;
using school::bench::Server;
using school::bench::TEACHER;

Server* server = nullptr;
std::unique_ptr<PgConnection> teacher;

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
        school::bench::fill(s, LEARNERS, SESSIONS);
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
