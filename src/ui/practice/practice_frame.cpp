// The practice page: builds its parts, routes the keys to the Exercise and
// tells the parts what each key, finish and toolbar click changed.

#include "ui/practice/practice_frame.h"

#include "core/settings.h"
#include "core/i18n.h"
#include "core/practice/exercise.h"
#include "ui/animation/animation_catalogue.h"
#include "ui/ask/ask.h"
#include "ui/practice/attempt_rules.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/keyboard_area.h"
#include "ui/practice/metric_bar.h"
#include "ui/practice/practice_room.h"
#include "ui/practice/practice_text_area.h"
#include "ui/practice/practice_typing.h"
#include "ui/practice/result_panel.h"
#include "ui/practice/stats_toggle_bar.h"
#include "ui/shell/clavora_app.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace clavora {
namespace {

// The text of the free page before anything is pasted (not translated).
const char* const DEFAULT_TEXT =
    "La pratique régulière est la clé du progrès. Tapez ce texte pour commencer, ou collez "
    "votre propre contenu avec le bouton ci-dessous. Essayez de taper sans regarder le "
    "clavier !";
}  // namespace

PracticeFrame::PracticeFrame(QWidget* parent, ClavoraApp& app, const QString& mode, const Lesson* lesson)
    : Page(parent, app), mode_(mode), clock_(steady_seconds)
{
    // The exercise reads the page's clock, so that tests can replace it later.
    exercise_ = std::make_unique<Exercise>([this] { return clock_(); });
    recorder_ = new AttemptRecorder(this, app_);
    connect(recorder_, &AttemptRecorder::congratulation_due, this, &PracticeFrame::animation_requested);
    // The congratulation opens over the whole main window.
    connect(this, &PracticeFrame::animation_requested, this,
            [this](const QString& name, const QString& dir) { launch_animation(this, app_, name, dir); });

    load_exercise_colors_();
    build_ui_();
    metrics_bar_->reset();
    if (mode_ == u"lesson")
        text_area_->set_title(_("Choisissez une leçon dans la liste"));

    if (lesson)
        load_lesson(*lesson);
    else if (mode_ == u"free")
        QTimer::singleShot(200, this, [this] {
            // A text set meanwhile (pasted, or a lesson) is not replaced.
            if (!text_set_)
                load_default_text_();
        });
    else
        view_->redraw();
}

PracticeFrame::~PracticeFrame() = default;

void PracticeFrame::build_ui_()
{
    setStyleSheet(QString());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, app_.colors()["bg"]);
    setPalette(pal);
    page_layout_ = new QVBoxLayout(this);
    page_layout_->setContentsMargins(0, 0, 0, 0);
    page_layout_->setSpacing(0);

    stats_toggle_bar_ = new StatsToggleBar(this, app_.colors(), app_.current_font());
    page_layout_->addWidget(stats_toggle_bar_);
    metrics_bar_ = new MetricBar(this, app_.colors(), app_.current_font());
    page_layout_->addWidget(metrics_bar_);

    text_area_ = new PracticeTextArea(this, app_.colors(), app_.current_font(), *exercise_,
                                      [this] { return app_.settings().font_family(); });
    view_ = text_area_->view();
    view_->set_look(exercise_colours_, font_size_, app_.settings().show_spaces());
    input_entry_ = text_area_->input_entry();
    page_layout_->addWidget(text_area_, 1);
    toolbar_ = new PracticeToolbar(this, app_.colors(), app_.current_font(), mode_ == u"free", font_size_);
    page_layout_->addWidget(toolbar_);
    result_ = new ResultPanel(this, app_.colors());  // shown at the finish
    page_layout_->addWidget(result_);
    // The keyboard area keeps the bottom edge.
    const bool show_vkb = app_.settings().show_vkb();
    keyboard_area_ = new KeyboardArea(
        this, app_, app_.colors().hex("bg"),
        [&](QWidget* parent) { return toolbar_->create_options(parent, show_vkb, app_.settings().show_spaces()); },
        show_vkb);
    vkb_ = keyboard_area_->keyboard();
    toolbar_->check(toolbar_->finger_colors_check(), app_.settings().finger_colors());
    vkb_->set_finger_colors(app_.settings().finger_colors());
    page_layout_->addWidget(keyboard_area_);
    room_ = std::make_unique<PracticeRoom>(PracticeRoom::Parts{this, page_layout_, stats_toggle_bar_, metrics_bar_,
                                                               text_area_, keyboard_area_, vkb_, toolbar_, result_});
    connect_parts_();
}

void PracticeFrame::connect_parts_()
{
    auto* typing = new PracticeTyping(this, *exercise_,
                                      {input_entry_, keyboard_area_, view_, metrics_bar_, text_area_},
                                      [this] { return app_.settings(); });
    connect(typing, &PracticeTyping::started, text_area_, &PracticeTextArea::hide_start_hint);
    connect(typing, &PracticeTyping::finished, this, &PracticeFrame::finish_);
    connect(stats_toggle_bar_, &StatsToggleBar::clicked, this, &PracticeFrame::toggle_stats);
    rules_ = new AttemptRules(this, *exercise_, toolbar_, [this] { return app_.settings(); });
    connect(rules_, &AttemptRules::applied, this,
            [this] { metrics_bar_->show_time(format_clock(exercise_->time_limit())); });

    connect(toolbar_, &PracticeToolbar::restart_requested, this, &PracticeFrame::restart);
    connect(toolbar_, &PracticeToolbar::text_pasted, this, [this](const QString& text) {
        recorder_->end_drill();
        text_area_->set_title(_("Texte collé"));
        set_text(text);
    });
    connect(toolbar_, &PracticeToolbar::paste_refused, this, &PracticeFrame::show_message_);
    connect(toolbar_, &PracticeToolbar::fullscreen_requested, this, [this] {
        app_.toggle_fullscreen_practice();
        toolbar_->set_fullscreen(app_.fullscreen());
    });
    connect(toolbar_, &PracticeToolbar::cascade_requested, this, [this] { app_.open_cascade(lesson_.get()); });
    connect(toolbar_, &PracticeToolbar::font_smaller_requested, this,
            [this] { set_font_size_(std::max(font_size_ - 2, EXERCISE_SIZE_MIN)); });
    connect(toolbar_, &PracticeToolbar::font_larger_requested, this,
            [this] { set_font_size_(std::min(font_size_ + 2, EXERCISE_SIZE_MAX)); });
    connect(toolbar_, &PracticeToolbar::keyboard_toggled, this, &PracticeFrame::set_vkb_visible);
    connect(toolbar_, &PracticeToolbar::spaces_toggled, this, &PracticeFrame::set_show_spaces);
    connect(toolbar_, &PracticeToolbar::finger_colors_toggled, this, [this](bool on) {
        app_.settings().set_finger_colors(on);
        vkb_->set_finger_colors(on);
    });

    connect(result_, &ResultPanel::restart_requested, this, &PracticeFrame::restart);
    connect(result_, &ResultPanel::stats_requested, this, [this] { app_.show_page(QStringLiteral("stats")); });
    connect(result_, &ResultPanel::lessons_requested, this, [this] { app_.show_page(QStringLiteral("lessons")); });
    connect(result_, &ResultPanel::next_lesson_requested, this, [this] {
        if (offered_next_) {
            const Lesson next = *offered_next_;
            load_lesson(next);
        }
    });
}

// ---------------------------------------------------------------------------
// Appearance

void PracticeFrame::load_exercise_colors_()
{
    // The toolbar keeps the size within 10..40; a size from a hand-edited file
    // or typed into the appearance dialog is brought back there (0 would give
    // lines of no height and nothing drawn).
    font_size_ = std::clamp(app_.settings().exercise_font_size(), EXERCISE_SIZE_MIN, EXERCISE_SIZE_MAX);

    // Cursor colours of older versions were hard to tell from the text: use the
    // new one (kept for this run even when the file cannot be written).
    const QString stored_cursor = app_.settings().exercise_cursor().toLower();
    const Palette& colors = app_.colors();
    if (stored_cursor == colors.hex("former_cursor_red") || stored_cursor == colors.hex("former_cursor_green"))
        app_.settings().set_exercise_cursor(colors.hex("accent2"));

    const Settings s = app_.settings();
    exercise_colours_ = {QColor(s.exercise_bg()),      QColor(s.exercise_text()),  QColor(s.exercise_cursor()),
                         QColor(s.exercise_correct()), QColor(s.exercise_wrong()), QColor(s.exercise_pending())};
}

void PracticeFrame::apply_exercise_config()
{
    load_exercise_colors_();
    view_->set_look(exercise_colours_, font_size_, view_->show_spaces());
    toolbar_->set_font_size(font_size_);
    view_->redraw();
}

void PracticeFrame::set_font_size_(int size)
{
    // Saved first; the size applies either way (a failed save is reported).
    app_.settings().set_exercise_font_size(size);
    font_size_ = size;
    toolbar_->set_font_size(size);
    view_->set_font_size(size);
    view_->redraw();
}

void PracticeFrame::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    fullscreen_changed();  // another page may have switched full screen meanwhile
    rules_->sync();        // or chosen other rules
}

void PracticeFrame::fullscreen_changed()
{
    toolbar_->set_fullscreen(app_.fullscreen());
}

void PracticeFrame::hideEvent(QHideEvent* event)
{
    Page::hideEvent(event);
    // The congratulation belongs to this page: another page does not get it.
    recorder_->cancel_congratulation();
}

QSize PracticeFrame::minimumSizeHint() const
{
    return room_->minimum_size();
}

void PracticeFrame::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    fit_to_room_();
}

void PracticeFrame::fit_to_room_()
{
    if (room_)
        room_->fit(stats_visible_, toolbar_->keyboard_check()->isChecked());
}

// ---------------------------------------------------------------------------
// Operations

void PracticeFrame::load_lesson(const Lesson& lesson)
{
    recorder_->end_drill();
    lesson_ = std::make_unique<Lesson>(lesson);
    exercise_->set_lesson(lesson.name, lesson.filename);
    text_area_->set_title(lesson.name);
    set_text(lesson.text);
    emit lesson_loaded(lesson.filename);
}

void PracticeFrame::set_text(const QString& text)
{
    text_set_ = true;
    recorder_->cancel_congratulation();  // a restart or a new text within its delay
    rules_->apply();
    exercise_->set_text(text);
    view_->text_changed();
    metrics_bar_->reset();
    metrics_bar_->show_time(format_clock(exercise_->time_limit()));  // the time left of a timed attempt
    view_->redraw();
    input_entry_->clear();
    input_entry_->setFocus();
    result_->hide();
    fit_to_room_();
    text_area_->show_start_hint();  // until the first key
    QTimer::singleShot(50, this, [this] { input_entry_->setFocus(); });
}

void PracticeFrame::restart()
{
    set_text(lesson_ ? lesson_->text : QString::fromStdU32String(exercise_->text()));
}

void PracticeFrame::update_layout(const QString& layout_name)
{
    vkb_->update_layout(layout_name);
    // The rebuilt keyboard has lost its outline: outline the next key again.
    view_->redraw();
}

void PracticeFrame::start_drill(const QString& text, DrillFocus focus)
{
    recorder_->start_drill(std::move(focus));
    text_area_->set_title(QStringLiteral("🎯  ") + _("Exercice ciblé : vos touches faibles"));
    set_text(text);
}

void PracticeFrame::load_default_text_()
{
    recorder_->end_drill();
    text_area_->set_title(_("Pratique libre"));
    set_text(QString::fromUtf8(DEFAULT_TEXT));
}

void PracticeFrame::set_clock(Clock clock)
{
    clock_ = clock ? std::move(clock) : Clock(steady_seconds);
}

void PracticeFrame::toggle_stats()
{
    stats_visible_ = !stats_visible_;
    metrics_bar_->setVisible(stats_visible_);
    fit_to_room_();
    stats_toggle_bar_->set_open(stats_visible_);
}

void PracticeFrame::set_vkb_visible(bool visible)
{
    if (toolbar_->check(toolbar_->keyboard_check(), visible))
        return;  // comes back here through keyboard_toggled()
    app_.settings().set_show_vkb(visible);
    keyboard_area_->set_keyboard_shown(visible);
    fit_to_room_();
}

void PracticeFrame::set_show_spaces(bool visible)
{
    if (toolbar_->check(toolbar_->spaces_check(), visible))
        return;  // comes back here through spaces_toggled()
    app_.settings().set_show_spaces(visible);
    view_->set_show_spaces(visible);
    view_->redraw();
}

void PracticeFrame::show_message_(const QString& title, const QString& text)
{
    ask::information(this, title, text);  // shown as plain text: reasons may hold the learner's paths and names
}

void PracticeFrame::finish_()
{
    const ExerciseResult result = *exercise_->result();
    const QString store_error = result.store ? recorder_->store(*exercise_) : QString();
    offered_next_.reset();
    if (lesson_ && next_lesson_)
        offered_next_ = next_lesson_(lesson_->filename);
    result_->show_result(*exercise_, recorder_->drill(), {lesson_ != nullptr, offered_next_.has_value()},
                         app_.current_font());
    fit_to_room_();
    vkb_->reset_all();
    if (!store_error.isEmpty()) {
        // The result stays on screen; the learner is told it was not kept.
        show_message_(
            _("Séance non enregistrée"),
            _("La séance n'a pas pu être enregistrée : {error}").replace(QStringLiteral("{error}"), store_error));
    }
    // Asked once the save's outcome is known (and its box closed), so the
    // overlay never opens over that box.
    recorder_->finished(result);
    emit attempt_finished();
}

}  // namespace clavora
