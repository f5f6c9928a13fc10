#pragma once
// The bottom of the practice page: the row of check boxes it is given, and
// the on-screen keyboard centred under them. Each key typed flashes its key
// (right or wrong) for 200 ms, or until the next key when the learner asks
// for less motion; a click on a key is announced as a signal.

#include <QFrame>
#include <QHash>
#include <QString>

#include <functional>

class QTimer;

namespace clavora {

class ClavoraApp;
class VirtualKeyboard;

class KeyboardArea : public QFrame {
    Q_OBJECT
public:
    // `options` goes above the keyboard; the keyboard shows when `keyboard_shown`.
    KeyboardArea(QWidget* parent, ClavoraApp& app, const QString& bg,
                 const std::function<QWidget*(QWidget*)>& options, bool keyboard_shown);

    void set_keyboard_shown(bool shown);
    // The key of `typed` in the colour of a right or wrong key; `flash_key`
    // returns to normal 200 ms after its last flash (with less motion: when
    // another key is marked).
    void flash(const QString& typed, const QString& flash_key, bool correct);

    VirtualKeyboard* keyboard() const { return vkb_; }
    QFrame* keyboard_container() const { return container_; }

signals:
    // A click on a key of the on-screen keyboard: its character.
    void key_clicked(const QString& character);

private:
    ClavoraApp& app_;
    VirtualKeyboard* vkb_ = nullptr;
    QString steady_key_;  // the key marked until the next one, with less motion
    QFrame* container_ = nullptr;
    QHash<QString, QTimer*> flash_timers_;
};

}  // namespace clavora
