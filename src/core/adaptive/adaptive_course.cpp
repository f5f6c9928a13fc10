/*
 * Decides after each text which letters are in play, which one to work on and which option comes
 * next. record() feeds the attempt into the per-key tracks, then judges the unlocked letters
 * against the target and unlocks a letter or turns on an option. focus() and
 * texts_to_next_letter() read the same tracks and target. A key without a track has confidence 0
 * and is not learnt.
 */
#include "core/adaptive/adaptive_course.h"

#include "core/adaptive/letter_order.h"
#include "core/practice/key_stats.h"

#include <QChar>

#include <algorithm>

namespace clavora {

AdaptiveCourse::AdaptiveCourse(std::u32string order) : order_(std::move(order))
{
    set_unlocked({});
}

bool AdaptiveCourse::is_unlocked(char32_t ch) const
{
    return unlocked_.find(ch) != std::u32string::npos;
}

// Walks order_ rather than letters, so the result keeps the course order even when letters is
// shuffled or repeats itself. letters is read after unlocked_ is cleared, so it must not be a
// reference to unlocked_.
void AdaptiveCourse::set_unlocked(const std::u32string& letters)
{
    unlocked_.clear();
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (int(i) < START_LETTERS || letters.find(order_[i]) != std::u32string::npos)
            unlocked_ += order_[i];
}

char32_t AdaptiveCourse::next_letter() const
{
    for (const char32_t c : order_)
        if (!is_unlocked(c))
            return c;
    return 0;
}

void AdaptiveCourse::set_target_cpm(int cpm)
{
    target_.cpm = cpm > 0 ? std::clamp(cpm, ConfidenceTarget::MIN_CPM, ConfidenceTarget::MAX_CPM)
                          : ConfidenceTarget::DEFAULT_CPM;
}

void AdaptiveCourse::set_target_accuracy(int percent)
{
    target_.accuracy_percent =
        percent > 0 ? std::clamp(percent, ConfidenceTarget::MIN_ACCURACY_PERCENT, ConfidenceTarget::MAX_ACCURACY_PERCENT)
                    : ConfidenceTarget::DEFAULT_ACCURACY_PERCENT;
}

double AdaptiveCourse::confidence(char32_t ch) const
{
    auto it = tracks_.find(ch);
    return it == tracks_.end() ? 0.0 : key_confidence(it->second, target_);
}

double AdaptiveCourse::best_confidence(char32_t ch) const
{
    auto it = tracks_.find(ch);
    // Inside the class the method's name hides the free function, hence the qualification.
    return it == tracks_.end() ? 0.0 : clavora::best_confidence(it->second, target_);
}

bool AdaptiveCourse::learnt(char32_t ch) const
{
    auto it = tracks_.find(ch);
    return it != tracks_.end() && key_learnt(it->second, target_);
}

char32_t AdaptiveCourse::focus() const
{
    char32_t best = 0;
    double lowest = 2.0;
    // The first pass skips learnt letters at RELAPSE or above; the second, run only when the first
    // found nothing, takes them all. With learnt letters at 0.90 and 0.80 and an unlearnt one at
    // 0.95, the first pass picks 0.80.
    for (const bool all : {false, true}) {
        for (const char32_t c : unlocked_) {
            const double conf = confidence(c);
            if (!all && learnt(c) && conf >= RELAPSE)
                continue;
            if (conf <= lowest) {
                lowest = conf;
                best = c;
            }
        }
        if (best != 0)
            break;
    }
    return best;
}

std::optional<int> AdaptiveCourse::texts_to_next_letter() const
{
    if (all_unlocked())
        return std::nullopt;
    int most = 0;
    for (const char32_t c : unlocked_) {
        auto it = tracks_.find(c);
        if (it == tracks_.end())
            return std::nullopt;
        const std::optional<int> n = texts_to_learn(it->second, target_);
        if (!n)
            return std::nullopt;
        most = std::max(most, *n);
    }
    // The letters advance together, so the slowest decides: 3, 5 and 2 texts give 5. At least 1,
    // because only record() unlocks a letter after an attempt.
    return std::max(most, 1);
}

void AdaptiveCourse::set_text_speeds(std::vector<int> speeds)
{
    if (speeds.size() > HISTORY)
        speeds.erase(speeds.begin(), speeds.end() - std::ptrdiff_t(HISTORY));
    text_speeds_ = std::move(speeds);
}

void AdaptiveCourse::add_text_speed(int cpm)
{
    if (text_speeds_.size() >= HISTORY)
        text_speeds_.erase(text_speeds_.begin());
    text_speeds_.push_back(std::max(0, cpm));
}

std::optional<char32_t> AdaptiveCourse::record(const SessionKeyStats& attempt)
{
    for (const KeyRecord& k : attempt.keys) {
        if (k.presses <= 0 || QChar::isSpace(k.ch))
            continue;
        // A capital is the same key as its letter.
        const char32_t ch = QChar::isUpper(k.ch) ? char32_t(QChar::toLower(k.ch)) : k.ch;
        tracks_[ch].add(k, target_);
    }
    const bool all_learnt = std::all_of(unlocked_.begin(), unlocked_.end(), [&](char32_t c) { return learnt(c); });
    new_option_ = Option::None;
    const char32_t next = next_letter();
    const bool none_fallen =
        std::all_of(unlocked_.begin(), unlocked_.end(), [&](char32_t c) { return confidence(c) >= RELAPSE; });
    // The else-if chain turns on one option per attempt at most.
    if (all_learnt && none_fallen && next == 0) {
        if (!options_.capitals) {
            options_.capitals = true;
            new_option_ = Option::Capitals;
        } else if (!options_.punctuation) {
            options_.punctuation = true;
            new_option_ = Option::Punctuation;
        } else if (!options_.digits) {
            options_.digits = true;
            new_option_ = Option::Digits;
        }
    }
    // A relapsed letter does not hold back the next one: none_fallen counts for the options only.
    if (!all_learnt || next == 0)
        return std::nullopt;
    set_unlocked(unlocked_ + next);  // in the order
    return next;
}

}  // namespace clavora
