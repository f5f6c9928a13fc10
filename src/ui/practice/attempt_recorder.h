#pragma once
// What the practice page keeps of an attempt: the session of a finished
// lesson stored in the progress database, the congratulation asked a moment
// after a finish with no wrong character left (when the learner wants it), and
// the drill in progress (the weak keys it works on, with their figures from
// before, for the result panel's table).

#include "core/practice/drill.h"
#include "core/practice/key_stats.h"
#include "core/progress_types.h"

#include <QObject>
#include <QString>

#include <deque>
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
    // A last try for the sessions still waiting for a busy file.
    ~AttemptRecorder() override;

    static constexpr int STORE_RETRY_MS = 500;

    // Stores the session of the finished `exercise` when it has one to store
    // (a lesson long enough). Returns the error text, empty when stored, when
    // there was nothing to store, or when the file is busy with another writer
    // (a progress import running on its worker): then the session waits here,
    // in order with any later one, and is stored as soon as the file is free.
    QString store(const Exercise& exercise);
    // Sessions finished while the file was busy and not stored yet.
    int sessions_waiting() const { return static_cast<int>(waiting_.size()); }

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
    struct WaitingSession {
        SessionValues values;
        SessionKeyStats keys;
    };
    // Stores the waiting sessions in order; stops at a busy file and tries again later.
    void store_waiting_();

    ClavoraApp& app_;
    QTimer* congrats_timer_ = nullptr;
    QTimer* retry_timer_ = nullptr;
    std::deque<WaitingSession> waiting_;
    std::optional<DrillFocus> drill_;
};

}  // namespace clavora
