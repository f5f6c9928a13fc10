/*
 * Runs the falling-words typing game on one page: a splash, a score bar, the canvas, an input
 * field and a panel at the end. start_ builds a fresh CascadeState and calls game_loop_ and
 * schedule_spawn_ once; both then re-arm themselves while the state says the game is running. A
 * tick moves and draws the words, a spawn adds one, and keys go from the input field through
 * on_key_ to the state, whose answers drive the flashes and the score bar. Pausing or ending
 * cancels both timers. With manual time the same two steps are run by advance() from stored due
 * times instead of QTimer.
 */
#include "ui/cascade/cascade_game.h"

#include "core/cascade/cascade_levels.h"
#include "core/config.h"
#include "core/i18n.h"
#include "core/lessons/lesson_manager.h"
#include "core/number_format.h"
#include "ui/cascade/cascade_scenery.h"
#include "ui/cascade/cascade_input.h"
#include "ui/cascade/cascade_splash.h"
#include "ui/cascade/cascade_widgets.h"
#include "ui/cascade/cloud_image.h"
#include "ui/cascade/effect_painter.h"
#include "ui/cascade/game_over_panel.h"
#include "ui/cascade/level_banner.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/input_entry.h"
#include "ui/widgets/label_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

namespace clavora {

namespace {

QString lives_text(int lives)
{
    // The clamp keeps both repeat counts between 0 and 3: 2 lives give two red hearts and one
    // black, and -1 gives three black ones.
    const int left = std::clamp(lives, 0, 3);
    return QString(QStringLiteral("❤")).repeated(left) + QString(QStringLiteral("🖤")).repeated(3 - left);
}

}  // namespace

CascadeGame::CascadeGame(QWidget* main_area, ClavoraApp& app) : Page(main_area, app)
{
    // Single shot, because the handlers arm the next round themselves: a tick that ends the game
    // simply does not arm another, and the spawn interval can differ from one round to the next.
    loop_timer_.setSingleShot(true);
    spawn_timer_.setSingleShot(true);
    connect(&loop_timer_, &QTimer::timeout, this, &CascadeGame::game_loop_);
    connect(&spawn_timer_, &QTimer::timeout, this, &CascadeGame::schedule_spawn_);
    // Without a lesson handed over, the game takes its words from the course of
    // the interface language, the one the lessons page lists first.
    lessons_ref_ = app.lessons().get_course(interface_language());
    build_ui_();
    // Minimising the window pauses the game, whatever the platform says of the
    // page's visibility then.
    app_.installEventFilter(this);
    // build_ui_ has to come first, as the scenery draws on canvas_. The canvas's resize handler
    // uses scenery_, so it must be set before the canvas reports a size.
    scenery_ = std::make_unique<CascadeScenery>(*canvas_, load_cloud_image());
    effects_ = std::make_unique<EffectPainter>(*canvas_, *scenery_);
    // A state exists from here on, so state() and the pause checks can use state_ before a game
    // has started.
    new_state_();
}

// Defined here rather than in the header because unique_ptr needs the complete CascadeScenery and
// EffectPainter types to delete them.
CascadeGame::~CascadeGame() = default;

void CascadeGame::build_ui_()
{
    fill_background(this, app_.colors()["bg"]);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* top = new QFrame(this);
    fill_background(top, app_.colors()["surface"]);
    top->setFixedHeight(44);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // top_lbl_ appends to the bar's layout, so the order of these calls is the order on screen.
    // The stretch after them pushes the buttons to the right.
    top_lbl_(top, QStringLiteral("score"), _("Score"), QStringLiteral("0"));
    top_lbl_(top, QStringLiteral("lives"), _("Vies"), lives_text(3));
    top_lbl_(top, QStringLiteral("level"), _("Niveau"), level_label(1));
    top_lbl_(top, QStringLiteral("caught"), _("Réussis"), QStringLiteral("0"));
    top_lbl_(top, QStringLiteral("missed"), _("Ratés"), QStringLiteral("0"));
    top_lbl_(top, QStringLiteral("accuracy"), _("Précision"), QStringLiteral("—"));
    row->addStretch(1);
    auto tool = [&](const QString& text, int size) {
        auto* b = new FlatButton(top, {{"text", text},
                                       {"font", app_.ui_font(size)},
                                       {"bg", app_.colors().hex("surface2")},
                                       {"fg", app_.colors().hex("text")},
                                       {"padx", 8},
                                       {"pady", 2}});
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(b);
        row->addSpacing(4);
        return b;
    };
    stop_btn_ = tool(QStringLiteral("⏹  ") + _("Stop"), 9);
    stop_btn_->setObjectName(QStringLiteral("cascade_stop"));
    stop_btn_->set_command([this] { stop_(); });
    fs_btn_ = tool(QStringLiteral("⛶"), 11);
    fs_btn_->setObjectName(QStringLiteral("cascade_fullscreen"));
    fs_btn_->set_command([this] { toggle_fullscreen_(); });
    page->addWidget(top);

    canvas_ = new Canvas(this);
    canvas_->setObjectName(QStringLiteral("cascade_canvas"));
    canvas_->setAccessibleName(_("Scène de Cascade"));
    canvas_->setAccessibleDescription(_("Aucun mot ne tombe"));
    canvas_->set_background(to_qcolor("cascade_sky"));
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvas_->set_size_hint(QSize(400, 300));
    // The ground is placed from the canvas size and has to be drawn again when that changes.
    connect(canvas_, &Canvas::resized, this, [this] { scenery_->draw_ground(); });
    // resume_ returns at once when the game is not paused, so a click during play has no effect.
    connect(canvas_, &Canvas::clicked, this, [this](QPointF, Qt::MouseButton) { resume_(); });
    page->addWidget(canvas_, 1);

    // A child of the canvas and in no layout: pause_ sizes and centres it by hand, in canvas
    // coordinates.
    pause_lbl_ = new QLabel(QStringLiteral("⏸  ") + _("Pause — appuyez sur une touche pour reprendre"), canvas_);
    pause_lbl_->setObjectName(QStringLiteral("cascade_pause"));
    pause_lbl_->setFont(app_.ui_font(16, true));
    pause_lbl_->setStyleSheet(label_style(app_.colors().hex("text"), app_.colors().hex("surface"), 18));
    pause_lbl_->setAlignment(Qt::AlignCenter);
    pause_lbl_->hide();

    auto* bottom = new QFrame(this);
    bottom->setFixedHeight(52);
    auto* brow = new QHBoxLayout(bottom);
    brow->setContentsMargins(0, 0, 0, 0);
    brow->setSpacing(0);
    auto* kb = new QLabel(QStringLiteral("⌨"), bottom);
    kb->setFont(ClavoraApp::default_font(16));
    set_text_colour(kb, app_.colors()["text_dim"]);
    kb->setContentsMargins(10, 0, 10, 0);
    brow->addWidget(kb);
    input_ = new CascadeInput(bottom, app_.colors()["accent2"]);
    input_->setObjectName(QStringLiteral("cascade_input"));
    input_->setFont(app_.ui_font(15));
    input_->setAutoFillBackground(true);
    // The bar's 52 px less the 8 px margins above and below, set further down: 36 px. Change the
    // three together.
    input_->setFixedHeight(52 - 16);
    flash_input_(false);
    brow->addWidget(input_, 1);
    brow->setContentsMargins(0, 8, 8, 8);
    connect(input_, &InputEntry::key_typed, this, &CascadeGame::on_key_);
    page->addWidget(bottom);

    // The splash lies over the whole page, outside the layout, so resizeEvent has to keep its size
    // in step.
    splash_ = new CascadeSplash(this, app_);
    connect(splash_, &CascadeSplash::start_requested, this, &CascadeGame::start_);
    splash_->setGeometry(rect());
    splash_->raise();
}

// Builds a cell with the title above the value and files the value label in hud_ under `key`,
// where update_hud_ and the hud_ getters look it up. The parent must already have a QHBoxLayout,
// as the cast is not checked.
QLabel* CascadeGame::top_lbl_(QWidget* parent, const QString& key, const QString& title, const QString& value)
{
    auto* cell = new QWidget(parent);
    auto* v = new QVBoxLayout(cell);
    v->setContentsMargins(12, 4, 12, 4);
    v->setSpacing(0);
    auto* t = new QLabel(title, cell);
    t->setFont(app_.ui_font(7));
    set_text_colour(t, app_.colors()["text_dim"]);
    auto* val = new QLabel(value, cell);
    val->setFont(app_.ui_font(12, true));
    set_text_colour(val, app_.colors()["accent"]);
    v->addWidget(t);
    v->addWidget(val);
    static_cast<QHBoxLayout*>(parent->layout())->addWidget(cell);
    hud_.insert(key, val);
    return val;
}

// Replaces the whole state, so a reference taken earlier from state() is no longer valid. The
// clock, seed and date set on the page are handed over here, which is why they count from the next
// start.
void CascadeGame::new_state_()
{
    state_ = std::make_unique<CascadeState>(clock_, seed_ ? *seed_ : std::random_device{}());
    // Widths come from the same bold fonts draw_word paints with, so a word's measured size
    // matches its drawing.
    state_->set_measure(
        [this](const QString& text, const QString& family, int size) { return scenery_->measure(text, family, size); });
    if (today_)
        state_->set_today(today_);
    // A caught word simply goes when the learner asks for less motion.
    state_->set_anim_option([this] { return app_.settings().cascade_anim_each_answer() && !app_.reduce_motion(); });
}

void CascadeGame::set_clock(CascadeState::Clock clock)
{
    clock_ = std::move(clock);
}
// The seed stays set: later starts use it again. Without one, new_state_ draws a seed from
// random_device.
void CascadeGame::set_seed(std::uint32_t seed)
{
    seed_ = seed;
}
void CascadeGame::set_today(CascadeState::Today today)
{
    today_ = std::move(today);
}

void CascadeGame::set_lesson(std::optional<Lesson> lesson)
{
    preset_lesson_ = std::move(lesson);
    // The name is read from preset_lesson_, since `lesson` has just been moved from. Without a
    // lesson the splash gets an empty name.
    splash_->set_lesson_name(preset_lesson_ ? preset_lesson_->name : QString());
}

QString CascadeGame::lesson_text_shown() const
{
    return splash_->lesson_name();
}

bool CascadeGame::splash_shown() const
{
    // Tells whether the splash itself has been hidden, and stays true while the page as a whole is
    // off screen.
    return splash_->isVisibleTo(this);
}

int CascadeGame::level_choice() const
{
    return splash_->level();
}

QString CascadeGame::hud_text(const QString& cell) const
{
    // value() gives null for an unknown key and adds nothing to the hash; the caller then gets an
    // empty string.
    const QLabel* l = hud_.value(cell);
    return l ? l->text() : QString();
}

QColor CascadeGame::hud_colour(const QString& cell) const
{
    const QLabel* l = hud_.value(cell);
    return l ? l->palette().color(QPalette::WindowText) : QColor();
}

QColor CascadeGame::input_background() const
{
    return input_->palette().color(QPalette::Base);
}

QString CascadeGame::fullscreen_button_text() const
{
    return fs_btn_->cget(QStringLiteral("text")).toString();
}

bool CascadeGame::timers_active() const
{
    // Covers both ways of timing: real timers that are running, and simulated due times, where -1
    // means none.
    return loop_timer_.isActive() || spawn_timer_.isActive() || next_tick_at_ >= 0 || next_spawn_at_ >= 0;
}

void CascadeGame::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    splash_->setGeometry(rect());
    if (panel_)
        panel_->setGeometry(rect());
}

void CascadeGame::hideEvent(QHideEvent* event)
{
    Page::hideEvent(event);
    // Words must not fall unseen and cost lives: leaving the page or
    // minimising pauses the game; a window that closes ends it.
    if (!state_->running())
        return;
    // Qt counts a minimised window as visible, so minimising and switching pages both lead to
    // pause_; a window already hidden leads to stop_.
    if (window()->isVisible())
        pause_();
    else
        stop_();
}

bool CascadeGame::eventFilter(QObject* watched, QEvent* event)
{
    // pause_ does nothing without a running game or when already paused, so it does no harm if
    // hideEvent reports the same minimising. The event itself is passed on to the base class.
    if (watched == &app_ && event->type() == QEvent::WindowStateChange && app_.isMinimized())
        pause_();
    return Page::eventFilter(watched, event);
}

bool CascadeGame::pause_shown() const
{
    // Asks about the label's own flag, so the answer holds even while the page is not on screen.
    return !pause_lbl_->isHidden();
}

void CascadeGame::pause_()
{
    if (!state_->running() || state_->paused())
        return;
    state_->pause();
    // The time left on either timer is dropped, not saved; resume_ arms both with full intervals.
    cancel_timers_();
    // The size must be settled before the move, which centres by it: a 300 px label on an 800 px
    // canvas goes to x = 250.
    pause_lbl_->adjustSize();
    pause_lbl_->move((canvas_->width() - pause_lbl_->width()) / 2, (canvas_->height() - pause_lbl_->height()) / 2);
    pause_lbl_->show();
    pause_lbl_->raise();
}

void CascadeGame::resume_()
{
    if (!state_->paused())
        return;
    state_->resume();
    pause_lbl_->hide();
    // Keys reach the game through the input field, which may have lost the focus during the pause.
    input_->setFocus();
    arm_loop_(TICK);
    arm_spawn_(state_->spawn_interval());
}

// ------------------------------------------------------------------ game

void CascadeGame::start_()
{
    splash_->hide();
    QString text;
    if (preset_lesson_) {
        // Copied out before set_lesson(nullopt) clears preset_lesson_. With no preset lesson and
        // an empty course the text stays empty.
        text = preset_lesson_->text;
        set_lesson(std::nullopt);  // one start only
    } else if (!lessons_ref_.empty()) {
        text = lessons_ref_.front().text;
    }
    // A new state for each game, built before start() so that it already has its measuring
    // function, clock and seed.
    new_state_();
    state_->start(splash_->level(), text);
    update_hud_();
    scenery_->draw_ground();
    input_->setFocus();
    // Both are called directly, so the first frame and the first spawn attempt do not wait for an
    // interval; from then on each arms its own next call.
    game_loop_();
    schedule_spawn_();
}

void CascadeGame::stop_()
{
    if (!state_->running())
        return;
    // Once the state has stopped, game_loop_ and schedule_spawn_ return without arming anything.
    state_->stop();
    cancel_timers_();
    pause_lbl_->hide();
    show_game_over_(true);
}

// Stores a due time on the simulated clock or starts the real timer. Arming again replaces the
// pending call, so at most one tick is waiting.
void CascadeGame::arm_loop_(int ms)
{
    if (manual_time_)
        next_tick_at_ = sim_now_ + ms;
    else
        loop_timer_.start(ms);
}

void CascadeGame::arm_spawn_(int ms)
{
    if (manual_time_)
        next_spawn_at_ = sim_now_ + ms;
    else
        spawn_timer_.start(ms);
}

void CascadeGame::cancel_timers_()
{
    loop_timer_.stop();
    spawn_timer_.stop();
    // -1 stands for "nothing due", since 0 is a valid simulated time. Both kinds of timing are
    // cleared, whichever is in use.
    next_tick_at_ = next_spawn_at_ = -1;
}

// Runs the due ticks and spawns in order of time. With ticks armed 30 ms apart from 0,
// advance(100) runs them at 30, 60 and 90 and leaves sim_now_ at 100. It does not move clock_,
// which the state was given separately.
void CascadeGame::advance(int ms)
{
    const qint64 end = sim_now_ + ms;
    for (;;) {
        const bool tick_due = next_tick_at_ >= 0 && next_tick_at_ <= end;
        const bool spawn_due = next_spawn_at_ >= 0 && next_spawn_at_ <= end;
        if (!tick_due && !spawn_due)
            break;
        // When both are due at the same moment the tick goes first, which keeps a replay in a
        // fixed order.
        if (tick_due && (!spawn_due || next_tick_at_ <= next_spawn_at_)) {
            // The simulated clock stands at the due time while the handler runs, because the
            // handler arms its next call relative to it. Jumping straight to `end` would lose the
            // calls in between.
            sim_now_ = next_tick_at_;
            // Cleared before the call: the handler normally stores a new due time, which clearing
            // afterwards would wipe out.
            next_tick_at_ = -1;
            game_loop_();
        } else {
            sim_now_ = next_spawn_at_;
            next_spawn_at_ = -1;
            schedule_spawn_();
        }
    }
    sim_now_ = end;
}

void CascadeGame::describe_words_()
{
    // The falling words, nearest the ground last, for screen readers; the
    // description changes (and is announced) only when the words do.
    QStringList falling;
    for (const FallingWord& w : state_->words())
        if (!w.exploding)
            falling << w.text;
    const QString text = falling.isEmpty() ? _("Aucun mot ne tombe")
                                           : _("Mots qui tombent : {words}")
                                                 .replace(QStringLiteral("{words}"), falling.join(QStringLiteral(", ")));
    if (canvas_->accessibleDescription() != text)
        canvas_->setAccessibleDescription(text);
}

void CascadeGame::game_loop_()
{
    if (!state_->running())
        return;
    // The words and particles are drawn afresh at each tick; the ground has its own tag and stays.
    canvas_->delete_tag(QStringLiteral("word"));
    canvas_->delete_tag(QStringLiteral("particle"));
    const CascadeState::TickResult r = state_->tick([this](const FallingWord& w, bool is_target) {
        if (w.exploding) {
            effects_->draw_explosion(w);
            return;
        }
        // A word that fails to draw is reported and skipped, so the tick still finishes and the
        // loop is armed again.
        try {
            scenery_->draw_word(w, is_target);
        } catch (const std::exception& e) {
            std::printf("[cascade] _draw_word error: %s\n", e.what());
            std::fflush(stdout);
        }
    });
    describe_words_();
    // Handled before the end of the game, so the last miss still flashes the ground and reaches
    // the score bar.
    if (r.missed)
        word_missed_(r.missed);
    if (r.game_over) {
        cancel_timers_();
        // The 200 ms ground flash has time to end before the panel covers it. This is a real timer
        // even with manual time, so advance() does not bring up the panel.
        QTimer::singleShot(300, this, [this] { show_game_over_(false); });
        return;
    }
    arm_loop_(TICK);
}

void CascadeGame::schedule_spawn_()
{
    if (!state_->running())
        return;
    if (state_->wants_word()) {
        const int size = app_.settings().exercise_font_size();
        // Canvas size and font are read at each spawn, so a resize or a new font setting counts
        // from the next word.
        state_->spawn_word(canvas_->width(), canvas_->height(), app_.current_font(), size);
    }
    // Armed even if no word was wanted, otherwise spawning would stop for good. The interval is
    // asked for anew each round.
    arm_spawn_(state_->spawn_interval());
}

void CascadeGame::on_key_(const QString& character, const QString& key_name)
{
    // The key that ends a pause only resumes the game.
    if (state_->paused()) {
        resume_();
        return;
    }
    const CascadeState::KeyResult r = state_->on_key(character, key_name);
    if (r.outcome == CascadeState::KeyOutcome::Ignored)
        return;
    if (r.outcome == CascadeState::KeyOutcome::Wrong) {
        flash_input_(true);
        QTimer::singleShot(150, this, [this] { flash_input_(false); });
    }
    // Non-zero is the level just left, and zero means no change; flash_level_ takes the new level
    // from the state.
    if (r.level_left)
        flash_level_(r.level_left);
    update_hud_();
}

void CascadeGame::flash_input_(bool wrong)
{
    QPalette pal = input_->palette();
    // CascadeInput fills itself with the Base colour, so changing the palette is enough to
    // recolour the field.
    pal.setColor(QPalette::Base, wrong ? app_.colors()["error"] : app_.colors()["surface2"]);
    pal.setColor(QPalette::Text, app_.colors()["text"]);
    input_->setPalette(pal);
}

void CascadeGame::word_missed_(int count)
{
    for (int i = 0; i < count; ++i) {
        // One flash per missed word. Its id is captured by value, so each timer removes its own
        // rectangle.
        const ItemId flash = scenery_->flash_ground();
        QTimer::singleShot(200, this, [this, flash] { canvas_->delete_item(flash); });
    }
    update_hud_();
}

void CascadeGame::update_hud_()
{
    const CascadeState& s = *state_;
    // operator[] adds a null label for an unknown key, so the keys used here must match those
    // created in build_ui_.
    hud_[QStringLiteral("score")]->setText(QString::number(s.score()));
    hud_[QStringLiteral("lives")]->setText(lives_text(s.lives()));
    hud_[QStringLiteral("level")]->setText(level_label(s.level()));
    hud_[QStringLiteral("caught")]->setText(QString::number(s.words_caught()));
    QLabel* missed = hud_[QStringLiteral("missed")];
    missed->setText(QString::number(s.words_missed()));
    // Set both ways, because the cell has to lose its error colour when a new game starts at zero.
    set_text_colour(missed, s.words_missed() > 0 ? app_.colors()["error"] : app_.colors()["accent"]);
    if (s.total_chars() > 0)
        hud_[QStringLiteral("accuracy")]->setText(format_no_decimal(s.accuracy()) + QLatin1Char('%'));
}

void CascadeGame::show_game_over_(bool aborted)
{
    if (panel_)
        panel_->deleteLater();
    std::optional<GameOverPanel::Figures> figures;
    // A stopped game passes no figures to the panel; one that ran to its end shows its results.
    if (!aborted)
        figures = GameOverPanel::Figures{state_->score(), state_->words_caught(), state_->words_missed(),
                                         state_->accuracy(), state_->elapsed()};
    panel_ = new GameOverPanel(this, app_, state_->lives() <= 0, figures);
    connect(panel_, &GameOverPanel::replay, this, &CascadeGame::reset_splash_);
    connect(panel_, &GameOverPanel::home, this, [this] { app_.show_page(QStringLiteral("home")); });
    panel_->setGeometry(rect());
    panel_->show();
    panel_->raise();
    // Emitted last, when the panel is in place, so a listener can already read game_over_panel().
    // Stopping with lives left reports false.
    emit game_ended(state_->lives() <= 0);
}

void CascadeGame::reset_splash_()
{
    if (panel_) {
        panel_->hide();
        // This runs from the panel's own replay signal, so the panel must outlive the call:
        // deleteLater waits for the event loop. Clearing the pointer keeps resizeEvent away from
        // it.
        panel_->deleteLater();
        panel_ = nullptr;
    }
    // Takes the ground away too; start_ draws it again.
    canvas_->delete_all();
    state_->clear_words();
    pause_lbl_->hide();
    cancel_timers_();
    splash_->setGeometry(rect());
    splash_->show();
    splash_->raise();
    flash_input_(false);
}

void CascadeGame::flash_level_(int old_level)
{
    // The callback looks up state_ when it is called, so it answers for the current game even
    // after new_state_ has replaced the state.
    new LevelBanner(this, app_, old_level, state_->level(), [this] { return state_->running(); });
}

// ------------------------------------------------------------ full screen

void CascadeGame::toggle_fullscreen_()
{
    app_.toggle_fullscreen_practice();
    refresh_fullscreen_button_();
}

void CascadeGame::fullscreen_changed()
{
    refresh_fullscreen_button_();
}

void CascadeGame::refresh_fullscreen_button_()
{
    // The look follows the app's own full-screen state, not a flag kept here, so calling this
    // again at any time is harmless.
    if (app_.fullscreen())
        fs_btn_->config(
            {{"text", QStringLiteral("✕")}, {"bg", app_.colors().hex("accent")}, {"fg", app_.colors().hex("on_accent")}});
    else
        fs_btn_->config(
            {{"text", QStringLiteral("⛶")}, {"bg", app_.colors().hex("surface2")}, {"fg", app_.colors().hex("text")}});
}

}  // namespace clavora
