// The lessons page's listing with 1,000 imported lessons: the first listing
// (every file read and parsed) and a later visit with nothing changed, then
// with one file changed.
#include "core/lessons/lesson_manager.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace clavora;

constexpr int LESSONS = 1000;

// A folder of LESSONS lessons of about 2 KB each, made once per run.
const QString& lesson_folder()
{
    static QTemporaryDir dir;
    static bool ready = false;
    if (!ready) {
        const QByteArray body = QByteArray("le chat noir dort sur le tapis près de la fenêtre ").repeated(40);
        for (int i = 0; i < LESSONS; ++i) {
            QFile f(dir.filePath(QStringLiteral("lesson_%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
            if (!f.open(QIODevice::WriteOnly))
                std::abort();
            f.write("# Leçon " + QByteArray::number(i + 1) + " - Texte " + QByteArray::number(i) + "\n" + body);
        }
        ready = true;
    }
    static const QString path = dir.path();
    return path;
}

void BM_FirstListing(benchmark::State& state)
{
    const QString& folder = lesson_folder();
    for (auto _ : state) {
        const LessonManager mgr(folder);
        benchmark::DoNotOptimize(mgr.get_all());
    }
    state.SetLabel("1,000 lessons, a fresh library");
}
BENCHMARK(BM_FirstListing)->Unit(benchmark::kMillisecond);

void BM_NextVisit(benchmark::State& state)
{
    const LessonManager mgr(lesson_folder());
    mgr.get_all();
    for (auto _ : state)
        benchmark::DoNotOptimize(mgr.get_all());
    state.SetLabel("1,000 lessons, nothing changed since the last listing");
}
BENCHMARK(BM_NextVisit)->Unit(benchmark::kMillisecond);

void BM_NextVisitOneChanged(benchmark::State& state)
{
    const QString& folder = lesson_folder();
    const LessonManager mgr(folder);
    mgr.get_all();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile f(folder + QStringLiteral("/lesson_0000.txt"));
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write("# Leçon 1 - Changée " + QByteArray::number(++n) + "\nabc");
        f.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(mgr.get_all());
    }
    state.SetLabel("1,000 lessons, one file rewritten");
}
BENCHMARK(BM_NextVisitOneChanged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
