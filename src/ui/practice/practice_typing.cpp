#include "ui/practice/practice_typing.h"

#include "core/practice/exercise.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/exercise_text_view.h"
#include "ui/practice/key_sound.h"
#include "ui/practice/keyboard_area.h"
#include "ui/practice/metric_bar.h"
#include "ui/practice/practice_text_area.h"
#include "ui/widgets/input_entry.h"

#include <QTimer>

#include <cmath>

namespace clavora {

PracticeTyping::PracticeTyping(QObject* parent, Exercise& exercise, Parts parts, SettingsOf settings)
    : QObject(parent), exercise_(exercise), parts_(parts), settings_(std::move(settings))
{
    clock_timer_ = new QTimer(this);
    sound_ = new KeySound(this);
    clock_timer_->setSingleShot(true);
    connect(clock_timer_, &QTimer::timeout, this, &PracticeTyping::clock_tick_);
    limit_timer_ = new QTimer(this);
    limit_timer_->setSingleShot(true);
    limit_timer_->setTimerType(Qt::PreciseTimer);
    connect(limit_timer_, &QTimer::timeout, this, &PracticeTyping::end_if_time_up_);
    connect(parts_.input, &InputEntry::key_typed, this, [this](const QString& character, const QString& key_name) {
        after_key_(exercise_.on_key(character, key_name));
    });
    connect(parts_.input, &InputEntry::backspace_pressed, this, &PracticeTyping::on_backspace_);
    // Tab is typed while the exercise runs (or when its text holds a tab);
    // before the first key and after the end it moves to the page's controls.
    parts_.input->set_keeps_tab([this] {
        return (exercise_.current_pos() > 0 && !exercise_.finished())
               || exercise_.text().find(U'\t') != std::u32string::npos;
    });
    connect(parts_.keyboard, &KeyboardArea::key_clicked, this, [this](const QString& ch) {
        after_key_(exercise_.on_vkb_click(ch));
        parts_.input->setFocus();
    });
    connect(parts_.view, &ExerciseTextView::redrawn, this, &PracticeTyping::outline_next_key_);
}

void PracticeTyping::outline_next_key_()
{
    const std::size_t cursor = exercise_.current_pos();
    QString next;
    if (cursor < exercise_.length() && settings_().highlight_next_key())
        next = QString::fromUcs4(&exercise_.text()[cursor], 1);
    parts_.keyboard->keyboard()->highlight_next(next);
    if (parts_.text_area)
        parts_.text_area->show_fingers_for(parts_.keyboard->keyboard()->layout_name(),
                                           next.isEmpty() ? U'\0' : exercise_.text()[cursor]);
}

void PracticeTyping::after_key_(const KeyOutcome& outcome)
{
    if (outcome.kind == KeyOutcome::Kind::CapsToggle) {
        parts_.keyboard->keyboard()->toggle_caps_from_key();
        return;
    }
    if (outcome.kind == KeyOutcome::Kind::Refused) {
        // Held back by the error policy: shown as wrong, the text stays as it is.
        if (outcome.started)
            start_clock_();
        parts_.keyboard->flash(outcome.typed_text, outcome.flash_key, false);
        parts_.input->clear();
        // The awaited character turns to the error colour.
        parts_.view->changed_from(exercise_.current_pos());
        if (const std::optional<KeySoundKind> sound = key_sound_for(settings_().key_sound(), false))
            sound_->play(*sound);
        if (outcome.counted) {
            // The errors and the accuracy at once, even on the very first
            // key; the speeds wait for their first tenth of a second.
            ExerciseMetrics m = exercise_.metrics();
            if (!exercise_.metrics_update())
                m.cpm = m.raw_cpm = m.wpm = 0;
            parts_.metrics->show(m);
        }
        return;
    }
    if (!outcome.accepted()) {
        if (outcome.finished)  // a key after the time limit
            end_();
        return;
    }

    if (outcome.started)
        start_clock_();
    parts_.keyboard->flash(outcome.typed_text, outcome.flash_key, outcome.correct);

    parts_.input->clear();
    if (outcome.new_lap)
        parts_.view->redraw();  // the text again from its start
    else
        parts_.view->changed_from(exercise_.current_pos() - 1);
    // After the redraw is asked for: the sound waits for the paint.
    if (const std::optional<KeySoundKind> sound = key_sound_for(settings_().key_sound(), outcome.correct))
        sound_->play(*sound);
    if (const std::optional<ExerciseMetrics> m = exercise_.metrics_update())
        parts_.metrics->show(*m);
    if (outcome.finished)
        end_();
}

void PracticeTyping::start_clock_()
{
    clock_timer_->start(500);
    if (const std::optional<double> left = exercise_.time_left())
        limit_timer_->start(int(std::ceil(*left * 1000.0)));
    emit started();
}

void PracticeTyping::end_if_time_up_()
{
    if (exercise_.check_time_limit())
        end_();
}

void PracticeTyping::end_()
{
    clock_timer_->stop();
    limit_timer_->stop();
    if (const std::optional<ExerciseMetrics> m = exercise_.metrics_update())
        parts_.metrics->show(*m);
    if (exercise_.timed())
        parts_.metrics->show_time(format_clock(0));  // no time left
    emit finished();
}

void PracticeTyping::on_backspace_()
{
    if (!exercise_.on_backspace())
        return;
    parts_.view->changed_from(exercise_.current_pos());
    if (const std::optional<ExerciseMetrics> m = exercise_.metrics_update())
        parts_.metrics->show(*m);
}

void PracticeTyping::clock_tick_()
{
    // A tick that finds the exercise stopped (finished, or a new text) ends the chain.
    if (exercise_.check_time_limit()) {
        end_();
        return;
    }
    if (const std::optional<QString> t = exercise_.clock_text()) {
        parts_.metrics->show_time(*t);
        clock_timer_->start(500);
    }
}

}  // namespace clavora
