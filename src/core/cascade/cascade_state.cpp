/*
 * Runs the rules of a falling-word game without any display: start() builds a word pool,
 * spawn_word() drops words from it, tick() moves them and settles the misses, and on_key() matches
 * typed characters against them. The last three do nothing unless a game runs unpaused. They share
 * words_, kept in spawn order, where a caught word stays with exploding set while tick() counts
 * its effect down, so counting, targeting and typing must skip it. Random draws all come from
 * rng_, so changing their order changes a replayed game.
 */
#include "core/cascade/cascade_state.h"

#include "core/cascade/cascade_levels.h"
#include "core/cascade/catch_effect.h"
#include "core/cascade/spawn_placement.h"
#include "core/cascade/word_pool.h"
#include "core/theme/color_name.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

namespace clavora {

namespace {

constexpr ColorName WORD_COLOURS[] = {"word_cyan", "word_mint", "word_amber", "word_lilac",
                                      "word_pink", "word_gold", "word_coral"};

double wall_clock()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

CascadeState::CascadeState(Clock clock, std::uint32_t seed)
    : clock_(clock ? std::move(clock) : Clock(wall_clock)), rng_(seed)
{
    words_.reserve(16);
}

void CascadeState::start(int level, const QString& text)
{
    // start() does not reseed: a second game on the same object continues the random sequence
    // where the first one left it.
    pool_ = build_pool(text, rng_);
    level_ = std::clamp(level, LEVEL_MIN, LEVEL_MAX);
    score_ = 0;
    lives_ = 3;
    words_caught_ = words_missed_ = 0;
    total_chars_ = correct_chars_ = 0;
    start_time_ = clock_();
    started_ = true;
    words_.clear();
    pool_idx_ = 0;
    running_ = true;
    paused_ = false;
}

void CascadeState::stop()
{
    // Resuming first takes the pause out of the elapsed time; with paused_ left set, elapsed()
    // would stay frozen at paused_at_.
    resume();
    running_ = false;
}

void CascadeState::pause()
{
    if (!running_ || paused_)
        return;
    paused_ = true;
    paused_at_ = clock_();
}

void CascadeState::resume()
{
    if (!paused_)
        return;
    paused_ = false;
    // Shifts the start by the length of the pause: started at 100, paused at 110 and resumed at
    // 115 gives a start of 105, so elapsed() reads 15 at 120.
    start_time_ += clock_() - paused_at_;
}

void CascadeState::clear_words()
{
    words_.clear();
    running_ = false;
    paused_ = false;
}

double CascadeState::elapsed() const
{
    if (!started_)
        return 0.0;
    return (paused_ ? paused_at_ : clock_()) - start_time_;
}

double CascadeState::accuracy() const
{
    // The divisor is at least 1, so no counted key gives 0 rather than a division by zero; 3
    // correct keys of 4 give 75.
    return double(correct_chars_) / double(std::max(total_chars_, 1)) * 100.0;
}

bool CascadeState::wants_word() const
{
    if (!running_ || paused_)
        return false;
    // spawn_word() does not test this limit itself, so the caller has to ask here before each
    // spawn.
    const auto falling = std::count_if(words_.begin(), words_.end(), [](const FallingWord& w) { return !w.exploding; });
    return falling < level_info(level_).max_words;
}

int CascadeState::spawn_interval() const
{
    return level_info(level_).spawn_interval;
}

const FallingWord* CascadeState::spawn_word(int canvas_w, int canvas_h, const QString& family, int size)
{
    if (!running_ || paused_ || pool_.isEmpty())
        return nullptr;
    const int W = std::max(canvas_w, MIN_CANVAS_W);
    const int H = std::max(canvas_h, MIN_CANVAS_H);
    // The modulo starts the pool again once every word has been used.
    const QString text = pool_.at(pool_idx_ % pool_.size());
    ++pool_idx_;
    // Estimated letter width: size 24 gives 15 px, so a five-letter word is placed as 5 * 15 + 2 *
    // 48 = 171 px wide.
    const int cw = int(size * 0.65);
    const int est_w = int(text.size()) * cw + 2 * CLOUD_PAD_X;
    const QString colour = QString::fromLatin1(rng_.choice(WORD_COLOURS).hex());
    // Keeps 10 px free at the right edge. The floor of 10 stops a word wider than the canvas from
    // giving randint() an upper bound below its lower one.
    const int hi = std::max(10, W - est_w - 10);
    std::vector<QRectF> others;
    for (const FallingWord& w : words_)
        if (!w.exploding)
            others.push_back(w.cloud_rect());
    const int x = choose_spawn_x(others, est_w, size + 2 * CLOUD_PAD_Y, [this, hi] { return rng_.randint(10, hi); });
    int text_w = measure_ ? measure_(text, family, size) : -1;
    if (text_w < 0)
        text_w = int(text.size()) * cw;
    // Growing or erasing words_ can move its elements, so the returned pointer holds only until
    // the next spawn, tick or clear.
    words_.emplace_back(text, x, H, colour, family, size, text_w);
    return &words_.back();
}

int CascadeState::target_index() const
{
    int best = -1;
    for (int i = 0; i < int(words_.size()); ++i) {
        const FallingWord& w = words_[std::size_t(i)];
        if (w.exploding || w.done())
            continue;
        // y grows downwards, so the largest is nearest the ground; on a tie the strict test keeps
        // the older word.
        if (best < 0 || w.y > words_[std::size_t(best)].y)
            best = i;
    }
    return best;
}

CascadeState::TickResult CascadeState::tick(const DrawFn& draw)
{
    TickResult result;
    if (!running_ || paused_)
        return result;
    // Can be taken before the move because all falling words move by the same amount, which leaves
    // their order unchanged.
    const int target = target_index();
    const double speed = level_info(level_).speed;
    // Marks: 0 stays, 1 removed after its effect, 2 missed.
    std::size_t n = words_.size();
    for (std::size_t i = 0; i < n; ++i) {
        FallingWord& w = words_[i];
        if (w.exploding) {
            if (w.anim_enabled) {
                step_effect(w, rng_);
                if (draw)
                    draw(w, false);
            }
            // Counted after drawing, so the first frame shows t = 0.
            ++w.explode_t;
            continue;
        }
        w.y += speed;
        if (!w.at_ground() && draw)
            draw(w, int(i) == target);
    }
    // Misses first, then the caught words whose time is over.
    for (auto it = words_.begin(); it != words_.end();) {
        if (!it->exploding && it->at_ground()) {
            it = words_.erase(it);
            ++words_missed_;
            --lives_;
            ++result.missed;
            // Several words can land in one tick; testing running_ reports the end of the game
            // once.
            if (lives_ <= 0 && running_) {
                running_ = false;
                result.game_over = true;
            }
        } else {
            ++it;
        }
    }
    std::erase_if(words_, [](const FallingWord& w) {
        // An animated word goes when its count reaches 47, after frames 0 to 46; without an effect
        // it goes on its second tick.
        return w.exploding && w.explode_t > (w.anim_enabled ? EFFECT_LAST_FRAME : 1);
    });
    return result;
}

bool CascadeState::is_ignored_key(const QString& character, const QString& key_name)
{
    static const QStringList ignored{QStringLiteral("BackSpace"), QStringLiteral("Tab"),  QStringLiteral("Return"),
                                     QStringLiteral("Escape"),    QStringLiteral("Left"), QStringLiteral("Right"),
                                     QStringLiteral("Up"),        QStringLiteral("Down"), QStringLiteral("space")};
    return character.isEmpty() || ignored.contains(key_name);
}

CascadeState::KeyResult CascadeState::on_key(const QString& character, const QString& key_name)
{
    KeyResult result;
    if (!running_ || paused_ || is_ignored_key(character, key_name))
        return result;
    ++total_chars_;
    FallingWord* best = nullptr;
    // Any falling word that wants this character may take it, not just the target; the lowest
    // wins.
    for (FallingWord& w : words_)
        if (!w.exploding && w.next_char() == character && (!best || w.y > best->y))
            best = &w;
    if (!best) {
        result.outcome = KeyOutcome::Wrong;
        return result;
    }
    best->type_char(character);
    ++correct_chars_;
    result.outcome = KeyOutcome::Advanced;
    if (best->done())
        catch_word_(*best, result);
    return result;
}

void CascadeState::catch_word_(FallingWord& word, KeyResult& result)
{
    result.outcome = KeyOutcome::Caught;
    word.exploding = true;
    word.explode_t = 0;
    // Stored in the word, so changing the option later does not affect an effect already under
    // way.
    word.anim_enabled = anim_option_ ? anim_option_() : true;
    const auto& keys = variants(today_ ? today_() : QDate::currentDate());
    word.explode_variant = QString::fromLatin1(rng_.choice(keys));
    // Scored before the level can rise: a five-letter tenth catch at level 2 earns 100, then
    // level_left is 2 and level_ becomes 3.
    score_ += int(word.text.size()) * 10 * level_;
    ++words_caught_;
    if (words_caught_ % 10 == 0 && level_ < LEVEL_MAX) {
        result.level_left = level_;
        ++level_;
    }
}

}  // namespace clavora
