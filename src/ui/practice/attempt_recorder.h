#pragma once
// What the practice page keeps of an attempt: the session of a finished
// lesson stored in the progress database, the congratulation asked a moment
// after a finish with no wrong character left (when the learner wants it), and
// the drill in progress (the weak keys it works on, with their figures from
// before, for the result panel's table).

#include "core/practice/drill.h"

#include <QObject>
#include <QString>

#include <optional>

class QTimer;

namespace clavora {

class ClavoraApp;
class Exercise;
struct ExerciseResult;

class AttemptRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int DEFAULT_CONGRATULATION_DELAY_MS = 400;

    AttemptRecorder(QObject* parent, ClavoraApp& app);

    // Stores the session of the finished `exercise` when it has one to store
    // (a lesson long enough). Returns the error text, empty when stored or
    // when there was nothing to store.
    QString store(const Exercise& exercise);

    // After a finish: the congratulation is asked `congratulation_delay()` ms
    // later when `result` deserves it and the setting is on.
    void finished(const ExerciseResult& result);
    // A restart, a new text or another page within the delay cancels it.
    void cancel_congratulation();
    bool congratulation_pending() const;
    void set_congratulation_delay(int ms);
    int congratulation_delay() const;

    // ---- the drill in progress ----
    void start_drill(DrillFocus focus);
    void end_drill();
    bool drill_active() const { return drill_.has_value(); }
    // The drilled keys and their figures from before (null without a drill).
    const DrillFocus* drill() const { return drill_ ? &*drill_ : nullptr; }

signals:
    // The congratulation to play (the setting's name; custom_dir may be empty).
    void congratulation_due(const QString& name, const QString& custom_dir);

private:
    ClavoraApp& app_;
    QTimer* congrats_timer_ = nullptr;
    std::optional<DrillFocus> drill_;
};

}  // namespace clavora
