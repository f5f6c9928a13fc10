// Pictures of the per-key statistics: the heat map (AZERTY and BÉPO, by
// errors and by speed, a clicked key), the weak-key and slow-pair lists, a
// drill in progress and its result with the before/after table. Offscreen,
// with a temporary HOME; a learner's history is typed by a scripted typist
// through the exercise engine and stored as real sessions.
// Usage: key_stats_shots [output-folder]
#include "core/progress_store.h"
#include "core/config.h"
#include "core/database.h"
#include "core/lessons/lesson_manager.h"
#include "core/practice/exercise.h"
#include "ui/practice/practice_frame.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/shell/clavora_app.h"
#include "ui/stats/key_heat_map.h"
#include "ui/stats/stats_view.h"
#include "ui/stats/weak_keys_panel.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"
#include "ui/profiles/progress_transfer_bar.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <random>

namespace {

using namespace clavora;

// Five rounds of event handling with 20 ms waits, at least about 100 ms in all, let layouts,
// repaints and short timers finish before a picture is taken or a position read.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// Returns false on a failed write instead of ending the run. Callers put the call before "&& ok",
// so a picture is still taken after an earlier one has failed.
bool save(QWidget& w, const QDir& out, const QString& name)
{
    settle();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!w.grab().save(path, "PNG")) {
        std::fprintf(stderr, "key_stats_shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A learner who stumbles on some keys: z, q, ç and è are often wrong, b and
// the accented letters slow, the rest quick and mostly right.
void type_history(ProgressStore& db, const std::vector<Lesson>& lessons, int sessions)
{
    // The fixed seed repeats the same sequence of draws on each run.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    for (int s = 0; s < sessions; ++s) {
        // Sessions go round the lessons in order, starting again after the last one. The list must
        // not be empty, since its size is the divisor.
        const Lesson& lesson = lessons[std::size_t(s) % lessons.size()];
        double now = 0;
        // The exercise reads this simulated clock by reference, so 40 sessions take no real typing
        // time. The variable is declared before the exercise and so outlives it.
        Exercise ex([&now] { return now; });
        ex.set_lesson(lesson.name, lesson.filename);
        ex.set_text(lesson.text);
        const std::u32string text = ex.text();
        for (char32_t c : text) {
            double wrong = 0.02, delay = 0.16;
            switch (c) {
            case U'z': case U'q': case U'ç': wrong = 0.22; delay = 0.34; break;
            case U'è': case U'à': wrong = 0.12; delay = 0.38; break;
            case U'b': case U'p': case U'x': wrong = 0.06; delay = 0.30; break;
            case U'm': case U'w': delay = 0.26; break;
            default: break;
            }
            // The delay varies by a factor of 0.7 to 1.3 and shrinks by 0.4 points of a percent
            // per session: a base of 0.16 gives 0.112 to 0.208 in session 0, and in session 39 the
            // last factor is 0.844. It stays positive below 250 sessions.
            now += delay * (0.7 + 0.6 * u(rng)) * (1.0 - 0.004 * s);
            // The wrong character is a, or z where a is expected, so a mistake never equals the
            // right one.
            const char32_t typed = u(rng) < wrong ? (c == U'a' ? U'z' : U'a') : c;
            const QString t = QString::fromUcs4(&typed, 1);
            ex.on_key(t, t);
        }
        // A session is stored only when the exercise yields values for it.
        if (std::optional<SessionValues> v = ex.session_values(QStringLiteral("AZERTY")))
            db.save_session(*v, ex.key_stats());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin when it is constructed, so the default has to be set
    // before that. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so the folder is removed only after the application is
    // gone. HOME has to point there before start-up runs.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication qapp(argc, argv);
    QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    out.mkpath(QStringLiteral("."));
    Startup startup = run_startup();
    if (!startup.app) {
        std::fprintf(stderr, "key_stats_shots: start-up failed: %s\n", qPrintable(startup.error));
        return 1;
    }
    ClavoraApp& app = *startup.app;
    app.setWindowState(Qt::WindowNoState);
    type_history(app.db(), app.lessons().get_all(), 40);
    bool ok = true;

    // The statistics section alone, in a window of the page's colour.
    QWidget window;
    window.setStyleSheet(QStringLiteral("background: %1;").arg(app.colors().hex("bg")));
    auto* v = new QVBoxLayout(&window);
    v->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* panel = new WeakKeysPanel(scroll, app);
    scroll->setWidget(panel);
    v->addWidget(scroll);
    auto* bar = new ProgressTransferBar(&window, app, [] { return std::optional<ProgressTransferBar::Profile>{}; });
    v->addWidget(bar);

    const QSize sizes[] = {{1024, 600}, {1366, 768}, {1920, 1080}};
    for (const char* layout : {"AZERTY", "BÉPO"}) {
        app.settings().set_keyboard_layout(QString::fromUtf8(layout));
        panel->set_sessions(50);
        window.resize(1366, 900);
        window.show();
        const QString tag = QString::fromUtf8(layout).toLower();
        ok = save(window, out, QStringLiteral("heat_map_%1_errors").arg(tag)) && ok;
        // A click on the z key shows its figures.
        if (auto items = panel->heat_map()->keyboard()->key_items(QStringLiteral("z"))) {
            // The key's rectangle is multiplied by the keyboard's scale to get the click position:
            // a centre at 100, 40 with a scale of 1.5 gives 150, 60.
            Canvas* c = panel->heat_map()->keyboard()->canvas();
            const qreal s = panel->heat_map()->keyboard()->scale();
            const QPoint at = c->mapFromParent(QPoint()) + QPoint(int(items->rect.center().x() * s), int(items->rect.center().y() * s));
            QTest::mouseClick(c, Qt::LeftButton, {}, at);
        }
        ok = save(window, out, QStringLiteral("heat_map_%1_clicked_z").arg(tag)) && ok;
        QTest::mouseClick(panel->speed_button(), Qt::LeftButton, {}, panel->speed_button()->rect().center());
        ok = save(window, out, QStringLiteral("heat_map_%1_speed").arg(tag)) && ok;
        // Goes back to errors, because the same panel serves the next layout, whose first picture
        // is the one by errors.
        QTest::mouseClick(panel->errors_button(), Qt::LeftButton, {}, panel->errors_button()->rect().center());
    }
    // These pictures show BÉPO, the last layout set by the loop above.
    for (const QSize& size : sizes) {
        window.resize(size);
        ok = save(window, out, QStringLiteral("weak_keys_%1x%2").arg(size.width()).arg(size.height())) && ok;
    }
    window.hide();

    // The statistics page itself, scrolled to its keys, and the profiles page.
    for (const QSize& size : sizes) {
        app.resize(size);
        app.show();
        app.show_page(QStringLiteral("stats"));
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        if (auto* stats = app.page<StatsView>(QStringLiteral("stats")); stats && stats->key_panel()) {
            // The panel's position and the scroll range depend on the layout at the new size, so
            // both must settle before the scroll bar is moved.
            settle();
            stats->scroll_area()->verticalScrollBar()->setValue(stats->key_panel()->y());
        }
        ok = save(app, out, QStringLiteral("stats_page_keys_%1").arg(tag)) && ok;
        app.show_page(QStringLiteral("profiles"));
        ok = save(app, out, QStringLiteral("profiles_page_%1").arg(tag)) && ok;
    }

    // The drill, in the main window's free page.
    app.settings().set_keyboard_layout(QStringLiteral("AZERTY"));
    for (const QSize& size : sizes) {
        app.resize(size);
        app.show();
        panel->start_drill();
        auto* free = app.page<PracticeFrame>(QStringLiteral("free"));
        // The clock is shared with the function handed to the page, which may be called after this
        // pass of the loop has ended.
        auto now = std::make_shared<double>(0.0);
        free->set_clock([now] { return *now; });
        const std::u32string text = free->exercise().text();
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> u(0, 1);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Taken before the middle character is typed: with 101 characters, 50 have been
            // entered.
            if (i == text.size() / 2) {
                ok = save(app, out, QStringLiteral("drill_in_progress_%1").arg(tag)) && ok;
            }
            *now += 0.15 + 0.15 * u(rng);
            char32_t c = text[i];
            // A number is drawn here only for z and q, about one in ten of which is typed as a.
            if ((c == U'z' || c == U'q') && u(rng) < 0.1)
                c = U'a';
            // The character travels as the event's text, with no real key code. sendEvent delivers
            // it before returning, so an event on the stack is enough.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString::fromUcs4(&c, 1));
            QCoreApplication::sendEvent(free->input_entry(), &press);
        }
        ok = save(app, out, QStringLiteral("drill_result_%1").arg(tag)) && ok;
    }
    return ok ? 0 : 1;
}
