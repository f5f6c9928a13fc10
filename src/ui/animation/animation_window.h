#pragma once
// The congratulation overlay: a frame over the whole main window, sidebar
// included, with a message drawn at random, a close button and one animation
// (a drawn one or a GIF file). A left click anywhere on it or any key closes
// it (the key is typed nowhere), and it closes itself 5 s after it opened.
// When the learner asks for less motion it shows the message alone, still.
//
// Every step of an animation runs on a one-shot timer started by schedule();
// closing cancels them all (and the automatic close), and a timer that still
// fires finds the overlay closed and does nothing.

#include "ui/widgets/canvas.h"

#include <QFrame>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QTimer;

namespace clavora {

class ClavoraApp;
class DrawnAnimation;
class FlatButton;
class GifPlayer;

class AnimationWindow : public QFrame {
    Q_OBJECT
public:
    static constexpr int AUTO_CLOSE_MS = 5000;
    // The drawing size when neither the overlay nor its host has one yet.
    static constexpr int FALLBACK_W = 800;
    static constexpr int FALLBACK_H = 600;

    // Opens over `parent` (the main window) and starts `anim_name`: a drawn
    // animation's key or the path of a GIF file; anything else plays the
    // fireworks. `seed` fixes the random draws (tests, pictures).
    AnimationWindow(QWidget* parent, ClavoraApp& app, const QString& anim_name,
                    std::optional<std::uint32_t> seed = std::nullopt);
    ~AnimationWindow() override;

    // Runs fn after delay_ms while the overlay is open; nothing once it closed.
    void schedule(int delay_ms, std::function<void()> fn);
    // Stops every timer and destroys the overlay (later, from the event loop).
    void close_overlay();
    // Plays on at once to frame `frame` of the drawn animation (or `frame`
    // GIF steps), for pictures of the overlay; the steps go on from there.
    void play_to(int frame);

    const QString& anim_name() const { return anim_name_; }
    bool running() const { return running_; }
    int draw_width() const { return W_; }
    int draw_height() const { return H_; }
    Canvas* canvas() const { return canvas_; }
    FlatButton* close_button() const { return close_btn_; }
    ItemId message_item() const { return message_id_; }
    // Step timers started and not yet run or cancelled.
    int pending_steps() const { return int(after_ids_.size()); }
    bool auto_close_pending() const;
    // What plays: the drawn animation, or the GIF (null otherwise).
    const DrawnAnimation* drawn() const { return drawn_.get(); }
    const GifPlayer* gif() const { return gif_.get(); }
    ItemId gif_item() const { return gif_img_id_; }

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool in_my_window_(QObject* watched) const;
    void read_size_();
    void place_close_button_();
    void dispatch_(const QString& name);
    void start_drawn_(const QString& key);
    void drawn_step_();
    void anim_gif_(const QString& path);
    void gif_step_();
    void gif_failed_(const QString& path, const QString& error);

    ClavoraApp& app_;
    QString anim_name_;
    std::uint32_t seed_;
    bool running_ = true;
    int W_ = FALLBACK_W;
    int H_ = FALLBACK_H;
    Canvas* canvas_ = nullptr;
    FlatButton* close_btn_ = nullptr;
    QTimer* auto_close_ = nullptr;
    ItemId message_id_ = 0;
    std::unordered_map<int, std::function<void()>> after_ids_;  // timer id -> step
    std::unique_ptr<DrawnAnimation> drawn_;
    std::unique_ptr<GifPlayer> gif_;
    QString gif_path_;
    ItemId gif_img_id_ = 0;
    bool gif_error_told_ = false;
};

}  // namespace clavora
