// The lessons page's listing with 1,000 imported lessons: the first listing
// (every file read and parsed) and a later visit with nothing changed, then
// with one file changed. Then the course made for a layout, as the lessons
// page first shows it: the word list read, the course made and its files
// written, and the course made alone.
#include "core/lessons/layout_course.h"
#include "core/lessons/lesson_manager.h"
#include "core/lessons/word_list.h"
#include "core/practice/keyboard_layouts.h"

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

QString words_dir()
{
    return WordList::data_dir();  // the build tree's data/words
}

void BM_LayoutCourseFirstShown(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir lessons;
        LessonManager mgr(lessons.path());
        mgr.set_words_dir(words_dir());
        state.ResumeTiming();
        benchmark::DoNotOptimize(mgr.get_course(QStringLiteral("fr-azerty")));
    }
    state.SetLabel("French on AZERTY: word list read, course made, files written and listed");
}
BENCHMARK(BM_LayoutCourseFirstShown)->Unit(benchmark::kMillisecond);

void BM_LayoutCourseMade(benchmark::State& state)
{
    const WordList words = WordList::load(words_dir(), QStringLiteral("de"));
    const LayoutEntry& layout = *find_layout(QStringLiteral("QWERTZ"));
    for (auto _ : state)
        benchmark::DoNotOptimize(make_layout_course(layout, QStringLiteral("de"), words));
    state.SetLabel("German on QWERTZ, the word list already read");
}
BENCHMARK(BM_LayoutCourseMade)->Unit(benchmark::kMillisecond);

void BM_WordListRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WordList::load(words_dir(), QStringLiteral("fr")));
    state.SetLabel("French: 10,000 words and the offensive words");
}
BENCHMARK(BM_WordListRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
