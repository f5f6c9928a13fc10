#pragma once
// The Cascade page: words of a lesson fall inside clouds towards the ground
// and are caught by typing them. The rules live in CascadeState; the page
// runs its timers, takes the keys, keeps the score bar and draws the canvas.
//
// Other pages hand it a lesson with set_lesson() before showing it. A game
// runs while the page is shown: leaving the page or minimising the window
// pauses it (a key or a click on the page resumes it, score and lives kept);
// "Stop", the loss of the last life and closing the window end it.

#include "core/cascade/cascade_state.h"
#include "core/lessons/lesson.h"
#include "ui/shell/page.h"

#include <QHash>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace clavora {

class Canvas;
class CascadeScenery;
class CascadeSplash;
class EffectPainter;
class FlatButton;
class GameOverPanel;
class InputEntry;

class CascadeGame : public Page {
    Q_OBJECT
public:
    CascadeGame(QWidget* main_area, ClavoraApp& app);
    ~CascadeGame() override;

    // The lesson whose words fall at the next start (nullopt: the first lesson
    // of the library). A running game is not touched.
    void set_lesson(std::optional<Lesson> lesson);
    const std::optional<Lesson>& lesson() const { return preset_lesson_; }
    // The lesson name the splash shows.
    QString lesson_text_shown() const;

    void fullscreen_changed() override;

    // Replaying a game exactly (tests, screenshots): the clock, the random
    // seed and the date that picks the season's effects, for the next start.
    void set_clock(CascadeState::Clock clock);
    void set_seed(std::uint32_t seed);
    void set_today(CascadeState::Today today);
    // With manual time the game timers are never armed: advance(ms) runs the
    // ticks and spawns that `ms` milliseconds would have brought.
    void set_manual_time(bool on) { manual_time_ = on; }
    void advance(int ms);

    const CascadeState& state() const { return *state_; }
    const Canvas& canvas() const { return *canvas_; }
    bool splash_shown() const;
    // The pause notice is on show over a paused game.
    bool pause_shown() const;
    // The panel of the game that ended; null while none is shown.
    const GameOverPanel* game_over_panel() const { return panel_; }
    // A loop or spawn timer is pending.
    bool timers_active() const;
    // The value shown in a cell of the score bar: "score", "lives", "level",
    // "caught", "missed", "accuracy".
    QString hud_text(const QString& cell) const;
    QColor hud_colour(const QString& cell) const;
    QColor input_background() const;
    QString fullscreen_button_text() const;
    int level_choice() const;

signals:
    void game_ended(bool lost);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_ui_();
    QLabel* top_lbl_(QWidget* parent, const QString& key, const QString& title, const QString& value);
    void start_();
    void stop_();
    void pause_();
    void resume_();
    void game_loop_();
    void schedule_spawn_();
    // The canvas's accessible description names the words falling now.
    void describe_words_();
    void on_key_(const QString& character, const QString& key_name);
    void word_missed_(int count);
    void update_hud_();
    void show_game_over_(bool aborted);
    void reset_splash_();
    void toggle_fullscreen_();
    void refresh_fullscreen_button_();
    void flash_level_(int old_level);
    void flash_input_(bool wrong);
    void arm_loop_(int ms);
    void arm_spawn_(int ms);
    void cancel_timers_();
    void new_state_();

    std::unique_ptr<CascadeState> state_;
    CascadeState::Clock clock_;
    std::optional<std::uint32_t> seed_;
    CascadeState::Today today_;
    std::optional<Lesson> preset_lesson_;
    std::vector<Lesson> lessons_ref_;

    Canvas* canvas_ = nullptr;
    InputEntry* input_ = nullptr;
    FlatButton* stop_btn_ = nullptr;
    FlatButton* fs_btn_ = nullptr;
    CascadeSplash* splash_ = nullptr;
    GameOverPanel* panel_ = nullptr;
    QLabel* pause_lbl_ = nullptr;
    QHash<QString, QLabel*> hud_;
    std::unique_ptr<CascadeScenery> scenery_;
    std::unique_ptr<EffectPainter> effects_;

    QTimer loop_timer_;
    QTimer spawn_timer_;
    bool manual_time_ = false;
    qint64 sim_now_ = 0;
    qint64 next_tick_at_ = -1;
    qint64 next_spawn_at_ = -1;
};

}  // namespace clavora
