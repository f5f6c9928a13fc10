#pragma once
// The adaptive training page: the letters of the course above the text
// (LetterStrip) with each key's speed and confidence, the focus key's last
// and best speed and the texts left before the next letter, the targets
// (speed, accuracy), the language of the texts, the options and the speed of
// each text (SpeedChart), and the practice page's
// parts for the typing itself: the metric bar, the exercise text, the result
// panel and the on-screen keyboard, driven by an Exercise. Each text is
// generated from the letters unlocked, the least sure key most often; its
// session is stored like a lesson's and updates the course, which may unlock
// a letter. "Continuer" (or Enter) brings the next text.

#include "ui/shell/page.h"

#include <QString>

#include <functional>
#include <memory>
#include <random>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QVBoxLayout;

namespace clavora {

class AdaptiveCourse;
struct CourseKey;
class AttemptRecorder;
class Exercise;
class InputEntry;
class KeyboardArea;
class LanguageModel;
class LetterStrip;
class MetricBar;
class PracticeTextArea;
class ResultPanel;
class SpeedChart;
class WordGenerator;

class AdaptivePage : public Page {
    Q_OBJECT
public:
    using Clock = std::function<double()>;
    // Characters of each generated text.
    static constexpr int TEXT_LENGTH = 150;
    // The lesson name the sessions are stored under (French, as stored).
    static constexpr const char* LESSON_NAME = "Entraînement adaptatif";
    static constexpr const char* LESSON_FILE = "adaptive";

    AdaptivePage(QWidget* parent, ClavoraApp& app);
    ~AdaptivePage() override;

    // The course of the active profile in the text language on the chosen
    // layout, loaded when any of them changed; a first text when none is there.
    void refresh() override;
    void update_layout(const QString& layout_name) override;
    // A new text from the course as it is now.
    void next_text();

    // Tests drive time and chance (the variable CLAVORA_ADAPTIVE_SEED gives the
    // seed of a page built without a test).
    void set_clock(Clock clock);
    void set_seed(unsigned seed);

    // ---- read access ----
    const Exercise& exercise() const { return *exercise_; }
    const AdaptiveCourse& course() const { return *course_; }
    InputEntry* input_entry() const { return input_; }
    LetterStrip* strip() const { return strip_; }
    QLabel* unlock_line() const { return unlock_line_; }
    ResultPanel* result_panel() const { return result_; }
    KeyboardArea* keyboard_area() const { return keyboard_area_; }
    PracticeTextArea* text_area() const { return text_area_; }
    QSpinBox* target_box() const { return target_; }
    QSpinBox* accuracy_box() const { return accuracy_; }
    QComboBox* language_box() const { return language_; }
    QLabel* focus_line() const { return focus_line_; }
    SpeedChart* speed_chart() const { return chart_; }
    // The language of the texts: the learner's choice, or the interface's.
    QString text_language() const;

signals:
    // A text was typed to its end (after its session was stored).
    void attempt_finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QSize minimumSizeHint() const override;

private:
    void build_ui_();
    QWidget* build_header_();
    CourseKey course_key_() const;
    void load_course_();
    void save_course_();
    void options_changed_();
    // The check boxes as the course's options are.
    void show_options_();
    // The strip, the focus line and the chart as the course is.
    void show_progress_();
    void targets_changed_();
    void language_chosen_();
    void show_text_(const QString& text);
    void finish_();

    Clock clock_;
    std::unique_ptr<Exercise> exercise_;
    std::unique_ptr<LanguageModel> model_;
    std::unique_ptr<WordGenerator> generator_;
    std::unique_ptr<AdaptiveCourse> course_;
    std::mt19937 rng_;
    QString loaded_for_;  // profile, language and layout of the course shown
    QString model_code_;  // language of model_
    AttemptRecorder* recorder_ = nullptr;

    QVBoxLayout* layout_ = nullptr;
    QWidget* header_ = nullptr;
    LetterStrip* strip_ = nullptr;
    QLabel* unlock_line_ = nullptr;
    QSpinBox* target_ = nullptr;
    QSpinBox* accuracy_ = nullptr;
    QComboBox* language_ = nullptr;
    QLabel* focus_line_ = nullptr;
    SpeedChart* chart_ = nullptr;
    QCheckBox* capitals_ = nullptr;
    QCheckBox* punctuation_ = nullptr;
    QCheckBox* digits_ = nullptr;
    MetricBar* metrics_ = nullptr;
    PracticeTextArea* text_area_ = nullptr;
    InputEntry* input_ = nullptr;
    ResultPanel* result_ = nullptr;
    KeyboardArea* keyboard_area_ = nullptr;
};

}  // namespace clavora
