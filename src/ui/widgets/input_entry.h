#pragma once
// The practically invisible input field of the practice page. It takes the
// keyboard focus and turns everything the learner types into typed characters:
// key presses (through map_key_event) and text committed by an input method
// (dead keys and compose sequences on Linux, IMEs everywhere), one code point
// at a time. It never shows or keeps a character.

#include <QLineEdit>
#include <QString>

namespace clavora {

class InputEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit InputEntry(QWidget* parent = nullptr);

    // Input methods (dead keys, compose, IMEs) stay enabled although the field
    // is read-only for the toolkit.
    using QLineEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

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
};

}  // namespace clavora
