// The congratulation overlay at 1920 x 1080:
// - BM_DrawnFrame: one frame of each drawn animation (its step, then the
//   canvas painting what changed), as the overlay's step timer runs it;
// - BM_GifStep: one GIF step (the next frame decoded and scaled, or taken from
//   the kept frames, then painted), for a GIF that fits and one that is shrunk;
// - BM_KeyWithOverlay: a key on the practice page and its redraw while the
//   overlay plays over the window, beside BM_KeyWithoutOverlay.
// Target: under 4 ms per animation frame; a key stays under 1 ms.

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

#include <memory>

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
