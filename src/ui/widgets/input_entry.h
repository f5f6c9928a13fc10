#pragma once
// The practically invisible input field of the practice page. It takes the
// keyboard focus and turns everything the learner types into typed characters:
// key presses (through map_key_event) and text committed by an input method
// (dead keys and compose sequences on Linux, IMEs everywhere), one code point
// at a time. It never shows or keeps a character.

#include <QLineEdit>
#include <QString>

#include <functional>

namespace clavora {

class InputEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit InputEntry(QWidget* parent = nullptr);

    // Input methods (dead keys, compose, IMEs) stay enabled although the field
    // is read-only for the toolkit.
    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Whether Tab and Shift+Tab are typed (the default) or move the keyboard
    // focus to the next or previous control, asked at each press: an exercise
    // under way keeps them, so a stray Tab never carries the keys off to a
    // button. Ctrl+Tab and Ctrl+Shift+Tab always move the focus.
    void set_keeps_tab(std::function<bool()> keeps_tab) { keeps_tab_ = std::move(keeps_tab); }

signals:
    // One key press or one committed code point: its character (possibly
    // empty) and its X-style key name.
    void key_typed(const QString& character, const QString& key_name);
    // The BackSpace key (never reaches key_typed).
    void backspace_pressed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Draws nothing: the field never holds text, and its text cursor would show
    // as a stray dot under the exercise.
    void paintEvent(QPaintEvent* event) override;

private:
    // A focus move asked by Tab or Ctrl+Tab; false when the key is typed.
    bool moves_focus_(const QKeyEvent& key) const;

    std::function<bool()> keeps_tab_;
};

}  // namespace clavora
