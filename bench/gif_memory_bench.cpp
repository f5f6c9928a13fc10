// Memory and worst stall of a learner's GIF made of tiny frames: a file of
// about 100 MB of 1 x 1 frames (4.5 million frames of 23 bytes) played by the
// overlay's GifPlayer at 1920 x 1080. Each kept frame costs a few hundred
// bytes beyond its pixels, so the frames kept between loops must be counted
// whole to stay within GifPlayer::CACHE_BYTES; dropping them must not stall
// the window longer than a frame (20 ms here).
//
// Run: build/default/bench/gif_memory_bench [megabytes, default 100] [frames played, default 600000]
// Prints the file, the time to open it, the worst and mean step, and the
// memory (resident now and at its peak, above what it was before opening).
// The worst step is given in wall time and in the thread's own processor time:
// on a loaded machine the first also counts the moments the thread waited.

#include "support/gif_writer.h"
#include "ui/animation/gif_player.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <time.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace clavora;

namespace {

// "VmRSS" or "VmHWM" of this process, in MB.
double status_mb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size() + 1)) / 1024.0;
    return 0;
}

double thread_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A GIF of 1 x 1 frames of 20 ms, `megabytes` long.
void write_tiny_frames(const QString& path, qint64 megabytes)
{
    testing::GifRecipe recipe;
    recipe.width = 1;
    recipe.height = 1;
    recipe.frames = {testing::solid_frame(recipe, 0, 2), testing::solid_frame(recipe, 1, 2)};
    const QByteArray two = testing::make_gif(recipe);
    // The header (44 bytes) and the trailer around two frames of equal length.
    const QByteArray header = two.left(44);
    const QByteArray frames = two.mid(44, two.size() - 45);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(header);
    QByteArray block;
    while (block.size() < (1 << 20))
        block += frames;
    for (qint64 written = 0; written < megabytes << 20; written += block.size())
        f.write(block);
    f.write(";");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const qint64 megabytes = args.size() > 0 ? args[0].toLongLong() : 100;
    const qint64 steps = args.size() > 1 ? args[1].toLongLong() : 600000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiny_frames.gif"));
    write_tiny_frames(path, megabytes);

    const double rss_before = status_mb("VmRSS");
    GifPlayer player;
    QElapsedTimer timer;
    timer.start();
    const bool opened = player.open(path, 1920, 1080);
    const double open_ms = double(timer.nsecsElapsed()) / 1e6;
    if (!opened) {
        std::printf("%.1f MB GIF refused in %.1f ms: %s\n", double(QFile(path).size()) / 1048576.0, open_ms,
                    qPrintable(player.error()));
        return 0;
    }
    double worst_ms = 0, worst_cpu_ms = 0, total_ms = 0;
    qint64 worst_at = 0, worst_cpu_at = 0;
    for (qint64 i = 0; i < steps; ++i) {
        const double cpu_start = thread_ms();
        timer.restart();
        if (!player.advance()) {
            std::printf("stopped at step %lld: %s\n", static_cast<long long>(i), qPrintable(player.error()));
            break;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double cpu_ms = thread_ms() - cpu_start;
        total_ms += ms;
        if (ms > worst_ms) {
            worst_ms = ms;
            worst_at = i;
        }
        if (cpu_ms > worst_cpu_ms) {
            worst_cpu_ms = cpu_ms;
            worst_cpu_at = i;
        }
    }
    std::printf("%.1f MB GIF of 1x1 frames, %lld steps: open %.1f ms, mean step %.2f us\n",
                double(QFile(path).size()) / 1048576.0, static_cast<long long>(steps), open_ms,
                total_ms * 1000.0 / double(steps));
    std::printf("worst step: %.2f ms wall (step %lld), %.2f ms of processor time (step %lld)\n", worst_ms,
                static_cast<long long>(worst_at), worst_cpu_ms, static_cast<long long>(worst_cpu_at));
    std::printf("memory above the start: now %.1f MB, peak %.1f MB (budget %lld MB); frames kept: %s\n",
                status_mb("VmRSS") - rss_before, status_mb("VmHWM") - rss_before,
                static_cast<long long>(GifPlayer::CACHE_BYTES >> 20), player.frames_cached() ? "all" : "none");
    return 0;
}
