#pragma once
// The middle of the practice page: the lesson's title, the exercise text
// (ExerciseTextView), the start hint under it, the practically invisible input
// field that takes the keys, and the hint asking for a click on the text while
// the keyboard focus is elsewhere. A click on the text gives the field the focus.

#include "ui/practice/exercise_text_view.h"

#include <QFrame>
#include <QString>

class QLabel;

namespace clavora {

class InputEntry;
class Palette;

class PracticeTextArea : public QFrame {
    Q_OBJECT
public:
    PracticeTextArea(QWidget* parent, const Palette& colors, const QString& family, const Exercise& exercise,
                     ExerciseTextView::FamilyOf text_family);

    void set_title(const QString& title);
    // "Appuyez sur une touche pour commencer…" until the first key.
    void show_start_hint();
    void hide_start_hint();
    // Whether the click hint is on show.
    bool click_hint_shown() const;

    ExerciseTextView* view() const { return view_; }
    InputEntry* input_entry() const { return input_entry_; }
    QLabel* title_label() const { return title_; }
    QLabel* status_label() const { return status_; }

private:
    const Palette& colors_;
    QLabel* title_ = nullptr;
    ExerciseTextView* view_ = nullptr;
    QLabel* status_ = nullptr;
    InputEntry* input_entry_ = nullptr;
    QLabel* click_hint_ = nullptr;
};

}  // namespace clavora
