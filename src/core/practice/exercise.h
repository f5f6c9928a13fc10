#pragma once
// The typing exercise: one text, the keystrokes typed against it, the running
// measures and the result at the end. No widgets and no timers: the practice
// page owns an Exercise, feeds it keys and acts on what each key produced.

#include "core/database.h"
#include "core/practice/error_policy.h"
#include "core/practice/key_stats.h"
#include "core/theme/color_name.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clavora {

// Seconds as a real number; only differences between two readings matter.
using ExerciseClock = std::function<double()>;

// A monotonic clock in seconds, the default of Exercise.
double steady_seconds();

// One accepted keystroke that has not been erased. Record i belongs to
// character i of the text.
struct KeystrokeRecord {
    char32_t expected = 0;
    char32_t typed = 0;
    bool correct = false;
};

enum class ExerciseState { Ready, Running, Finished };

// What one key press produced, for the page to act on.
struct KeyOutcome {
    enum class Kind {
        Ignored,     // nothing recorded, nothing to show
        CapsToggle,  // "Caps_Lock": flip the on-screen keyboard's caps display
        Accepted,    // a record was appended
        Refused,     // held back by the error policy: flash the key as wrong, the cursor stays
    };
    Kind kind = Kind::Ignored;
    char32_t expected = 0;
    char32_t typed = 0;
    bool correct = false;
    QString typed_text;     // the typed character as a string (for highlight)
    QString flash_key;      // the typed character in lower case: key to flash and reset
    bool started = false;   // this key started the clock (arm the clock tick)
    bool finished = false;  // this key completed the text or came after the time limit: result() is set
    bool new_lap = false;   // a timed attempt went back to the start of its text (redraw it all)
    bool counted = false;   // a refused key that counted as the error of its position

    bool accepted() const { return kind == Kind::Accepted; }
};

// Live measures shown in the metric bar.
struct ExerciseMetrics {
    int cpm = 0;      // net: correct characters per minute
    int raw_cpm = 0;  // every accepted key per minute
    int wpm = 0;
    double accuracy = 100.0;
    int errors = 0;
    int progress = 0;    // whole percent of the text typed
    double elapsed = 0;  // seconds since the first key
    double time_left = -1;  // seconds left of a timed attempt; negative without a limit
};

// The six texts of the metric bar.
struct MetricTexts {
    QString cpm_val;
    QString wpm_val;
    QString acc_val;
    QString err_val;
    QString time_val;
    QString prog_val;

    // "0", "0", "100%", "0", "0:00", "0%".
    static MetricTexts reset();
    // All six from live measures (time_val from their elapsed time, or the
    // time left, rounded up, of a timed attempt).
    static MetricTexts from(const ExerciseMetrics& m);
};

// The result computed when the last character is typed.
struct ExerciseResult {
    int cpm = 0;      // net
    int raw_cpm = 0;  // every accepted key
    int wpm = 0;
    double accuracy = 100.0;
    double elapsed = 0;
    int errors = 0;
    int chars_typed = 0;  // total keystrokes
    int wrong_left = 0;   // records still wrong at the end
    bool store = false;   // a lesson is held and the attempt lasted more than 2 s
    // Coefficient of variation of the intervals between keys (pauses over 2 s
    // left out); negative when fewer than two were timed.
    double consistency_cv = -1;

    // No wrong character left: the congratulation animation is due (when enabled).
    bool congratulate() const { return wrong_left == 0; }
};

// Regularity shown to the learner: 100 % for perfectly even keys, less as the
// intervals vary (100 x (1 - coefficient of variation), at least 0); nullopt
// when it could not be measured.
std::optional<int> consistency_percent(double cv);

// Formatting helpers of the metric bar and the result panel.
QString format_accuracy(double accuracy);      // 97.5 -> "97.5%"
QString format_clock(double elapsed_seconds);  // 65.9 -> "1:05"
QString format_progress(int percent);          // 40 -> "40%"
// Palette key for an accuracy value: "success" (>= 95), "warning" (>= 80), "error".
ColorName accuracy_color_key(double accuracy);

// Text normalisation: runs of line feeds and spaces become one space, white
// space is trimmed at both ends; tabs and no-break spaces inside stay.
std::u32string normalize_text(const QString& text);

class Exercise {
public:
    explicit Exercise(ExerciseClock clock = {});

    // Normalises the text and starts a fresh attempt on it (state Ready). The
    // error policy and the time limit stay.
    void set_text(const QString& text);

    // What a wrong key does, from the next key on.
    void set_error_policy(ErrorPolicy policy) { policy_ = policy; }
    ErrorPolicy error_policy() const { return policy_; }
    // A timed attempt: the text starts again from its beginning whenever it is
    // typed to its end (a new lap, counters kept), and the attempt ends
    // `seconds` after its first key. 0 or less: the attempt is the text once.
    void set_time_limit(double seconds) { time_limit_ = seconds > 0 ? seconds : 0; }
    double time_limit() const { return time_limit_; }
    bool timed() const { return time_limit_ > 0; }
    // Ends a running timed attempt whose limit has passed (result() then set,
    // its end at the limit exactly). Returns whether it did.
    bool check_time_limit();
    // Seconds until the limit of a running timed attempt (0 once passed).
    std::optional<double> time_left() const;
    // Whole laps typed of a timed attempt.
    int laps() const { return laps_; }
    // Under Correct: a wrong character waits for Backspace.
    bool awaiting_correction() const;
    // Under Block: a wrong key was pressed for the character at the cursor,
    // which still waits for its right key.
    bool blocked_on_error() const { return policy_ == ErrorPolicy::Block && miss_counted_; }

    // The lesson being typed; it stays held across set_text until cleared.
    void set_lesson(const QString& name, const QString& file);
    void clear_lesson();
    bool has_lesson() const { return has_lesson_; }
    const QString& lesson_name() const { return lesson_name_; }
    const QString& lesson_file() const { return lesson_file_; }

    // One key press: its character (possibly empty) and its X key name.
    KeyOutcome on_key(const QString& character, const QString& key_name);
    // A click on the on-screen keyboard with the label it sends.
    KeyOutcome on_vkb_click(const QString& label);
    // BackSpace: erases the last record of the lap while running. Returns whether it did.
    bool on_backspace();

    // Live measures when the metric bar is due an update (not before the first
    // key, not before 0.1 s since it); nullopt otherwise.
    std::optional<ExerciseMetrics> metrics_update() const;
    // Live measures now, without the 0.1 s rule (zeros before the first key).
    ExerciseMetrics metrics() const;
    // The clock display text when running ("m:ss"); nullopt ends the tick chain.
    std::optional<QString> clock_text() const;

    // Set at the finish, cleared by set_text.
    const std::optional<ExerciseResult>& result() const { return result_; }
    // The session to store (SessionValues of the progress database): only
    // after a finish with result()->store.
    std::optional<SessionValues> session_values(const QString& keyboard_layout) const;

    ExerciseState state() const;
    bool running() const { return running_; }
    bool finished() const { return state() == ExerciseState::Finished; }
    const std::u32string& text() const { return text_; }
    std::size_t length() const { return text_.size(); }
    std::size_t current_pos() const { return typed_.size(); }
    std::optional<double> start_time() const { return start_time_; }
    std::optional<double> end_time() const { return end_time_; }
    int errors() const { return errors_; }
    int total_keystrokes() const { return total_keystrokes_; }
    int correct_count() const { return correct_count_; }

    std::size_t record_count() const { return typed_.size(); }
    KeystrokeRecord record(std::size_t i) const;
    bool record_correct(std::size_t i) const { return typed_[i] == text_[i]; }
    // The typed characters, one per record.
    const std::u32string& typed() const { return typed_; }

    // Per-key figures of the attempt so far (every accepted key, erased ones too).
    SessionKeyStats key_stats() const { return key_stats_.snapshot(); }
    // Keys accepted in each whole second since the first key, and the correct ones.
    const std::vector<std::uint16_t>& keys_per_second() const { return keys_per_second_; }
    const std::vector<std::uint16_t>& correct_per_second() const { return correct_per_second_; }
    // Net speed second by second (CPM), each point the correct keys of the
    // last `window` seconds up to that one.
    std::vector<double> speed_series(int window = 3) const;

    // Bytes held by the text and the records (container capacities).
    std::size_t memory_bytes() const;

private:
    void finish_(std::optional<double> end = std::nullopt);
    KeyOutcome refuse_(KeyOutcome out, char32_t typed, bool count, double now, const QString& key_name);
    void count_second_(double now, bool correct);
    void log_error_(char32_t expected, char32_t typed, const QString& key_name) const;
    double now_() const { return clock_(); }

    ExerciseClock clock_;
    std::u32string text_;
    // The typed character of each record; expected and correct follow from text_.
    std::u32string typed_;
    std::optional<double> start_time_;
    std::optional<double> end_time_;
    bool running_ = false;
    int errors_ = 0;
    int total_keystrokes_ = 0;
    int correct_count_ = 0;
    ErrorPolicy policy_ = ErrorPolicy::Continue;
    double time_limit_ = 0;
    int laps_ = 0;
    std::size_t lapped_chars_ = 0;  // characters of the whole laps
    bool miss_counted_ = false;     // Block: the error of the cursor's position is counted
    std::optional<ExerciseResult> result_;
    bool has_lesson_ = false;
    QString lesson_name_;
    QString lesson_file_;
    // Per-key figures: fixed-size, constant work per key.
    KeyStatsAccumulator key_stats_;
    std::optional<double> last_key_time_;  // the previous accepted key or erasure
    bool previous_pair_ok_ = false;        // the previous event typed position pos-1 right
    std::vector<std::uint16_t> keys_per_second_;
    std::vector<std::uint16_t> correct_per_second_;
};

}  // namespace clavora
