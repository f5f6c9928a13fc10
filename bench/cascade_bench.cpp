// One Cascade game tick at its busiest: level 5 with its maximum of 6 falling
// words and about 6 catch effects in flight, on a 1600 x 900 canvas. A tick is
// what the page's loop does: delete the words and effects, move the words,
// test the ground, step and draw the effects, draw the words (the target in
// its cloud), then paint what changed. Also: heap growth over 10,000 ticks,
// and building the word pool of a 1 MB lesson.

#include "bench_application.h"
#include "core/cascade/cascade_levels.h"
#include "core/cascade/cascade_rng.h"
#include "core/cascade/cascade_state.h"
#include "core/cascade/word_pool.h"
#include "ui/cascade/cascade_scenery.h"
#include "ui/cascade/cloud_image.h"
#include "ui/cascade/effect_painter.h"
#include "ui/widgets/canvas.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

void* operator new(std::size_t n)
{
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace clavora;

namespace {

const char* const FABLE =
    "Maître corbeau, sur un arbre perché, tenait en son bec un fromage. Maître renard, par "
    "l'odeur alléché, lui tint à peu près ce langage : et bonjour, monsieur du corbeau, que vous "
    "êtes joli, que vous me semblez beau !";

// A game kept at its busiest: a word spawned whenever fewer than 6 fall, the
// target caught every 8th tick (a drawn effect lasts 47 ticks).
struct BusyGame {
    Canvas canvas;
    CascadeScenery scenery{canvas, make_cloud_image()};
    EffectPainter painter{canvas, scenery};
    CascadeState state{[] { return 0.0; }, 12};
    long long n = 0;

    BusyGame()
    {
        canvas.resize(1600, 900);
        canvas.set_background(QColor(0x0d, 0x1b, 0x2a));
        canvas.show();
        QApplication::processEvents();
        state.set_measure([this](const QString& t, const QString& f, int s) { return scenery.measure(t, f, s); });
        state.set_today([] { return QDate(2026, 12, 20); });  // the Christmas set, the heavier one
        state.start(5, QString::fromUtf8(FABLE));
        scenery.draw_ground();
    }

    void tick()
    {
        canvas.delete_tag(QStringLiteral("word"));
        canvas.delete_tag(QStringLiteral("particle"));
        state.tick([this](const FallingWord& w, bool target) {
            if (w.exploding)
                painter.draw_explosion(w);
            else
                scenery.draw_word(w, target);
        });
        canvas.repaint();
        if (state.wants_word())
            state.spawn_word(1600, 900, QStringLiteral("DejaVu Sans Mono"), 14);
        if (++n % 8 == 0)
            if (const int t = state.target_index(); t >= 0) {
                const QString text = state.words()[std::size_t(t)].text;
                for (const QChar c : text)
                    state.on_key(QString(c), QString(c));
            }
    }

    int falling() const
    {
        int k = 0;
        for (const FallingWord& w : state.words())
            k += !w.exploding;
        return k;
    }
    int effects() const { return int(state.words().size()) - falling(); }
};

void BM_Tick(benchmark::State& st)
{
    BusyGame game;
    for (int i = 0; i < 200; ++i)  // into the steady state
        game.tick();
    long long words = 0, effects = 0, ticks = 0;
    const long long allocs_before = g_allocations.load();
    for (auto _ : st) {
        game.tick();
        words += game.falling();
        effects += game.effects();
        ++ticks;
    }
    st.counters["falling_words"] = double(words) / double(ticks);
    st.counters["effects"] = double(effects) / double(ticks);
    st.counters["items"] = double(game.canvas.item_count());
    st.counters["allocs_per_tick"] = double(g_allocations.load() - allocs_before) / double(ticks);
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

// Heap in use over three runs of 10,000 ticks after the first 1,000: the
// caches (cloud pictures, text widths) fill early, so later runs should not grow.
void BM_HeapOver10000Ticks(benchmark::State& st)
{
    for (auto _ : st) {
        BusyGame game;
        for (int i = 0; i < 1000; ++i)
            game.tick();
        for (int run = 1; run <= 3; ++run) {
            malloc_trim(0);
            const auto before = mallinfo2().uordblks;
            const long long allocs_before = g_allocations.load();
            for (int i = 0; i < 10000; ++i)
                game.tick();
            malloc_trim(0);
            const auto after = mallinfo2().uordblks;
            st.counters["heap_growth_bytes_run" + std::to_string(run)] = double(after) - double(before);
            st.counters["allocations_run" + std::to_string(run)] = double(g_allocations.load() - allocs_before);
        }
        st.counters["caught"] = game.state.words_caught();
        st.counters["cloud_cache"] = game.scenery.cloud_cache_size();
    }
}
BENCHMARK(BM_HeapOver10000Ticks)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PoolOfAMegabyteLesson(benchmark::State& st)
{
    QString text;
    const QString fable = QString::fromUtf8(FABLE) + QLatin1Char(' ');
    while (text.size() < (1 << 20))
        text += fable;
    CascadeRng rng(1);
    for (auto _ : st)
        benchmark::DoNotOptimize(build_pool(text, rng));
}
BENCHMARK(BM_PoolOfAMegabyteLesson)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
