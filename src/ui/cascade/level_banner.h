#pragma once
// The banner of a level-up: the icon of the level left, swaying and waving,
// rises into the middle of the Cascade page with the new level's name, stays
// a moment and rises out of sight (80 frames of 33 ms). With less motion it
// stands still in the middle for the same time.

#include <QFrame>

#include <functional>

namespace clavora {

class Canvas;
class ClavoraApp;

class LevelBanner : public QFrame {
    Q_OBJECT
public:
    static constexpr int WIDTH = 260;
    static constexpr int HEIGHT = 230;
    static constexpr int FRAMES = 80;
    static constexpr int FRAME_MS = 33;

    // Shown over `page`, centred; closes itself after its frames, or at its
    // next frame once `running` answers false.
    LevelBanner(QWidget* page, ClavoraApp& app, int old_level, int new_level, std::function<bool()> running);

    int frame() const { return t_; }
    const Canvas* canvas() const { return canvas_; }
    // The text under the figure: "-> Niveau n" and the new level's label.
    static QString banner_text(int new_level);

signals:
    void closed();

private:
    void draw_frame_();
    // The figure at frame t_; `still` draws it at rest in the middle.
    void draw_figure_(bool still);
    void place_();

    ClavoraApp& app_;
    Canvas* canvas_ = nullptr;
    int old_level_;
    int new_level_;
    int t_ = 0;
    std::function<bool()> running_;
};

}  // namespace clavora
