#pragma once
// The result panel of the practice page, shown under the toolbar at the
// finish: the grade, seven figures, after a drill the table of the drilled
// keys before and after, the speed second by second, and the buttons to go on
// (announced as signals; the page decides where they lead).
//
// In a narrow place the figures take several rows and the buttons show their
// icons only (fit_width); in a short one the page asks the chart and then the
// table's last lines to give way.

#include "core/practice/drill.h"
#include "ui/practice/icon_button.h"

#include <QString>
#include <QWidget>

#include <vector>
#include <array>

class QFrame;

namespace clavora {

class Canvas;
class Exercise;
class Palette;

class ResultPanel : public QWidget {
    Q_OBJECT
public:
    // The buttons beside "Recommencer" and "Voir les stats".
    struct Offer {
        bool other_lessons = false;
        bool next_lesson = false;
        bool next_text = false;  // "Continuer" to a new text of the same kind
    };

    ResultPanel(QWidget* parent, const Palette& colors);

    // Fills the panel with the result of the finished `exercise` (a drill on
    // `drill` when not null) in the font `family`, and shows it.
    void show_result(const Exercise& exercise, const DrillFocus* drill, Offer offer, const QString& family);

    // ---- room ----
    // Figures per row and button labels for a page `width` px wide.
    void fit_width(int width);
    // The chart and every line of the drill table on show again.
    void restore_parts();
    // One step of giving way in height: the chart when a drill table is there
    // (give_way_chart), then the table's last lines, three staying. False when
    // there is nothing more to give.
    bool give_way_chart();
    bool give_way_drill_line();

    // ---- read access ----
    // The per-second speed chart (null before a finish).
    Canvas* speed_chart() const { return speed_chart_; }
    // The before/after table of a finished drill (null when none is shown).
    QWidget* drill_comparison_box() const { return drill_box_; }

signals:
    void restart_requested();
    void stats_requested();
    void lessons_requested();
    void next_lesson_requested();
    void next_text_requested();

private:
    QWidget* build_speed_chart_(QWidget* parent, const Exercise& exercise, const QString& family);
    QWidget* build_drill_comparison_(QWidget* parent, const Exercise& exercise, const DrillFocus& drill,
                                     const QString& family);
    // The figures in rows of `columns` cells.
    void arrange_cells_(int columns);
    // Cells per row that fit a page `width` px wide.
    int columns_fitting_(int width) const;

    const Palette& colors_;
    QFrame* frame_ = nullptr;
    Canvas* speed_chart_ = nullptr;
    QWidget* drill_box_ = nullptr;
    std::vector<std::array<QWidget*, 3>> drill_rows_;  // the lines of drill_box_, top to bottom
    std::size_t drill_rows_shown_ = 0;
    std::vector<IconButton> buttons_;
    std::vector<QWidget*> cells_;
    QWidget* cells_box_ = nullptr;
    int full_width_ = 0;  // the figures and buttons in one row each
    int narrow_ = -1;     // the arrangement; -1 before it is fitted
    int columns_ = -1;    // figures per row; -1 before they are arranged
};

}  // namespace clavora
