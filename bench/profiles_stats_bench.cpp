// refresh() of the statistics page and of the profiles page on a progress
// file of 100,000 sessions over 20 profiles (5,000 each), with the lesson
// progress rows they imply. The time includes the database reads, building
// the widgets and deleting the previous content, as a refresh costs when the
// page is shown or the profile changes.
//
// Run: build/default/bench/profiles_stats_bench   (QT_QPA_PLATFORM=offscreen)

#include "bench_application.h"
#include "core/database.h"
#include "ui/profiles/profiles_page.h"
#include "ui/shell/clavora_app.h"
#include "ui/stats/stats_view.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace clavora;

namespace {

constexpr int PROFILES = 20;
constexpr int SESSIONS = 100000;
constexpr int LESSONS = 10;

ClavoraApp* g_app = nullptr;

// Fills the progress file directly, in one transaction: interleaved sessions
// of every profile, as several learners sharing the program would leave them.
void fill(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction tx(db);
    for (int p = 2; p <= PROFILES; ++p) {
        SQLite::Statement user(db, "INSERT INTO users (name, created) VALUES (?, '2026-01-01')");
        user.bind(1, "Élève " + std::to_string(p));
        user.exec();
    }
    SQLite::Statement session(db,
                              "INSERT INTO sessions (user_id, date, lesson_name, lesson_file, cpm, wpm, accuracy, "
                              "errors, duration_seconds, chars_typed, keyboard_layout) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'AZERTY')");
    for (int i = 0; i < SESSIONS; ++i) {
        const int uid = i % PROFILES + 1;
        const int lesson = i / PROFILES % LESSONS;
        char date[32];
        std::snprintf(date, sizeof date, "2026-%02d-%02d %02d:%02d", i / 9000 % 12 + 1, i / 300 % 28 + 1, i / 60 % 24,
                      i % 60);
        session.bind(1, uid);
        session.bind(2, date);
        session.bind(3, "Leçon " + std::to_string(lesson));
        session.bind(4, "lesson_" + std::to_string(lesson) + ".txt");
        session.bind(5, 100 + i % 150);
        session.bind(6, 20 + i % 30);
        session.bind(7, 80.0 + i % 20);
        session.bind(8, i % 7);
        session.bind(9, 30.0 + i % 90);
        session.bind(10, 200 + i % 50);
        session.exec();
        session.reset();
    }
    db.exec(
        "INSERT INTO lesson_progress (user_id, lesson_file, best_cpm, best_accuracy, attempts, last_played, "
        "completed) SELECT user_id, lesson_file, MAX(cpm), MAX(accuracy), COUNT(*), MAX(date), 1 "
        "FROM sessions GROUP BY user_id, lesson_file");
    tx.commit();
}

void BM_StatsRefresh(benchmark::State& state)
{
    g_app->set_active_profile(7, QStringLiteral("Élève 7"));
    g_app->show_page(QStringLiteral("stats"));
    auto* page = g_app->page<StatsView>(QStringLiteral("stats"));
    for (auto _ : state) {
        page->refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_StatsRefresh)->Unit(benchmark::kMillisecond);

void BM_ProfilesRefresh(benchmark::State& state)
{
    g_app->set_active_profile(7, QStringLiteral("Élève 7"));
    g_app->show_page(QStringLiteral("profiles"));
    auto* page = g_app->page<ProfilesPage>(QStringLiteral("profiles"));
    for (auto _ : state)
        page->refresh();
}
BENCHMARK(BM_ProfilesRefresh)->Unit(benchmark::kMillisecond);

// The two reads of the statistics page alone.
void BM_StatsReads(benchmark::State& state)
{
    g_app->db().set_current_user(7, QStringLiteral("Élève 7"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_app->db().get_sessions_for_chart(StatsView::CHART_SESSIONS));
        benchmark::DoNotOptimize(g_app->db().get_global_stats());
    }
}
BENCHMARK(BM_StatsReads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv);
    auto app = std::make_unique<ClavoraApp>();
    // The start-up profile question passes while there is one profile only.
    while (app->profile_question_pending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    fill(app->db().path());
    app->setWindowState(Qt::WindowNoState);
    app->resize(1366, 768);
    app->show();
    QApplication::processEvents();
    g_app = app.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_app = nullptr;
    return 0;
}
