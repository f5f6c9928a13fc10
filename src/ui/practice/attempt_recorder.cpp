/*
 * Finished sessions pass through a queue on their way to the database: store() appends one and
 * saves it at once only when nothing waits ahead of it. A busy database leaves the session at the
 * front and starts a single-shot timer, whose timeout works through the queue from that end. The
 * congratulation has a single-shot timer of its own, so stopping it is enough to cancel.
 */
#include "ui/practice/attempt_recorder.h"

#include "core/progress_store.h"
#include "core/sql_errors.h"
#include "core/practice/exercise.h"
#include "ui/shell/clavora_app.h"

#include <QTimer>

#include <exception>
#include <iostream>

namespace clavora {

AttemptRecorder::AttemptRecorder(QObject* parent, ClavoraApp& app) : QObject(parent), app_(app)
{
    congrats_timer_ = new QTimer(this);
    congrats_timer_->setSingleShot(true);
    congrats_timer_->setInterval(DEFAULT_CONGRATULATION_DELAY_MS);
    // Both settings are read when the timer fires, so a change made during the delay still counts.
    connect(congrats_timer_, &QTimer::timeout, this,
            [this] { emit congratulation_due(app_.settings().congrats_anim(), app_.settings().custom_anim_dir()); });
    retry_timer_ = new QTimer(this);
    retry_timer_->setSingleShot(true);
    retry_timer_->setInterval(STORE_RETRY_MS);
    connect(retry_timer_, &QTimer::timeout, this, &AttemptRecorder::store_waiting_);
}

AttemptRecorder::~AttemptRecorder()
{
    // The timers are child objects, deleted only after this body, so store_waiting_() can still
    // use them; app_ must be alive too.
    if (!waiting_.empty())
        store_waiting_();
}

QString AttemptRecorder::store(const Exercise& exercise)
{
    const QString layout = app_.settings().keyboard_layout();
    const std::optional<SessionValues> values = exercise.session_values(layout);
    if (!values)
        return {};
    waiting_.push_back({*values, exercise.key_stats()});
    // An earlier session still waiting keeps its place: this one goes after it.
    if (waiting_.size() > 1)
        return {};
    try {
        app_.db().save_session(waiting_.front().values, waiting_.front().keys);
        waiting_.pop_front();
    } catch (const DatabaseBusy& e) {
        std::cout << "[session] " << e.what() << " (stored once the file is free)" << std::endl;
        retry_timer_->start();
    } catch (const std::exception& e) {
        // Dropped, because a session left at the front would make every later store() return
        // early.
        waiting_.pop_front();
        std::cout << "[session] " << e.what() << std::endl;
        return QString::fromUtf8(e.what());
    }
    return {};
}

void AttemptRecorder::store_waiting_()
{
    while (!waiting_.empty()) {
        try {
            app_.db().save_session(waiting_.front().values, waiting_.front().keys);
        } catch (const DatabaseBusy&) {
            // The busy session stays in front: with three waiting and the second one busy, the
            // first is gone and two remain for the next timeout.
            retry_timer_->start();
            return;
        } catch (const std::exception& e) {
            // Not a busy file: this session cannot be stored, the next ones may.
            std::cout << "[session] " << e.what() << std::endl;
        }
        waiting_.pop_front();
    }
}

void AttemptRecorder::finished(const ExerciseResult& result)
{
    if (result.congratulate() && app_.settings().show_congrats())
        congrats_timer_->start();
}

void AttemptRecorder::cancel_congratulation()
{
    congrats_timer_->stop();
}

bool AttemptRecorder::congratulation_pending() const
{
    return congrats_timer_->isActive();
}

void AttemptRecorder::set_congratulation_delay(int ms)
{
    congrats_timer_->setInterval(ms);
}

int AttemptRecorder::congratulation_delay() const
{
    return congrats_timer_->interval();
}

void AttemptRecorder::start_drill(DrillFocus focus)
{
    drill_ = std::move(focus);
}

void AttemptRecorder::end_drill()
{
    // A pointer obtained from drill() must not be used after this.
    drill_.reset();
}

}  // namespace clavora
