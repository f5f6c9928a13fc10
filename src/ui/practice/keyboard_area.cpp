/*
 * Stacks a row of options over a centred on-screen keyboard and colours its keys as they are
 * typed. Clicks on the keyboard are passed on as a signal. A flash takes one of two paths, chosen
 * afresh at each key: a timer per key that returns it to normal, or, with less motion, one
 * remembered key that the next different key clears.
 */
#include "ui/practice/keyboard_area.h"

#include "ui/widgets/label_style.h"

#include "ui/keyboard/virtual_keyboard.h"
#include "ui/shell/clavora_app.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace clavora {
KeyboardArea::KeyboardArea(QWidget* parent, ClavoraApp& app, const QString& bg,
                           const std::function<QWidget*(QWidget*)>& options, bool keyboard_shown)
    : QFrame(parent), app_(app)
{
    setObjectName(QStringLiteral("plain"));
    setStyleSheet(frame_style(bg));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 5, 20, 5);
    v->setSpacing(0);
    v->addWidget(options(this));

    container_ = plain_frame(this, bg);
    auto* h = new QHBoxLayout(container_);
    h->setContentsMargins(0, 5, 0, 5);
    vkb_ = new VirtualKeyboard(container_, app);
    vkb_->set_click_callback([this](const QString& ch) { emit key_clicked(ch); });
    h->addStretch(1);
    h->addWidget(vkb_);
    h->addStretch(1);
    v->addWidget(container_);
    container_->setVisible(keyboard_shown);
}

void KeyboardArea::set_keyboard_shown(bool shown)
{
    container_->setVisible(shown);
}

void KeyboardArea::flash(const QString& typed, const QString& flash_key, bool correct)
{
    if (app_.reduce_motion()) {
        // The same key twice running, say a then a, skips this and is only recoloured; a then b
        // clears a first.
        if (!steady_key_.isEmpty() && steady_key_ != flash_key)
            vkb_->highlight(steady_key_, QStringLiteral("normal"));
        vkb_->highlight(typed, correct ? QStringLiteral("correct") : QStringLiteral("wrong"));
        steady_key_ = flash_key;
        return;
    }
    vkb_->highlight(typed, correct ? QStringLiteral("correct") : QStringLiteral("wrong"));
    // One pending return to normal per key: a key pressed again within 200 ms
    // returns to normal 200 ms after its last press.
    QTimer*& timer = flash_timers_[flash_key];
    // A key's first flash finds the null pointer operator[] has just inserted and makes its timer;
    // later flashes reuse it, and start() restarts the wait if it is still running.
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, flash_key] { vkb_->highlight(flash_key, QStringLiteral("normal")); });
    }
    timer->start(200);
}

}  // namespace clavora
