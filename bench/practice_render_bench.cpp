// One key on the practice page plus the redraw it triggers, on texts of
// 1,000, 10,000 and 100,000 characters, with the canvas 1100 px wide.
// The key goes through the real input field. BM_KeyAndRedraw calls the redraw
// directly; BM_KeyAndScheduledRedraw lets the key schedule it and runs the
// posted events of the turn, as the event loop does before it paints.

#include "bench_application.h"
#include "core/practice/exercise.h"
#include "ui/widgets/canvas.h"
#include "ui/shell/clavora_app.h"
#include "ui/practice/practice_frame.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <memory>

using namespace clavora;

namespace {

ClavoraApp* g_app = nullptr;

// Prose-like text: words of 2 to 9 letters with some punctuation.
QString make_text(int length)
{
    static const char* const words[] = {"le",     "clavier", "tape",   "vite",      "lettre",
                                        "phrase", "doigts",  "rangée", "exercice,", "texte."};
    QString out;
    int i = 0;
    while (out.size() < length) {
        out += QString::fromUtf8(words[i % 10]);
        out += u' ';
        i = i * 7 + 3;
    }
    out.truncate(length);
    return out;
}

struct Page {
    std::unique_ptr<QWidget> host;
    PracticeFrame* frame = nullptr;

    explicit Page(int length)
    {
        host = std::make_unique<QWidget>();
        host->resize(1220, 900);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        frame = new PracticeFrame(host.get(), *g_app, QStringLiteral("lesson"));
        layout->addWidget(frame);
        host->show();
        QApplication::processEvents();
        frame->text_view()->canvas()->setFixedWidth(1100);
        QApplication::processEvents();
        frame->set_text(make_text(length));
    }

    // The next expected character, or a wrong one now and then.
    void key(std::size_t n)
    {
        const Exercise& ex = frame->exercise();
        if (ex.current_pos() + 1 >= ex.length()) {
            frame->restart();
            return;
        }
        const char32_t expected = ex.text()[ex.current_pos()];
        const char32_t ch = n % 17 == 0 ? U'#' : expected;
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&ch, 1));
        QCoreApplication::sendEvent(frame->input_entry(), &ev);
    }

    // Types up to the middle of the text, where a long text is heaviest.
    // Returns the number of keys sent.
    std::size_t type_to_middle()
    {
        std::size_t n = 1;
        for (std::size_t i = 0; i < frame->exercise().length() / 2; ++i)
            key(n++);
        frame->redraw();
        return n;
    }
};

void BM_KeyAndRedraw(benchmark::State& state)
{
    Page page(int(state.range(0)));
    std::size_t n = page.type_to_middle();
    for (auto _ : state) {
        page.key(n++);
        page.frame->redraw();
    }
    state.counters["items"] = double(page.frame->text_view()->canvas()->item_count());
}
BENCHMARK(BM_KeyAndRedraw)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_KeyAndScheduledRedraw(benchmark::State& state)
{
    Page page(int(state.range(0)));
    std::size_t n = page.type_to_middle();
    for (auto _ : state) {
        page.key(n++);
        QCoreApplication::sendPostedEvents(page.frame->text_view(), QEvent::MetaCall);
    }
}
BENCHMARK(BM_KeyAndScheduledRedraw)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A full redraw (new text, resize, font size): the cost a learner meets when
// loading a lesson.
void BM_SetText(benchmark::State& state)
{
    Page page(10);
    const QString text = make_text(int(state.range(0)));
    for (auto _ : state)
        page.frame->set_text(text);
}
BENCHMARK(BM_SetText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchApplication bench(argc, argv);
    auto app = std::make_unique<ClavoraApp>();
    g_app = app.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app.reset();
    return 0;
}
