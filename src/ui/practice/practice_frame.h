#pragma once
// The practice page: the free-practice page of the main window (mode "free")
// and the frame embedded in the lessons page (mode "lesson"). It owns one
// Exercise (the typing rules), feeds it the keys of its input field and of the
// on-screen keyboard, and coordinates the parts that show what happens: the
// metric bar, the exercise text (ExerciseTextView), the toolbar
// (PracticeToolbar), the result panel (ResultPanel), the on-screen keyboard,
// and the attempt's record (AttemptRecorder: stored sessions, the
// congratulation, the drill). PracticeRoom fits them to the page's place.

#include "core/lessons/lesson.h"
#include "core/practice/drill.h"
#include "ui/practice/attempt_recorder.h"
#include "ui/practice/exercise_text_view.h"
#include "ui/practice/practice_text_area.h"
#include "ui/practice/practice_toolbar.h"
#include "ui/practice/result_panel.h"
#include "ui/shell/page.h"
#include "ui/widgets/input_entry.h"  // callers give input_entry the focus

#include <QCheckBox>
#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace clavora {

class AttemptRules;
class Exercise;
class KeyboardArea;
class MetricBar;
class PracticeRoom;
class ResultPanel;
class StatsToggleBar;
class VirtualKeyboard;

class PracticeFrame : public Page {
    Q_OBJECT
public:
    using Clock = std::function<double()>;

    // mode is "free" or "lesson". A given lesson is loaded at once; otherwise
    // the free page loads its default text 200 ms later and the lesson frame
    // starts empty.
    PracticeFrame(QWidget* parent, ClavoraApp& app, const QString& mode = QStringLiteral("free"),
                  const Lesson* lesson = nullptr);
    ~PracticeFrame() override;

    // ---- operations other pages call ----
    void load_lesson(const Lesson& lesson);
    void set_text(const QString& text);
    void restart();
    void update_layout(const QString& layout_name) override;
    void apply_exercise_config();
    // Small enough for any screen: the page gives way itself (PracticeRoom).
    QSize minimumSizeHint() const override;
    void fullscreen_changed() override;

    // The lesson after `filename` in the order the learner sees, if any; with
    // it, the result panel of a finished lesson offers "Leçon suivante".
    using NextLesson = std::function<std::optional<Lesson>(const QString& filename)>;
    void set_next_lesson(NextLesson next) { next_lesson_ = std::move(next); }

    // A drill on the learner's weak keys: typed as free practice under the
    // title "Exercice ciblé"; its result panel sets the drill's figures for
    // `focus` beside those from before. "Recommencer" keeps the drill; a
    // lesson, a pasted text or the default text ends it.
    void start_drill(const QString& text, DrillFocus focus);
    bool drill_active() const { return recorder_->drill_active(); }

    // ---- toggles ----
    void toggle_stats();                 // the metric bar (not stored)
    void set_vkb_visible(bool visible);  // the on-screen keyboard (stored in show_vkb)
    void set_show_spaces(bool visible);  // spaces drawn as "·" (stored in show_spaces)
    bool stats_visible() const { return stats_visible_; }
    bool vkb_visible() const { return toolbar_->keyboard_check()->isChecked(); }
    bool show_spaces() const { return toolbar_->spaces_check()->isChecked(); }

    // Immediate redraw of the text.
    void redraw() { view_->redraw(); }

    // The clock of the exercise (seconds); tests drive time with it.
    void set_clock(Clock clock);

    // ---- read access ----
    const Exercise& exercise() const { return *exercise_; }
    const QString& mode() const { return mode_; }
    const Lesson* lesson() const { return lesson_.get(); }
    int exercise_font_size() const { return font_size_; }
    // The exercise colours in use: "bg", "text", "cursor", "correct", "wrong", "pending".
    QColor exercise_color(const QString& name) const { return exercise_colours_.named(name); }
    // Whether the hint under the text asking for a click on it is on show.
    bool click_hint_shown() const { return text_area_->click_hint_shown(); }

    // ---- parts and widgets other pages and tests reach ----
    PracticeTextArea* text_area() const { return text_area_; }
    ExerciseTextView* text_view() const { return view_; }
    PracticeToolbar* toolbar() const { return toolbar_; }
    ResultPanel* result_panel() const { return result_; }
    AttemptRecorder* recorder() const { return recorder_; }
    AttemptRules* rules() const { return rules_; }
    KeyboardArea* keyboard_area() const { return keyboard_area_; }
    InputEntry* input_entry() const { return input_entry_; }
    VirtualKeyboard* vkb() const { return vkb_; }
    QLabel* lesson_title_lbl() const { return text_area_->title_label(); }
    QLabel* status_lbl() const { return text_area_->status_label(); }
    MetricBar* metrics_bar() const { return metrics_bar_; }
    StatsToggleBar* stats_toggle_bar() const { return stats_toggle_bar_; }

signals:
    // The congratulation request, 400 ms after a text finished with no wrong
    // character left (when show_congrats is on). custom_dir may be empty.
    void animation_requested(const QString& name, const QString& custom_dir);
    // A lesson was loaded into the frame (by the lessons page or "Leçon suivante").
    void lesson_loaded(const QString& filename);
    // A text was typed to its end (after its session was stored, when it was).
    void attempt_finished();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void load_exercise_colors_();
    void build_ui_();
    void connect_parts_();
    void load_default_text_();
    void set_font_size_(int size);
    void show_message_(const QString& title, const QString& text);
    void fit_to_room_();

    void finish_();

    QString mode_;
    std::unique_ptr<Lesson> lesson_;
    std::unique_ptr<Exercise> exercise_;
    Clock clock_;
    int font_size_ = 14;
    ExerciseColours exercise_colours_;
    bool stats_visible_ = true;
    bool text_set_ = false;  // a text was set (the default text then stays away)
    NextLesson next_lesson_;
    std::optional<Lesson> offered_next_;  // the lesson "Leçon suivante" loads

    // Parts, top to bottom
    QVBoxLayout* page_layout_ = nullptr;
    StatsToggleBar* stats_toggle_bar_ = nullptr;
    MetricBar* metrics_bar_ = nullptr;
    PracticeTextArea* text_area_ = nullptr;
    ExerciseTextView* view_ = nullptr;
    InputEntry* input_entry_ = nullptr;
    PracticeToolbar* toolbar_ = nullptr;
    ResultPanel* result_ = nullptr;
    KeyboardArea* keyboard_area_ = nullptr;
    VirtualKeyboard* vkb_ = nullptr;
    AttemptRecorder* recorder_ = nullptr;
    AttemptRules* rules_ = nullptr;
    std::unique_ptr<PracticeRoom> room_;
};

}  // namespace clavora
