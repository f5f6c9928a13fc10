// The practice page's typing half: keys from the input field and the on-screen
// keyboard go to the Exercise; what each key produced is shown here (flash,
// metrics, clock, redraw), and the finish stores the session and shows the result.

#include "ui/practice/practice_frame.h"

#include "core/config.h"
#include "core/database.h"
#include "core/practice/exercise.h"
#include "core/i18n.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/input_entry.h"
#include "ui/practice/metric_bar.h"
#include "ui/keyboard/virtual_keyboard.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <iostream>
#include <string_view>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace clavora {

void PracticeFrame::on_key_(const QString& character, const QString& key_name)
{
    after_key_(exercise_->on_key(character, key_name));
}

void PracticeFrame::on_vkb_click_(const QString& ch)
{
    after_key_(exercise_->on_vkb_click(ch));
    input_entry_->setFocus();
}

void PracticeFrame::after_key_(const KeyOutcome& outcome)
{
    if (outcome.kind == KeyOutcome::Kind::CapsToggle) {
        vkb_->toggle_caps_from_key();
        return;
    }
    if (!outcome.accepted())
        return;

    if (outcome.started) {
        start_clock_();
        status_lbl_->hide();
    }
    play_sound_(outcome.correct);
    flash_key_(outcome.typed_text, outcome.flash_key, outcome.correct);

    dirty_from_ = std::min(dirty_from_, exercise_->current_pos() - 1);
    input_entry_->clear();
    schedule_render_();
    update_metrics_();
    if (outcome.finished)
        finish_();
}

void PracticeFrame::on_backspace_()
{
    if (!exercise_->on_backspace())
        return;
    dirty_from_ = std::min(dirty_from_, exercise_->current_pos());
    schedule_render_();
    update_metrics_();
}

void PracticeFrame::flash_key_(const QString& typed, const QString& flash_key, bool correct)
{
    vkb_->highlight(typed, correct ? QStringLiteral("correct") : QStringLiteral("wrong"));
    // One pending return to normal per key: a key pressed again within 200 ms
    // returns to normal 200 ms after its last press.
    QTimer*& timer = key_flash_timers_[flash_key];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this,
                [this, flash_key] { vkb_->highlight(flash_key, QStringLiteral("normal")); });
    }
    timer->start(200);
}

void PracticeFrame::reset_metrics_()
{
    metrics_bar_->reset();
}

void PracticeFrame::update_metrics_()
{
    if (const std::optional<ExerciseMetrics> m = exercise_->metrics_update())
        metrics_bar_->show(*m);
}

void PracticeFrame::start_clock_()
{
    clock_timer_->start(500);
}

void PracticeFrame::clock_tick_()
{
    // A tick that finds the exercise stopped (finished, or a new text) ends the chain.
    if (const std::optional<QString> t = exercise_->clock_text()) {
        metrics_bar_->show_time(*t);
        clock_timer_->start(500);
    }
}

void PracticeFrame::finish_()
{
    clock_timer_->stop();
    const ExerciseResult result = *exercise_->result();
    const QString store_error = result.store ? store_session_() : QString();
    show_result_(result.cpm, result.wpm, result.accuracy, result.elapsed);
    vkb_->reset_all();
    if (!store_error.isEmpty()) {
        // The result stays on screen; the learner is told it was not kept.
        show_message_(
            _("Séance non enregistrée"),
            _("La séance n'a pas pu être enregistrée : {error}").replace(QStringLiteral("{error}"), store_error));
    }
    // Asked once the save's outcome is known (and its box closed), so the
    // overlay never opens over that box.
    if (result.congratulate() && app_.settings().show_congrats())
        congrats_timer_->start(400);
    emit attempt_finished();
}

QString PracticeFrame::store_session_()
{
    const QString layout = app_.settings().keyboard_layout();
    const std::optional<SessionValues> values = exercise_->session_values(layout);
    if (!values)
        return {};
    try {
        app_.db->save_session(*values, exercise_->key_stats());
    } catch (const std::exception& e) {
        std::cout << "[session] " << e.what() << std::endl;
        return QString::fromUtf8(e.what());
    }
    return {};
}

void PracticeFrame::play_sound_(bool correct)
{
    const bool on = app_.settings().key_sound();
    const std::optional<KeyBeep> beep = key_beep_for(on, correct, current_sound_platform());
    if (!beep)
        return;
#ifdef Q_OS_WIN
    // Synchronous, as the system beep is; a failing beep is ignored.
    ::Beep(DWORD(beep->frequency), DWORD(beep->duration_ms));
#endif
}

}  // namespace clavora
