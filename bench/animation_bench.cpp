// The congratulation overlay at 1920 x 1080:
// - BM_DrawnFrame: one frame of each drawn animation (its step, then the
//   canvas painting what changed), as the overlay's step timer runs it;
// - BM_GifStep: one GIF step (the next frame decoded and scaled, or taken from
//   the kept frames, then painted), for a GIF that fits and one that is shrunk;
// - BM_KeyWithOverlay: a key on the practice page and its redraw while the
//   overlay plays over the window, beside BM_KeyWithoutOverlay;
// - BM_KeyUnderLargeGif: a key posted while a 4096 x 4096 GIF of 200 frames
//   plays, until the overlay is closed and the window under it painted.
// Target: under 4 ms per animation frame; a key stays under 1 ms, and under
// one frame (16 ms) with the largest GIF.

#include "bench_application.h"
#include "core/practice/exercise.h"
#include "support/gif_writer.h"
#include "ui/animation/animation_window.h"
#include "ui/animation/drawn_animations.h"
#include "ui/animation/gif_player.h"
#include "ui/practice/practice_frame.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/canvas.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

using namespace clavora;

namespace {

constexpr int W = 1920;
constexpr int H = 1080;
ClavoraApp* g_app = nullptr;
QTemporaryDir* g_dir = nullptr;

const char* const KEYS[] = {"Feu d'artifice", "Fleur qui s'ouvre", "Chat amoureux", "Tortue applaudit",
                            "Étoiles filantes"};

// A shown canvas the size of the overlay, with the message on it.
std::unique_ptr<Canvas> overlay_canvas()
{
    auto canvas = std::make_unique<Canvas>();
    canvas->set_background(QColor(QStringLiteral("#1a1a2e")));
    canvas->resize(W, H);
    canvas->create_text(W / 2, 50, QStringLiteral("🎉 Bravo !"), {.fill = QColor(QStringLiteral("#53d8fb"))});
    canvas->show();
    QApplication::processEvents();
    return canvas;
}

void BM_DrawnFrame(benchmark::State& state)
{
    const QString key = QString::fromUtf8(KEYS[state.range(0)]);
    state.SetLabel(key.toStdString());
    auto canvas = overlay_canvas();
    auto anim = make_drawn_animation(key, W, H, 3);
    int items = 0;
    for (auto _ : state) {
        if (!anim->step(*canvas))
            anim = make_drawn_animation(key, W, H, 3);  // played to its end: again
        canvas->repaint();
        items = std::max(items, canvas->item_count());
    }
    state.counters["max_items"] = items;
}
BENCHMARK(BM_DrawnFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

QString gif_file(int width, int height, int frames, const char* name)
{
    testing::GifRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.transparent = 3;
    for (int i = 0; i < frames; ++i) {
        testing::GifFrame f{std::vector<std::uint8_t>(std::size_t(width * height)), 4, true};
        for (std::size_t p = 0; p < f.pixels.size(); ++p)
            f.pixels[p] = std::uint8_t((p / 7 + std::size_t(i)) % 4);
        recipe.frames.push_back(std::move(f));
    }
    const QString path = g_dir->filePath(QString::fromLatin1(name));
    testing::write_bytes(path, testing::make_gif(recipe));
    return path;
}

// range(0): 0 a 480 x 360 GIF of 12 frames (kept after the first loop);
// 1 the same, every step decoded (a long GIF: frames not kept);
// 2 a 2400 x 1400 GIF shrunk to the overlay, every step decoded and scaled.
void BM_GifStep(benchmark::State& state)
{
    static const QString small = gif_file(480, 360, 12, "small.gif");
    static const QString long_gif = gif_file(480, 360, 500, "long.gif");
    static const QString big = gif_file(2400, 1400, 40, "big.gif");
    const QString& path = state.range(0) == 0 ? small : state.range(0) == 1 ? long_gif : big;
    static const char* const LABELS[] = {"480x360 kept", "480x360 decoded", "2400x1400 decoded+scaled"};
    state.SetLabel(LABELS[state.range(0)]);
    auto canvas = overlay_canvas();
    GifPlayer player;
    if (!player.open(path, W, H)) {
        state.SkipWithError(player.error().toStdString().c_str());
        return;
    }
    const ItemId img = canvas->create_image(W / 2, H / 2 + 20, player.frame());
    if (state.range(0) == 0)
        for (int i = 0; i < 12; ++i)
            player.advance();  // the first loop, after which frames are kept
    for (auto _ : state) {
        player.advance();
        canvas->set_image(img, player.frame());
        canvas->repaint();
    }
    state.counters["cached"] = player.frames_cached();
}
BENCHMARK(BM_GifStep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// 4096 x 4096 px, 200 frames of diagonal stripes (LZW keeps it small: four
// frames are compressed and repeated), 40 ms each.
QString large_gif()
{
    constexpr int SIDE = 4096;
    testing::GifRecipe recipe;
    recipe.width = recipe.height = SIDE;
    recipe.compress = true;
    for (int i = 0; i < 4; ++i) {
        testing::GifFrame f{std::vector<std::uint8_t>(std::size_t(SIDE) * SIDE), 4, true};
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x)
                f.pixels[std::size_t(y) * SIDE + std::size_t(x)] = std::uint8_t((x / 16 + y / 16 + i) % 4);
        recipe.frames.push_back(std::move(f));
    }
    const QByteArray four = testing::make_gif(recipe);
    // Header, palette and loop block: 44 bytes; then the four frames, then the trailer.
    const QByteArray frames = four.mid(44, four.size() - 45);
    QByteArray bytes = four.left(44);
    for (int i = 0; i < 50; ++i)
        bytes += frames;
    bytes += char(0x3b);
    const QString path = g_dir->filePath(QStringLiteral("large.gif"));
    testing::write_bytes(path, bytes);
    return path;
}

// The overlay opens on the large GIF; a key is posted from another thread a
// random 0.1 to 0.5 s later (so that it comes at any point of a frame's
// decoding, as a learner's key does) while the event loop runs, and timed
// until the overlay is closed and the window under it painted. max_ms: the
// slowest key; to_close_ms: the mean time until the overlay is closed.
void BM_KeyUnderLargeGif(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    static const QString path = large_gif();
    g_app->setWindowState(Qt::WindowNoState);
    g_app->resize(W, H);
    g_app->show();
    g_app->show_page(QStringLiteral("free"));
    QApplication::processEvents();
    std::mt19937 random(11);
    double worst = 0;
    double close_ms = 0;
    for (auto _ : state) {
        QPointer<AnimationWindow> overlay = new AnimationWindow(g_app, *g_app, path, 5);
        const int play_ms = std::uniform_int_distribution<int>(100, 500)(random);
        std::atomic<Clock::rep> posted{0};
        std::thread learner([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(play_ms));
            posted = Clock::now().time_since_epoch().count();
            QCoreApplication::postEvent(g_app, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier,
                                                              QStringLiteral("x")));
        });
        while (overlay && overlay->running())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto closed = Clock::now();
        QApplication::processEvents();  // the page under it painted
        const auto painted = Clock::now();
        learner.join();
        const Clock::time_point start{Clock::duration(posted.load())};
        const double seconds = std::chrono::duration<double>(painted - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds * 1000);
        close_ms += std::chrono::duration<double, std::milli>(closed - start).count();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["max_ms"] = worst;
    state.counters["to_close_ms"] = close_ms / double(state.iterations());
}
BENCHMARK(BM_KeyUnderLargeGif)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The free page at 1920 x 1080 with a 2,000-character text typed to its middle.
struct Typing {
    PracticeFrame* frame = nullptr;
    std::size_t n = 1;

    Typing()
    {
        g_app->setWindowState(Qt::WindowNoState);
        g_app->resize(W, H);
        g_app->show();
        g_app->show_page(QStringLiteral("free"));
        frame = g_app->page<PracticeFrame>(QStringLiteral("free"));
        QString text;
        while (text.size() < 2000)
            text += QStringLiteral("le clavier tape vite une phrase de texte. ");
        frame->set_text(text);
        for (int i = 0; i < 1000; ++i)
            key();
        QApplication::processEvents();
    }
    void key()
    {
        const Exercise& ex = frame->exercise();
        if (ex.current_pos() + 1 >= ex.length()) {
            frame->restart();
            return;
        }
        const char32_t ch = n++ % 17 == 0 ? U'#' : ex.text()[ex.current_pos()];
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&ch, 1));
        QCoreApplication::sendEvent(frame->input_entry(), &ev);
    }
};

// A key, its scheduled redraw and one turn of the event loop (which runs the
// overlay's due steps and paints), with the overlay playing range(0)
// (-1: no overlay).
void key_loop(benchmark::State& state, int anim)
{
    Typing typing;
    QPointer<AnimationWindow> overlay;
    auto open = [&] {
        if (anim >= 0 && (!overlay || !overlay->running()))
            overlay = new AnimationWindow(g_app, *g_app, QString::fromUtf8(KEYS[anim]), 5);
    };
    if (anim >= 0)
        state.SetLabel(KEYS[anim]);
    for (auto _ : state) {
        open();  // one is always playing: a new one after the 5 s of the last
        typing.key();
        QCoreApplication::sendPostedEvents(typing.frame->text_view(), QEvent::MetaCall);
        QApplication::processEvents();
    }
    if (overlay)
        overlay->close_overlay();
    QApplication::processEvents();
}

void BM_KeyWithoutOverlay(benchmark::State& state)
{
    key_loop(state, -1);
}
BENCHMARK(BM_KeyWithoutOverlay)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_KeyWithOverlay(benchmark::State& state)
{
    key_loop(state, int(state.range(0)));
}
BENCHMARK(BM_KeyWithOverlay)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->MinTime(1.5);

}  // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    auto app = std::make_unique<ClavoraApp>();
    g_app = app.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app.reset();
    return 0;
}
