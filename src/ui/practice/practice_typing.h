#pragma once
// The typing half of the practice page: the keys of the input field and the
// clicks on the on-screen keyboard go to the Exercise, and what each key
// produced is shown at once: the key's flash and sound, the metric bar, the
// clock (every half second from the first key), the redraw of the text.
// After each redraw the key to press next is outlined on the keyboard. The
// first key and the finish are announced; the page does the rest.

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
struct KeyOutcome;

class PracticeTyping : public QObject {
    Q_OBJECT
public:
    struct Parts {
        InputEntry* input = nullptr;
        KeyboardArea* keyboard = nullptr;
        ExerciseTextView* view = nullptr;
        MetricBar* metrics = nullptr;
    };
    // The learner's settings (the key sound, the next key's outline), read at each key.
    using SettingsOf = std::function<Settings()>;

    PracticeTyping(QObject* parent, Exercise& exercise, Parts parts, SettingsOf settings);

signals:
    // The first key of the text (the clock starts).
    void started();
    // The last key of the text (the clock stops).
    void finished();

private:
    void after_key_(const KeyOutcome& outcome);
    void on_backspace_();
    void clock_tick_();
    void outline_next_key_();

    Exercise& exercise_;
    Parts parts_;
    SettingsOf settings_;
    QTimer* clock_timer_ = nullptr;
    KeySound* sound_ = nullptr;
};

}  // namespace clavora
