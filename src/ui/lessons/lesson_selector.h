#pragma once
// The lessons page: on the left the lessons of the library in their suggested
// order with a progress mark and the selected lesson's information; on the
// right a practice frame in which the launched lesson is typed.
//
// A selector above the list chooses the course shown: first the course made
// for the keyboard layout in use, in the interface language (it follows the
// layout setting), then the written courses, the interface language's first;
// the learner's imports are listed with every course.
//
// Selecting a row only shows its information; the start button, Return or a
// double click loads it into the practice frame. The list keeps the lesson of
// the practice frame selected across refreshes and visits, and a finished
// attempt refreshes the marks at once.

#include "core/progress_store.h"
#include "core/lessons/lesson.h"
#include "ui/shell/page.h"

#include <QHash>

#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QSplitter;

namespace clavora {

class FlatButton;
class PracticeFrame;

class LessonSelector : public Page {
    Q_OBJECT
public:
    // Progress marks at the head of each row.
    static constexpr const char* MARK_COMPLETED = "✅";
    static constexpr const char* MARK_STARTED = "▶";
    static constexpr const char* MARK_NEW = "○";
    // Widths of the left pane in px: asked and minimum.
    static constexpr int LEFT_PANE_WIDTH = 300;
    static constexpr int LEFT_PANE_MIN_WIDTH = 260;
    static constexpr int PRACTICE_PANE_MIN_WIDTH = 400;

    LessonSelector(QWidget* main_area, ClavoraApp& app);

    // Reloads the lessons and the active profile's progress, then selects the
    // lesson of the practice frame (or the one selected before, or the first).
    void refresh() override;
    // Hides (true) or shows again (false) the left pane; a request that finds
    // the pane already in the asked state changes nothing. The main window's
    // full-screen toggle calls it while this page is on show.
    Q_INVOKABLE void toggle_panel(bool hide);
    // Passes the keyboard layout on to the practice frame.
    void update_layout(const QString& layout_name) override;
    void fullscreen_changed() override;

    // The course shown: a written course's language code ("de") or the id of
    // a course made for a layout ("fr-azerty"); and the choice of another one
    // (as from the selector); a code without a course shows the first one.
    const QString& course() const { return course_; }
    void set_course(const QString& code);

    // Whether the left pane is in the split now.
    bool panel_shown() const;
    // The text of row `row` of the list ("  ✅  Name"), empty past its end.
    QString row_text(int row) const;

    // The lessons shown, in list order; row i shows lessons[i].
    std::vector<Lesson> lessons;
    // The lesson last selected in the list; nothing before the first selection.
    std::optional<Lesson> selected_lesson;
    // The embedded practice frame (mode "lesson") and the widgets tests reach.
    PracticeFrame* practice() const { return practice_; }
    QSplitter* paned() const { return paned_; }
    QListWidget* listbox() const { return listbox_; }
    QComboBox* course_box() const { return course_box_; }
    QLabel* info_name() const { return info_name_; }
    QLabel* info_desc() const { return info_desc_; }
    QLabel* info_stats() const { return info_stats_; }
    FlatButton* start_button() const { return start_button_; }
    FlatButton* cascade_button() const { return cascade_button_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_ui_();
    QFrame* build_left_pane_();
    QComboBox* build_course_box_(QWidget* parent);
    // Shows the information of the selected row.
    void on_select_();
    // Loads the selected lesson into the practice frame and focuses its input.
    void launch_selected_();
    void clear_info_();
    // The active profile's progress by lesson file; empty when unreadable.
    QHash<QString, LessonProgress> read_progress_() const;
    // Marks and information again after a finished attempt.
    void refresh_marks_();
    // Row of the lesson stored as `filename`, -1 when it is not listed.
    int row_of_(const QString& filename) const;
    void select_lesson_(const QString& filename);

    PracticeFrame* practice_ = nullptr;
    QSplitter* paned_ = nullptr;
    QListWidget* listbox_ = nullptr;
    QComboBox* course_box_ = nullptr;
    QString layout_;  // the keyboard layout in use
    QString course_;
    QLabel* info_name_ = nullptr;
    QLabel* info_desc_ = nullptr;
    QLabel* info_stats_ = nullptr;
    FlatButton* start_button_ = nullptr;
    FlatButton* cascade_button_ = nullptr;
    QFrame* left_pane_ = nullptr;
    QFrame* practice_pane_ = nullptr;
};

}  // namespace clavora
