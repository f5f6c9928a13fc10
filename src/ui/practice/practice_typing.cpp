#include "ui/practice/practice_typing.h"

#include "core/practice/exercise.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/exercise_text_view.h"
#include "ui/practice/key_sound.h"
#include "ui/practice/keyboard_area.h"
#include "ui/practice/metric_bar.h"
#include "ui/widgets/input_entry.h"

#include <QTimer>

namespace clavora {

PracticeTyping::PracticeTyping(QObject* parent, Exercise& exercise, Parts parts, SettingsOf settings)
    : QObject(parent), exercise_(exercise), parts_(parts), settings_(std::move(settings))
{
    clock_timer_ = new QTimer(this);
    sound_ = new KeySound(this);
    clock_timer_->setSingleShot(true);
    connect(clock_timer_, &QTimer::timeout, this, &PracticeTyping::clock_tick_);
    connect(parts_.input, &InputEntry::key_typed, this, [this](const QString& character, const QString& key_name) {
        after_key_(exercise_.on_key(character, key_name));
    });
    connect(parts_.input, &InputEntry::backspace_pressed, this, &PracticeTyping::on_backspace_);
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
}

void PracticeTyping::after_key_(const KeyOutcome& outcome)
{
    if (outcome.kind == KeyOutcome::Kind::CapsToggle) {
        parts_.keyboard->keyboard()->toggle_caps_from_key();
        return;
    }
    if (!outcome.accepted())
        return;

    if (outcome.started) {
        clock_timer_->start(500);
        emit started();
    }
    parts_.keyboard->flash(outcome.typed_text, outcome.flash_key, outcome.correct);

    parts_.input->clear();
    parts_.view->changed_from(exercise_.current_pos() - 1);
    // After the redraw is asked for: the sound waits for the paint.
    if (const std::optional<KeySoundKind> sound = key_sound_for(settings_().key_sound(), outcome.correct))
        sound_->play(*sound);
    if (const std::optional<ExerciseMetrics> m = exercise_.metrics_update())
        parts_.metrics->show(*m);
    if (outcome.finished) {
        clock_timer_->stop();
        emit finished();
    }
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
    if (const std::optional<QString> t = exercise_.clock_text()) {
        parts_.metrics->show_time(*t);
        clock_timer_->start(500);
    }
}

}  // namespace clavora
