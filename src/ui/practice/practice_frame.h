#pragma once
// The practice page: the free-practice page of the main window (mode "free")
// and the frame embedded in the lessons page (mode "lesson"). It owns one
// Exercise (the typing rules), feeds it the keys of its input field and of the
// on-screen keyboard, and shows what happens: the word-wrapped text with each
// character in the colour of its state, the metric bar, the toolbar, the key
// flashes and the result panel. Sessions of a lesson are stored through the
// progress database.

#include "ui/widgets/input_entry.h"  // callers give input_entry the focus
#include "core/lessons/lesson.h"
#include "core/practice/drill.h"
#include "core/practice/text_layout.h"
#include "ui/shell/page.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;
class QVBoxLayout;

namespace clavora {

class Canvas;
class Exercise;
class FlatButton;
class MetricBar;
class VirtualKeyboard;
struct KeyOutcome;
struct ExerciseResult;

// The beep after a key when the key sound is on: Windows only (880 Hz for
// 30 ms after a right key, 220 Hz for 80 ms after a wrong one).
struct KeyBeep {
    int frequency = 0;
    int duration_ms = 0;
};
enum class SoundPlatform { Windows, Other };
std::optional<KeyBeep> key_beep_for(bool key_sound_on, bool correct, SoundPlatform platform);
SoundPlatform current_sound_platform();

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
    bool has_fullscreen_toggle() const override { return true; }
    // Small enough for any screen: the page gives way itself (fit_to_room_).
    QSize minimumSizeHint() const override;
    void fullscreen_changed() override;

    // The lesson after `filename` in the order the learner sees, if any; with
    // it, the result panel of a finished lesson offers "Leçon suivante".
    using NextLesson = std::function<std::optional<Lesson>(const QString& filename)>;
    void set_next_lesson(NextLesson next);

    // A drill on the learner's weak keys: typed as free practice under the
    // title "Exercice ciblé"; its result panel sets the drill's figures for
    // `focus` beside those from before. "Recommencer" keeps the drill; a
    // lesson, a pasted text or the default text ends it.
    void start_drill(const QString& text, DrillFocus focus);
    bool drill_active() const { return drill_.has_value(); }
    // The per-second speed chart of the result panel (null before a finish).
    Canvas* speed_chart() const { return speed_chart_; }
    // The before/after table of a finished drill (null when none is shown).
    QWidget* drill_comparison_box() const { return drill_box_; }

    // ---- toggles ----
    void toggle_stats();                 // the metric bar (not stored)
    void set_vkb_visible(bool visible);  // the on-screen keyboard (stored in show_vkb)
    void set_show_spaces(bool visible);  // spaces drawn as "·" (stored in show_spaces)
    bool stats_visible() const { return stats_visible_; }
    bool vkb_visible() const;
    bool show_spaces() const;

    // Immediate full redraw of the text.
    void redraw();

    // The clock of the exercise (seconds); tests drive time with it.
    void set_clock(Clock clock);

    // ---- read access ----
    const Exercise& exercise() const { return *exercise_; }
    const QString& mode() const { return mode_; }
    const Lesson* lesson() const { return lesson_.get(); }
    int exercise_font_size() const { return exercise_font_size_; }
    // The exercise colours in use: "bg", "text", "cursor", "correct", "wrong", "pending".
    QColor exercise_color(const QString& name) const;
    // Canvas item of character `index` of the text, 0 when it is not drawn
    // (only the lines near the view are drawn).
    int text_item_at(std::size_t index) const;
    // Top of the line holding the cursor character in canvas coordinates
    // (16 when there is no cursor).
    int cursor_line_top() const { return cursor_top_; }
    // Number of text lines of the current layout.
    int line_count() const { return int(layout_.line_count()); }
    int line_height() const { return line_height_; }
    // Whether the hint under the text asking for a click on it is on show.
    bool click_hint_shown() const;

    // A half-typed exercise for pictures of the page: a few right keys, one
    // wrong, the cursor in the middle, the keyboard with a flashed key.
    void prepare_for_screenshot();

    // ---- widgets other pages and tests reach (read-only) ----
    QLabel* lesson_title_lbl() const { return lesson_title_lbl_; }
    QLabel* status_lbl() const { return status_lbl_; }
    QFrame* result_frame() const { return result_frame_; }
    InputEntry* input_entry() const { return input_entry_; }
    Canvas* text_canvas() const { return text_canvas_; }
    QScrollBar* text_scroll() const { return text_scroll_; }
    VirtualKeyboard* vkb() const { return vkb_; }
    QFrame* vkb_container() const { return vkb_container_; }
    QFrame* stats_toggle_bar() const { return stats_toggle_bar_; }
    FlatButton* stats_toggle_btn() const { return stats_toggle_btn_; }
    MetricBar* metrics_bar() const { return metrics_bar_; }
    QCheckBox* vkb_check() const { return vkb_check_; }
    QCheckBox* spaces_check() const { return spaces_check_; }
    FlatButton* restart_btn() const { return restart_btn_; }
    FlatButton* paste_btn() const { return paste_btn_; }
    FlatButton* fs_btn() const { return fs_btn_; }
    FlatButton* cascade_btn() const { return cascade_btn_; }
    FlatButton* font_minus_btn() const { return font_minus_btn_; }
    FlatButton* font_plus_btn() const { return font_plus_btn_; }
    QLineEdit* font_size_var_lbl() const { return font_size_var_lbl_; }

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
    // Construction (practice_frame.cpp)
    void load_exercise_colors_();
    void build_ui_();
    void build_metrics_(QVBoxLayout* page);
    void build_keyboard_area_(QVBoxLayout* page);
    void build_text_area_(QVBoxLayout* page);
    void build_toolbar_(QVBoxLayout* page);
    void load_default_text_();
    void paste_text_();
    void toggle_fullscreen_();
    void refresh_fullscreen_button_();
    void launch_cascade_();
    void font_increase_();
    void font_decrease_();
    void set_font_size_(int size);
    void show_message_(const QString& title, const QString& text);

    // Typing (practice_input.cpp)
    void on_key_(const QString& character, const QString& key_name);
    void on_backspace_();
    void on_vkb_click_(const QString& ch);
    void after_key_(const KeyOutcome& outcome);
    void flash_key_(const QString& typed, const QString& flash_key, bool correct);
    void update_metrics_();
    void reset_metrics_();
    void start_clock_();
    void clock_tick_();
    void finish_();
    QString store_session_();  // the error text, empty when stored
    void play_sound_(bool correct);

    // Drawing (practice_render.cpp)
    void render_text_();
    void schedule_render_();
    void clear_render_caches_();
    void ensure_fonts_(const QString& family, int size);
    int char_width_(char32_t ch, bool bold);
    struct CharLook {
        QString glyph;
        QColor fill;
        bool bold = false;
        int advance = 0;
    };
    CharLook char_look_(std::size_t i, std::size_t cursor, bool spaces);
    void draw_line_(int line, std::size_t cursor);
    void update_line_(int line, std::size_t cursor);
    void erase_line_(int line);
    void draw_visible_lines_(bool all_dirty, std::size_t cursor, bool missing_only = false);
    void keep_cursor_in_view_(int content_height);
    void fit_whole_lines_();
    void update_click_hint_();

    // Room (practice_widgets.cpp): in a narrow place the buttons show their
    // icon only (the words in their tooltip), the check boxes stack and the
    // result figures take two rows; in a short place with the result panel
    // open the keyboard area and then the metric bar (whose figures the panel
    // repeats) step aside, so the text keeps its lines.
    struct IconButton {
        FlatButton* button = nullptr;
        QString icon;
        QString words;
    };
    void fit_to_room_();
    FlatButton* add_icon_button_(std::vector<IconButton>& group, FlatButton* button, const QString& icon,
                                 const QString& words);
    void relabel_(IconButton& entry, const QString& icon, const QString& words);
    void apply_compact_(std::vector<IconButton>& group, bool compact);
    // The result figures in rows of `columns` cells.
    void arrange_result_cells_(int columns);
    // Cells per row that fit the page's width.
    int result_columns_fitting_() const;
    void on_view_changed_();

    // Result panel (result_panel.cpp)
    void show_result_(int cpm, int wpm, double accuracy, double elapsed);
    void hide_result_();
    QWidget* build_speed_chart_(QWidget* parent);
    QWidget* build_drill_comparison_(QWidget* parent);

    struct FontPair {
        QFont normal;
        QFont bold;
    };

    // Widgets
    QLabel* lesson_title_lbl_ = nullptr;
    QLabel* status_lbl_ = nullptr;
    QFrame* result_frame_ = nullptr;
    InputEntry* input_entry_ = nullptr;
    Canvas* text_canvas_ = nullptr;
    QScrollBar* text_scroll_ = nullptr;
    VirtualKeyboard* vkb_ = nullptr;
    QFrame* vkb_container_ = nullptr;
    QFrame* stats_toggle_bar_ = nullptr;
    FlatButton* stats_toggle_btn_ = nullptr;
    MetricBar* metrics_bar_ = nullptr;
    QCheckBox* vkb_check_ = nullptr;
    QCheckBox* spaces_check_ = nullptr;
    FlatButton* restart_btn_ = nullptr;
    FlatButton* paste_btn_ = nullptr;
    FlatButton* fs_btn_ = nullptr;
    FlatButton* cascade_btn_ = nullptr;
    FlatButton* font_minus_btn_ = nullptr;
    FlatButton* font_plus_btn_ = nullptr;
    QLineEdit* font_size_var_lbl_ = nullptr;

    QString mode_;
    std::unique_ptr<Lesson> lesson_;
    std::unique_ptr<Exercise> exercise_;
    Clock clock_;

    // Exercise appearance
    int exercise_font_size_ = 14;
    QColor ex_bg_, ex_text_, ex_cursor_, ex_correct_, ex_wrong_, ex_pending_;

    // View state
    bool stats_visible_ = true;
    bool text_set_ = false;  // a text was set (the default text then stays away)
    QVBoxLayout* page_layout_ = nullptr;
    QFrame* text_area_ = nullptr;
    QFrame* toolbar_ = nullptr;
    QWidget* result_holder_ = nullptr;
    QFrame* canvas_frame_ = nullptr;
    QLabel* click_hint_ = nullptr;
    NextLesson next_lesson_;
    std::optional<DrillFocus> drill_;
    Canvas* speed_chart_ = nullptr;
    QWidget* drill_box_ = nullptr;
    std::vector<std::array<QWidget*, 3>> drill_rows_;  // the lines of drill_box_, top to bottom
    QFrame* keyboard_area_ = nullptr;
    QWidget* options_ = nullptr;
    std::vector<IconButton> tool_buttons_;
    std::vector<IconButton> result_buttons_;
    std::vector<QWidget*> result_cells_;
    QWidget* result_cells_box_ = nullptr;
    int toolbar_full_width_ = 0;  // the toolbar with every word shown
    int options_full_width_ = 0;  // the check boxes side by side
    int result_full_width_ = 0;   // the result figures and buttons in one row each
    bool compact_ = false;
    bool options_stacked_ = false;
    int result_narrow_ = -1;   // the result panel's arrangement; -1 before it is fitted
    int result_columns_ = -1;  // result figures per row; -1 before they are arranged
    bool fitting_ = false;
    bool syncing_scroll_ = false;

    // Timers
    QTimer* clock_timer_ = nullptr;
    QTimer* congrats_timer_ = nullptr;
    QHash<QString, QTimer*> key_flash_timers_;
    bool render_pending_ = false;  // a redraw is due at the end of this event-loop turn

    // Drawing caches
    QHash<QString, FontPair> font_cache_;  // "family|size"
    QString font_key_;                     // the pair in use
    const FontPair* fonts_ = nullptr;
    bool fixed_width_ = false;                           // fonts unusable: size x 0.62
    std::unordered_map<char32_t, int> char_w_cache_[2];  // normal, bold widths of the pair in use
    TextLayout layout_;                                  // where each character goes
    int line_height_ = 26;
    int cursor_top_ = 16;

    // What is on the canvas
    struct LineItems {
        bool drawn = false;
        std::size_t begin = 0, end = 0;  // the characters it was drawn with
        std::vector<int> ids;            // one text item per character
    };
    std::vector<LineItems> line_items_;         // by line; empty when not drawn
    int drawn_lo_ = 0, drawn_hi_ = 0;           // drawn lines [lo, hi)
    std::size_t dirty_from_ = std::size_t(-1);  // first character changed since the last draw
    std::size_t drawn_cursor_ = 0;
    bool full_redraw_ = true;
    bool in_render_ = false;
};

}  // namespace clavora
