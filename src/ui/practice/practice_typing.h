#pragma once
// The typing half of the practice page: the keys of the input field and the
// clicks on the on-screen keyboard go to the Exercise, and what each key
// produced is shown at once: the key's flash and sound, the metric bar, the
// clock (every half second from the first key), the redraw of the text.
// After each redraw the key to press next is outlined on the keyboard. The
// first key and the finish are announced; the page does the rest.
//
// A timed attempt ends at its limit: a single-shot timer set for the time left
// when it starts, and a check of the exercise's clock at each clock tick and
// each key (the clock may be a test's, which the timer knows nothing of).

#include "core/settings.h"

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace clavora {

class Exercise;
class ExerciseTextView;
class InputEntry;
class KeySound;
class KeyboardArea;
class MetricBar;
class PracticeTextArea;
struct KeyOutcome;

class PracticeTyping : public QObject {
    Q_OBJECT
public:
    struct Parts {
        InputEntry* input = nullptr;
        KeyboardArea* keyboard = nullptr;
        ExerciseTextView* view = nullptr;
        MetricBar* metrics = nullptr;
        PracticeTextArea* text_area = nullptr;  // its finger line follows the next key
    };
    // The learner's settings (the key sound, the next key's outline), read at each key.
    using SettingsOf = std::function<Settings()>;

    PracticeTyping(QObject* parent, Exercise& exercise, Parts parts, SettingsOf settings);

signals:
    // The first key of the text (the clock starts).
    void started();
    // The last key of the text, or the time limit of a timed attempt (the clock stops).
    void finished();

private:
    void after_key_(const KeyOutcome& outcome);
    void on_backspace_();
    void clock_tick_();
    void start_clock_();
    void end_if_time_up_();
    void end_();
    void outline_next_key_();

    Exercise& exercise_;
    Parts parts_;
    SettingsOf settings_;
    QTimer* clock_timer_ = nullptr;
    QTimer* limit_timer_ = nullptr;  // the time left of a timed attempt
    KeySound* sound_ = nullptr;
};

}  // namespace clavora
