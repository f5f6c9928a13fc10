/*
 * Runs one typing attempt, from the first key to the stored figures. set_text prepares the text
 * and clears the counters; on_key then compares each character with the one at the cursor, which
 * is the length of typed_, and applies the error policy. Screen keys go through the same path. An
 * attempt ends at the end of the text or, when timed, at its limit after any number of laps;
 * finish_ then freezes the result that session_values reads. The state is not stored but follows
 * from start_time_ and running_.
 */
#include "core/practice/exercise.h"

#include "core/practice/char_repr.h"
#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string_view>

namespace clavora {

namespace {

// Key names that never type a character even when the system gives one.
constexpr std::array<std::u16string_view, 32> IGNORED_KEY_NAMES{
    u"BackSpace", u"Tab",   u"Return", u"Escape",  u"Left",    u"Right",   u"Up",      u"Down",
    u"Home",      u"End",   u"Delete", u"F1",      u"F2",      u"F3",      u"F4",      u"F5",
    u"F6",        u"F7",    u"F8",     u"F9",      u"F10",     u"F11",     u"F12",     u"Control_L",
    u"Control_R", u"Alt_L", u"Alt_R",  u"Shift_L", u"Shift_R", u"Super_L", u"Super_R", u"Caps_Lock",
};

// Labels of on-screen keys that stand for a modifier or an editing key.
constexpr std::array<std::u16string_view, 10> VKB_IGNORE{
    u"Alt", u"Ctrl", u"AltGr", u"Super_L", u"Super_R", u"⇥", u"⇧", u"⇪", u"⌫", u"⏎",
};

bool is_ignored_key_name(const QString& name)
{
    const QStringView v(name);
    for (auto n : IGNORED_KEY_NAMES)
        if (v == QStringView(n.data(), qsizetype(n.size())))
            return true;
    return false;
}

bool is_vkb_ignored(const QString& label)
{
    const QStringView v(label);
    for (auto n : VKB_IGNORE)
        if (v == QStringView(n.data(), qsizetype(n.size())))
            return true;
    return false;
}

// The one code point a string holds (a surrogate pair counts as one), or
// nothing when it holds none, several, or a lone surrogate.
std::optional<char32_t> single_code_point(const QString& s)
{
    if (s.size() == 1 && !s.at(0).isSurrogate())
        return char32_t(s.at(0).unicode());
    if (s.size() == 2 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(s.at(0), s.at(1));
    return std::nullopt;
}

// White space as trimmed at the ends of a text: ASCII controls \t..\r and
// \x1c..\x1f, the space, NEL, the no-break space and the Unicode spaces.
bool is_trimmed_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x20) || c == 0x85 || c == 0xa0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// White space that is a control character: tab, vertical tab, form feed,
// carriage return, the separators 1C-1F and NEL.
bool is_control_space(char32_t c)
{
    return c == U'\t' || c == 0x0b || c == 0x0c || c == U'\r' || (c >= 0x1c && c <= 0x1f) || c == 0x85;
}

// The whole part of a non-negative measure, held within an int.
int whole(double v)
{
    // Written as a negation so that NaN gives 0 too.
    if (!(v >= 0))
        return 0;
    // Converting a double beyond the range of int is undefined, hence the cap before the cast.
    if (v >= double(INT_MAX))
        return INT_MAX;
    return int(v);
}

double accuracy_of(int correct, int keystrokes)
{
    // The divisor of at least 1 gives 0 instead of NaN before any key. Erasing lowers the correct
    // count but not the keystrokes: ten right keys with one erased give 90.
    return double(correct) / double(std::max(keystrokes, 1)) * 100.0;
}

int cpm_of(int correct, double elapsed)
{
    // 50 right characters in 30 seconds give 100 per minute.
    return elapsed > 0 ? whole(double(correct) / elapsed * 60.0) : 0;
}

}  // namespace

double steady_seconds()
{
    using namespace std::chrono;
    // The epoch of this clock means nothing by itself, only differences count; unlike wall time it
    // never steps back.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<int> consistency_percent(double cv)
{
    // A negative or NaN variation yields no figure. Otherwise 0.25 gives 75, and anything above 1
    // is held at 0.
    if (!(cv >= 0))
        return std::nullopt;
    return std::max(0, int(std::lround(100.0 * (1.0 - cv))));
}

QString format_accuracy(double accuracy)
{
    return format_one_decimal(accuracy) + u'%';
}

QString format_clock(double elapsed_seconds)
{
    // Fractions are cut and minutes are not carried into hours: 125.9 gives 2:05, 3600 gives
    // 60:00.
    const int total = whole(elapsed_seconds);
    return QString::number(total / 60) + u':' + QString::number(total % 60).rightJustified(2, u'0');
}

QString format_progress(int percent)
{
    return QString::number(percent) + u'%';
}

ColorName accuracy_color_key(double accuracy)
{
    if (accuracy >= 95)
        return "success";
    if (accuracy >= 80)
        return "warning";
    return "error";
}

MetricTexts MetricTexts::reset()
{
    return {QStringLiteral("0"), QStringLiteral("0"),    QStringLiteral("100%"),
            QStringLiteral("0"), QStringLiteral("0:00"), QStringLiteral("0%")};
}

MetricTexts MetricTexts::from(const ExerciseMetrics& m)
{
    // Time left is rounded up so that 0:00 shows only once the time is out; a negative time_left
    // selects the elapsed time instead.
    return {QString::number(m.cpm),    QString::number(m.wpm),  format_accuracy(m.accuracy),
            QString::number(m.errors), format_clock(m.time_left >= 0 ? std::ceil(m.time_left) : m.elapsed),
            format_progress(m.progress)};
}

std::u32string normalize_text(const QString& text)
{
    // Working in code points makes one index one character, even outside the basic plane.
    const QList<uint> in = text.toUcs4();
    std::u32string out;
    out.reserve(std::size_t(in.size()));
    // Runs of line feeds and spaces, in any mix, become one space. Tabs and the
    // other white-space controls cannot be typed (no key gives them), so they
    // are spaces too: a code lesson indented with tabs reads as one with spaces.
    for (uint u : in) {
        char32_t c = u;
        if (c == U'\n' || is_control_space(c))
            c = U' ';
        // Only plain spaces merge here: "a", line feed, tab, "b" becomes "a b", while a no-break
        // space inside the text is kept.
        if (c == U' ' && !out.empty() && out.back() == U' ')
            continue;
        out.push_back(c);
    }
    // The ends are trimmed with a wider set, which includes the no-break and other Unicode spaces.
    std::size_t begin = 0;
    std::size_t end = out.size();
    while (begin < end && is_trimmed_space(out[begin]))
        ++begin;
    while (end > begin && is_trimmed_space(out[end - 1]))
        --end;
    return out.substr(begin, end - begin);
}

// An empty clock falls back to steady_seconds, so now_ has something to call.
Exercise::Exercise(ExerciseClock clock) : clock_(clock ? std::move(clock) : ExerciseClock(steady_seconds)) {}

void Exercise::set_text(const QString& text)
{
    // Everything that belongs to an attempt is reset below, which also makes this the way to start
    // over. The lesson, the error policy and the time limit are left as they were.
    text_ = normalize_text(text);
    typed_ = std::u32string();
    // typed_ never grows longer than the text, so typing does not reallocate it.
    typed_.reserve(text_.size());
    start_time_.reset();
    end_time_.reset();
    running_ = false;
    errors_ = 0;
    total_keystrokes_ = 0;
    correct_count_ = 0;
    result_.reset();
    key_stats_.reset();
    last_key_time_.reset();
    previous_pair_ok_ = false;
    keys_per_second_.clear();
    correct_per_second_.clear();
    laps_ = 0;
    lapped_chars_ = 0;
    miss_counted_ = false;
}

void Exercise::set_lesson(const QString& name, const QString& file)
{
    // finish_ reads this flag to decide whether the result is stored, so the lesson must be set
    // before the attempt ends.
    has_lesson_ = true;
    lesson_name_ = name;
    lesson_file_ = file;
}

void Exercise::clear_lesson()
{
    has_lesson_ = false;
    lesson_name_.clear();
    lesson_file_.clear();
}

KeyOutcome Exercise::on_key(const QString& character, const QString& key_name)
{
    KeyOutcome out;
    // Tested before the character, because Caps_Lock is also among the ignored names and would
    // otherwise be dropped without a report.
    if (key_name == u"Caps_Lock") {
        out.kind = KeyOutcome::Kind::CapsToggle;
        return out;
    }
    const std::optional<char32_t> typed = single_code_point(character);
    if (!typed || *typed < 32)
        return out;
    if (is_ignored_key_name(key_name))
        return out;
    // Dead keys and level shifts only prepare a later character.
    if (key_name.startsWith(u"dead_") || key_name.startsWith(u"ISO_"))
        return out;
    const std::size_t pos = typed_.size();
    if (start_time_ && !running_)
        return out;  // finished
    // At the end of the text a key goes on only to be refused while a wrong last character awaits
    // erasure. An empty text always stops here, which refuse_ relies on when it subtracts 1 from
    // the size.
    if (pos >= text_.size() && !awaiting_correction())
        return out;
    // A key after the limit is not counted: it ends the attempt at the limit.
    if (check_time_limit()) {
        out.finished = true;
        return out;
    }

    // The attempt starts with its first typed character, right or wrong, even one that Block then
    // refuses.
    double now = 0;
    if (!running_ && !start_time_) {
        now = now_();
        start_time_ = now;
        running_ = true;
        out.started = true;
    } else {
        now = now_();
    }

    // Not counted: the wrong character being waited on was already counted when it was typed.
    if (awaiting_correction())
        return refuse_(out, *typed, false, now, key_name);
    const char32_t expected = text_[pos];
    const bool correct = *typed == expected;
    // Only the first miss at a position counts. Where "a" is expected, typing "s", "d", "a" makes
    // two keystrokes and one error.
    if (!correct && policy_ == ErrorPolicy::Block)
        return refuse_(out, *typed, !miss_counted_, now, key_name);
    if (!correct)
        log_error_(expected, *typed, key_name);

    // A pair is timed only when the key before it was right and nothing was erased in between.
    const bool pair = previous_pair_ok_ && pos > 0;
    // An interval of -1.0 is passed when there is no earlier key to time from, and a first
    // character of 0 when no pair applies.
    key_stats_.add(expected, *typed, last_key_time_ ? now - *last_key_time_ : -1.0, pair ? text_[pos - 1] : 0);
    last_key_time_ = now;
    previous_pair_ok_ = correct;
    count_second_(now, correct);
    // The cursor is about to move, and the next position may have its own miss.
    miss_counted_ = false;

    typed_.push_back(*typed);
    ++total_keystrokes_;
    if (correct)
        ++correct_count_;
    else
        ++errors_;

    out.kind = KeyOutcome::Kind::Accepted;
    out.expected = expected;
    out.typed = *typed;
    out.correct = correct;
    out.typed_text = QString::fromUcs4(&*typed, 1);
    out.flash_key = out.typed_text.toLower();

    // Under Correct a wrong last character waits for its erasure.
    if (typed_.size() == text_.size() && !awaiting_correction()) {
        if (timed()) {
            // The next lap: the same text from its start, every figure kept.
            ++laps_;
            // Clearing typed_ loses the length of the lap, which wrong_left needs at the finish.
            // It also puts the finished lap out of reach of Backspace.
            lapped_chars_ += typed_.size();
            typed_.clear();
            previous_pair_ok_ = false;
            out.new_lap = true;
        } else {
            finish_();
            out.finished = true;
        }
    }
    return out;
}

KeyOutcome Exercise::refuse_(KeyOutcome out, char32_t typed, bool count, double now, const QString& key_name)
{
    // Under Correct a wrong last character leaves the cursor one past the end, so the index is
    // held on the last character. typed_ itself is not touched: a refused key never moves the
    // cursor.
    const std::size_t pos = std::min(typed_.size(), text_.size() - 1);
    if (count) {
        // The position's one error, as a wrong key counts under Continue.
        log_error_(text_[pos], typed, key_name);
        const bool pair = previous_pair_ok_ && pos > 0;
        key_stats_.add(text_[pos], typed, last_key_time_ ? now - *last_key_time_ : -1.0, pair ? text_[pos - 1] : 0);
        last_key_time_ = now;
        previous_pair_ok_ = false;
        count_second_(now, false);
        ++total_keystrokes_;
        ++errors_;
        miss_counted_ = true;
    }
    out.kind = KeyOutcome::Kind::Refused;
    out.expected = text_[pos];
    out.typed = typed;
    out.correct = false;
    out.counted = count;
    out.typed_text = QString::fromUcs4(&typed, 1);
    out.flash_key = out.typed_text.toLower();
    return out;
}

void Exercise::count_second_(double now, bool correct)
{
    // on_key sets the start time before any path that leads here.
    const double since_start = now - *start_time_;
    const auto second = std::size_t(since_start > 0 ? since_start : 0);
    if (second >= 24 * 3600)  // a day-long attempt stops filling the chart
        return;
    // Pauses become zeros and both series keep the same length: keys at 0.4 and 3.2 seconds give
    // four entries, the middle two empty.
    if (keys_per_second_.size() <= second) {
        keys_per_second_.resize(second + 1, 0);
        correct_per_second_.resize(second + 1, 0);
    }
    // The count is held at its maximum instead of wrapping to 0.
    keys_per_second_[second] = std::uint16_t(std::min<int>(keys_per_second_[second] + 1, UINT16_MAX));
    if (correct)
        correct_per_second_[second] = std::uint16_t(std::min<int>(correct_per_second_[second] + 1, UINT16_MAX));
}

void Exercise::log_error_(char32_t expected, char32_t typed, const QString& key_name) const
{
    // The length of typed_ is the position of the error only as long as this runs before the
    // character is appended.
    std::cout << "ERR pos=" << typed_.size() << " exp=" << char_repr(expected).toStdString()
              << " got=" << char_repr(typed).toStdString() << " sym=" << key_name.toStdString()
              << " ord=" << std::uint32_t(typed) << std::endl;
}

bool Exercise::awaiting_correction() const
{
    // Looking at the last character is enough, because on_key refuses further keys until it is
    // erased.
    return policy_ == ErrorPolicy::Correct && !typed_.empty() && typed_.back() != text_[typed_.size() - 1];
}

bool Exercise::check_time_limit()
{
    // running_ is tested first, since it implies that the start time is set.
    if (!running_ || !timed() || now_() - *start_time_ < time_limit_)
        return false;
    // The end is put at the limit, not at the moment of the call: with 60 seconds, a check at 61.3
    // still records 60.
    finish_(*start_time_ + time_limit_);
    return true;
}

std::optional<double> Exercise::time_left() const
{
    if (!timed() || !start_time_)
        return std::nullopt;
    // Once the attempt has ended, its end time stops the countdown.
    const double end = end_time_ ? *end_time_ : now_();
    return std::max(0.0, time_limit_ - (end - *start_time_));
}

KeyOutcome Exercise::on_vkb_click(const QString& label)
{
    if (is_vkb_ignored(label) || !single_code_point(label))
        return {};
    // The label serves as both the character and the key name.
    return on_key(label, label);
}

bool Exercise::on_backspace()
{
    // After a lap typed_ is empty, so nothing is erased until a key of the new lap is typed.
    if (typed_.empty() || !running_)
        return false;
    // Only the correct count is taken back. Errors, keystrokes and the per-second series stay, so
    // a corrected mistake still lowers the accuracy.
    if (typed_.back() == text_[typed_.size() - 1])
        --correct_count_;
    typed_.pop_back();
    // The cursor is back on an earlier position, where a new miss must count again.
    miss_counted_ = false;
    // An erasure is a key press too: the next key is timed from it, and no
    // pair runs across it.
    last_key_time_ = now_();
    previous_pair_ok_ = false;
    return true;
}

void Exercise::finish_(std::optional<double> end)
{
    // Stopped with a start time still set is what state() reports as finished, and what makes
    // on_key ignore later keys.
    running_ = false;
    end_time_ = end ? *end : now_();
    const double elapsed = *end_time_ - *start_time_;
    ExerciseResult r;
    r.cpm = cpm_of(correct_count_, elapsed);
    r.raw_cpm = cpm_of(total_keystrokes_, elapsed);
    // A word is five characters, rounded down: 237 per minute give 47.
    r.wpm = r.cpm / 5;
    r.accuracy = accuracy_of(correct_count_, total_keystrokes_);
    r.elapsed = elapsed;
    r.errors = errors_;
    r.chars_typed = total_keystrokes_;
    // Wrong characters still standing, unlike errors_, which keeps the erased ones too. Two laps
    // of 50 plus 20 characters with 117 correct leave 3.
    r.wrong_left = int(lapped_chars_ + typed_.size()) - correct_count_;
    // Attempts without a lesson, or of two seconds or less, give a result but are not stored.
    r.store = has_lesson_ && elapsed > 2.0;
    r.consistency_cv = key_stats_.consistency_cv();
    result_ = r;
}

ExerciseMetrics Exercise::metrics() const
{
    ExerciseMetrics m;
    m.errors = errors_;
    m.accuracy = accuracy_of(correct_count_, total_keystrokes_);
    // An empty text counts as length 1 to avoid a division by zero.
    const std::size_t len = text_.empty() ? 1 : text_.size();
    m.progress = int(typed_.size() * 100 / len);
    if (start_time_) {
        m.elapsed = (end_time_ ? *end_time_ : now_()) - *start_time_;
        m.cpm = cpm_of(correct_count_, m.elapsed);
        m.raw_cpm = cpm_of(total_keystrokes_, m.elapsed);
        m.wpm = m.cpm / 5;
    }
    if (const std::optional<double> left = time_left()) {
        // A timed attempt's progress is the share of its time.
        m.time_left = *left;
        // Replaces the share of text typed, which falls back at each lap: 45 of 60 seconds left
        // give 25.
        m.progress = std::clamp(int((time_limit_ - *left) * 100 / time_limit_), 0, 100);
    }
    return m;
}

std::optional<ExerciseMetrics> Exercise::metrics_update() const
{
    if (!start_time_)
        return std::nullopt;
    const double elapsed = (end_time_ ? *end_time_ : now_()) - *start_time_;
    // Speeds mean little this early: one right key after 0.05 seconds would read 1200 per minute.
    if (elapsed < 0.1)
        return std::nullopt;
    return metrics();
}

std::optional<QString> Exercise::clock_text() const
{
    if (!running_ || !start_time_)
        return std::nullopt;
    if (const std::optional<double> left = time_left())
        return format_clock(std::ceil(*left));
    return format_clock(now_() - *start_time_);
}

std::optional<SessionValues> Exercise::session_values(const QString& keyboard_layout) const
{
    // There is nothing to save before finish_ has run, or when it judged the attempt not worth
    // storing.
    if (!result_ || !result_->store)
        return std::nullopt;
    SessionValues v;
    v.lesson_name = lesson_name_;
    v.lesson_file = lesson_file_;
    v.cpm = result_->cpm;
    v.wpm = result_->wpm;
    v.accuracy = result_->accuracy;
    v.errors = result_->errors;
    v.duration_seconds = result_->elapsed;
    v.chars_typed = result_->chars_typed;
    v.keyboard_layout = keyboard_layout;
    // The policy is read now, not at the finish, so it must not change in between.
    v.error_mode = error_policy_key(policy_);
    return v;
}

std::vector<double> Exercise::speed_series(int window) const
{
    // At least 1, so the span below is never zero.
    window = std::max(window, 1);
    std::vector<double> out;
    out.reserve(correct_per_second_.size());
    int sum = 0;
    for (std::size_t i = 0; i < correct_per_second_.size(); ++i) {
        sum += correct_per_second_[i];
        // The second leaving the window is subtracted, which saves summing it afresh. With a
        // window of 2, counts of 2, 4 and 6 give 120, 180 and 300.
        if (i >= std::size_t(window))
            sum -= correct_per_second_[i - std::size_t(window)];
        // The first entries average only the seconds that exist so far.
        const int span = int(std::min<std::size_t>(i + 1, std::size_t(window)));
        out.push_back(sum * 60.0 / span);
    }
    return out;
}

ExerciseState Exercise::state() const
{
    // running_ must be tested first, as a running attempt has a start time too.
    if (running_)
        return ExerciseState::Running;
    if (start_time_)
        return ExerciseState::Finished;
    return ExerciseState::Ready;
}

KeystrokeRecord Exercise::record(std::size_t i) const
{
    // The index is not checked: it must be below the number of characters typed in the current
    // lap.
    return {text_[i], typed_[i], typed_[i] == text_[i]};
}

std::size_t Exercise::memory_bytes() const
{
    // Counts the reserved storage of the two strings only, not the statistics or the per-second
    // series.
    return (text_.capacity() + typed_.capacity()) * sizeof(char32_t);
}

}  // namespace clavora
