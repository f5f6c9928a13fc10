// A change of interface language on the settings page, in a shown window of
// 1366 x 768 with every page built: the language installed, the sidebar and
// the pages destroyed and built anew, the settings page shown again and laid
// out. BM_LanguageSwitch builds what the learner then sees (the rest is built
// when first shown); BM_LanguageSwitchAllPages also rebuilds every other page,
// the worst case. Languages alternate between German and English.

#include "bench_application.h"
#include "ui/shell/clavora_app.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace clavora;

namespace {

ClavoraApp* g_app = nullptr;

void build_every_page()
{
    for (const PageEntry& entry : page_table())
        g_app->page(QString::fromLatin1(entry.key));
}

// Lets the window finish: the old interface deleted, the new one laid out.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void switch_language(benchmark::State& state, bool all_pages)
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        build_every_page();
        g_app->show_page(QStringLiteral("settings"));
        settle();
        state.ResumeTiming();

        g_app->on_language_change(QString::fromLatin1(n++ % 2 ? "en" : "de"));
        if (all_pages)
            build_every_page();
        settle();
    }
}

void BM_LanguageSwitch(benchmark::State& state)
{
    switch_language(state, false);
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LanguageSwitchAllPages(benchmark::State& state)
{
    switch_language(state, true);
}
BENCHMARK(BM_LanguageSwitchAllPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv);
    auto app = std::make_unique<ClavoraApp>();
    g_app = app.get();
    app->setWindowState(Qt::WindowNoState);
    app->resize(1366, 768);
    app->show();
    settle();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app.reset();
    return 0;
}
