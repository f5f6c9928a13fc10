// The canvas's cost per change and per paint against the number of items.
#include "bench_application.h"
#include "ui/widgets/canvas.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

using clavora::Anchor;
using clavora::Canvas;
using clavora::ItemId;

// The practice page's drawing: one text item per character, 80 per line.
std::vector<ItemId> fill_text(Canvas& c, int n)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzéèàç ");
    QFont font(QStringLiteral("DejaVu Sans"), 16);
    std::vector<ItemId> ids;
    ids.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        ids.push_back(c.create_text(14 + 10 * (i % 80), 16 + 30 * (i / 80), letters.at(i % letters.size()),
                                    {.fill = "#8892a4", .font = font, .anchor = Anchor::NW}));
    return ids;
}

// A whole redraw: everything deleted and one item per character made again.
void BM_RedrawAllCharacters(benchmark::State& state)
{
    Canvas c;
    c.resize(820, 600);
    for (auto _ : state) {
        c.delete_all();
        fill_text(c, int(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RedrawAllCharacters)->Arg(500)->Arg(2000)->Arg(8000);

// One keystroke drawn incrementally: two characters change colour.
void BM_RecolourTwoCharacters(benchmark::State& state)
{
    Canvas c;
    c.resize(820, 600);
    const auto ids = fill_text(c, int(state.range(0)));
    const std::size_t mid = ids.size() / 2;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        c.set_fill(ids[mid], flip ? QColor(0x4e, 0xcc, 0xa3) : QColor(0xff, 0x6b, 0x6b));
        c.set_fill(ids[mid + 1], flip ? QColor(0x22, 0xc5, 0x5e) : QColor(0x88, 0x92, 0xa4));
    }
}
BENCHMARK(BM_RecolourTwoCharacters)->Arg(500)->Arg(8000);

// Deleting the items of one tag among many others (the Cascade's particles).
void BM_DeleteTagAmongOthers(benchmark::State& state)
{
    Canvas c;
    fill_text(c, int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            c.create_oval(i, i, i + 5, i + 5, {.fill = QColor(Qt::white), .tags = {QStringLiteral("particle")}});
        c.delete_tag(QStringLiteral("particle"));
    }
}
BENCHMARK(BM_DeleteTagAmongOthers)->Arg(500)->Arg(8000);

// Painting: the whole surface, and the small area a keystroke dirties.
void BM_Paint(benchmark::State& state)
{
    Canvas c;
    c.resize(820, 600);
    fill_text(c, int(state.range(0)));
    QImage target(c.size(), QImage::Format_ARGB32_Premultiplied);
    const bool small = state.range(1) != 0;
    const QRegion area = small ? QRegion(400, 40, 30, 30) : QRegion(c.rect());
    for (auto _ : state)
        c.render(&target, QPoint(), area);
}
BENCHMARK(BM_Paint)->Args({1500, 0})->Args({1500, 1})->Args({8000, 1});

}  // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
