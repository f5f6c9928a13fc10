// The exercise engine's per-key cost and memory against the length of the text.
#include "core/practice/exercise.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

QString sample_text(int n)
{
    const QString sentence = QString::fromUtf8("La pratique régulière est la clé du progrès, même pour 42 € ! ");
    QString t;
    t.reserve(n + sentence.size());
    while (t.size() < n)
        t += sentence;
    t.truncate(n);
    t[n - 1] = u'.';
    return t;
}

// One accepted key, the metric update that follows it, then its erasure, half-way
// through the text: the work of one correction, which should not grow with the text.
void BM_KeyAndErase(benchmark::State& state)
{
    const int n = int(state.range(0));
    double now = 0;
    clavora::Exercise ex([&now] { return now; });
    ex.set_text(sample_text(n));
    const std::u32string& text = ex.text();
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        now += 0.2;
        ex.on_key(QString::fromUcs4(&text[i], 1), QStringLiteral("k"));
    }
    const std::size_t pos = ex.current_pos();
    const QString next = QString::fromUcs4(&text[pos], 1);
    const QString name = QStringLiteral("k");
    for (auto _ : state) {
        now += 0.2;
        benchmark::DoNotOptimize(ex.on_key(next, name));
        benchmark::DoNotOptimize(ex.metrics_update());
        benchmark::DoNotOptimize(ex.on_backspace());
        benchmark::DoNotOptimize(ex.metrics_update());
    }
    if (ex.current_pos() != pos)
        state.SkipWithError("the position drifted");
    state.SetLabel(std::to_string(text.size()) + " chars");
}
BENCHMARK(BM_KeyAndErase)->Arg(1'000)->Arg(10'000)->Arg(100'000);

// Memory held by the exercise once the whole text is typed, per text character.
void BM_MemoryAfterWholeText(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString source = sample_text(n);
    double now = 0;
    double bytes_per_char = 0;
    for (auto _ : state) {
        clavora::Exercise ex([&now] { return now; });
        ex.set_text(source);
        const std::u32string text = ex.text();
        for (char32_t c : text) {
            now += 0.2;
            ex.on_key(QString::fromUcs4(&c, 1), QStringLiteral("k"));
        }
        if (!ex.finished()) {
            state.SkipWithError("the text was not finished");
            break;
        }
        bytes_per_char = double(ex.memory_bytes() + sizeof(ex)) / double(text.size());
        benchmark::DoNotOptimize(bytes_per_char);
    }
    state.counters["bytes_per_char"] = bytes_per_char;
}
BENCHMARK(BM_MemoryAfterWholeText)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
