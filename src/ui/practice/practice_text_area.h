#pragma once
// The middle of the practice page: the lesson's title, the exercise text
// (ExerciseTextView), the finger line under it (which fingers press the next
// character's keys), the start hint, the practically invisible input
// field that takes the keys, and the hint asking for a click on the text while
// the keyboard focus is elsewhere. A click on the text gives the field the focus.

#include "ui/practice/exercise_text_view.h"

#include <QFrame>
#include <QHash>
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
    // Stops watching the focus before the children go: deleting a focused
    // input field moves the focus, and the page is no longer whole by then.
    ~PracticeTextArea() override;

    void set_title(const QString& title);
    // "Appuyez sur une touche pour commencer…" until the first key.
    void show_start_hint();
    void hide_start_hint();
    // Whether the click hint is on show.
    bool click_hint_shown() const;
    // "Doigt : index gauche" for the next character `ch` on the layout named
    // `layout_name`; an empty line for a character the layout cannot type, no
    // line at all for 0 (no next character). Cheap to call at every key: the line of each
    // character is kept, and the label only changes when its text does.
    void show_fingers_for(const QString& layout_name, char32_t ch);

    ExerciseTextView* view() const { return view_; }
    InputEntry* input_entry() const { return input_entry_; }
    QLabel* title_label() const { return title_; }
    QLabel* status_label() const { return status_; }
    QLabel* finger_label() const { return fingers_; }

private:
    const Palette& colors_;
    QLabel* title_ = nullptr;
    ExerciseTextView* view_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* fingers_ = nullptr;
    QString fingers_layout_;                // the layout of the lines kept below
    QHash<char32_t, QString> finger_lines_;  // the line of each character met so far
    InputEntry* input_entry_ = nullptr;
    QLabel* click_hint_ = nullptr;
    QMetaObject::Connection focus_watch_;  // the application's focusChanged
};

}  // namespace clavora
