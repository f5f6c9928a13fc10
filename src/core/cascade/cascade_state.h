#pragma once
// The rules of one Cascade game, with no display: the word pool, spawning,
// the fall of the words, typing, catching, scoring, levels and lives.
//
// The page owns one CascadeState and drives it from its timers: spawn_word()
// at each spawn, tick() every TICK ms, on_key() for each key of the input
// field. The clock (seconds) and the random engine are given, so a game can
// be replayed exactly.

#include "core/cascade/cascade_rng.h"
#include "core/cascade/falling_word.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace clavora {

class CascadeState {
public:
    using Clock = std::function<double()>;
    // Width in px of `text` in the bold font (family, size); negative when it
    // cannot be measured.
    using Measure = std::function<int(const QString& text, const QString& family, int size)>;
    using Today = std::function<QDate()>;
    using Flag = std::function<bool()>;
    // Called by tick() for each word to show, in order: a falling word (with
    // its target flag) or a caught word whose effect is on.
    using DrawFn = std::function<void(const FallingWord& word, bool is_target)>;

    enum class KeyOutcome { Ignored, Wrong, Advanced, Caught };
    struct KeyResult {
        KeyOutcome outcome = KeyOutcome::Ignored;
        int level_left = 0;  // the level a level-up left; 0 when the level stayed
    };
    struct TickResult {
        int missed = 0;          // words that reached the ground in this tick
        bool game_over = false;  // this tick took the last life
    };

    explicit CascadeState(Clock clock = {}, std::uint32_t seed = std::random_device{}());

    void set_measure(Measure measure) { measure_ = std::move(measure); }
    // The date that picks the season's effects (today by default).
    void set_today(Today today) { today_ = std::move(today); }
    // Whether a caught word shows an effect, read at each catch (on by default).
    void set_anim_option(Flag flag) { anim_option_ = std::move(flag); }

    // A new game at `level` (1 to 5) on the words of `text`.
    void start(int level, const QString& text);
    // The game stops running; words and figures stay as they are.
    void stop();
    // A pause holds the game as it is: no tick, spawn or key changes it and
    // the paused time does not count in elapsed(). Only a running game pauses.
    void pause();
    void resume();
    bool paused() const { return paused_; }
    // Forgets every word; not running.
    void clear_words();

    // Spawning: true when fewer words than the level allows are falling.
    bool wants_word() const;
    // A new word from the pool at the top of a canvas of that size; null when
    // no game runs.
    const FallingWord* spawn_word(int canvas_w, int canvas_h, const QString& family, int size);
    int spawn_interval() const;

    // One run of the game loop; nothing happens when no game runs.
    TickResult tick(const DrawFn& draw = {});
    // Index in words() of the word nearest the ground that still takes
    // letters; -1 when there is none.
    int target_index() const;

    // One key: its character and X-style key name.
    KeyResult on_key(const QString& character, const QString& key_name);
    // Keys the game never counts: no character, BackSpace, Tab, Return,
    // Escape, the arrows and the space bar.
    static bool is_ignored_key(const QString& character, const QString& key_name);

    bool running() const { return running_; }
    int score() const { return score_; }
    int lives() const { return lives_; }
    int level() const { return level_; }
    int words_caught() const { return words_caught_; }
    int words_missed() const { return words_missed_; }
    int total_chars() const { return total_chars_; }
    int correct_chars() const { return correct_chars_; }
    bool started() const { return started_; }
    // Seconds since the start; 0 before the first game.
    double elapsed() const;
    // Correct keys over counted keys, in percent (0 when none was counted).
    double accuracy() const;
    const std::vector<FallingWord>& words() const { return words_; }
    const QStringList& pool() const { return pool_; }
    int pool_idx() const { return pool_idx_; }
    CascadeRng& rng() { return rng_; }

private:
    void catch_word_(FallingWord& word, KeyResult& result);

    Clock clock_;
    CascadeRng rng_;
    Measure measure_;
    Today today_;
    Flag anim_option_;

    std::vector<FallingWord> words_;
    QStringList pool_;
    int pool_idx_ = 0;
    bool running_ = false;
    bool started_ = false;
    int score_ = 0;
    int lives_ = 3;
    int level_ = 1;
    int words_caught_ = 0;
    int words_missed_ = 0;
    int total_chars_ = 0;
    int correct_chars_ = 0;
    double start_time_ = 0;
    bool paused_ = false;
    double paused_at_ = 0;
};

}  // namespace clavora
