#pragma once
// The exercise text as assistive technologies see it: a read-only text whose
// caret stands on the next character to type. Each character says whether it
// was typed (right or wrong) or remains, through its text attributes; the
// description counts them. Everything is read from the view when asked.

#include <QAccessibleWidget>

namespace clavora {

class ExerciseTextView;

class ExerciseTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ExerciseTextAccessible(ExerciseTextView* view);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selection_index, int* start_offset, int* end_offset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int) override {}  // the learner's typing moves it, nothing else
    QString text(int start_offset, int end_offset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start_offset, int* end_offset) const override;

private:
    ExerciseTextView* view_() const;
};

}  // namespace clavora
