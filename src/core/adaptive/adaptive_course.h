#pragma once
// One learner's adaptive course: which letters are unlocked, how sure the
// training is of each key, the targets (speed and accuracy) and the options
// (capitals, punctuation, digits). After each text the keys' figures are
// updated from the attempt, and once every unlocked letter has shown the
// target (its best, not all of them at the same moment) the next letter of
// the order joins. The key to work on is the least sure of the letters not
// yet learnt, or a learnt one that has fallen clearly below the target; such
// a fall never locks a letter again.

#include "core/adaptive/key_confidence.h"
#include "core/adaptive/word_generator.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace clavora {

struct SessionKeyStats;

class AdaptiveCourse {
public:
    // `order`: the letters in the order they unlock (letter_order.h).
    explicit AdaptiveCourse(std::u32string order);

    const std::u32string& order() const { return order_; }
    // The unlocked letters, in the order (never fewer than the first START_LETTERS).
    const std::u32string& unlocked() const { return unlocked_; }
    bool is_unlocked(char32_t ch) const;
    bool all_unlocked() const { return unlocked_.size() == order_.size(); }
    // Unlocks exactly the letters of `letters` found in the order, and the
    // first START_LETTERS; letters outside the order are ignored.
    void set_unlocked(const std::u32string& letters);
    // The next letter to unlock, 0 when all are.
    char32_t next_letter() const;

    const ConfidenceTarget& target() const { return target_; }
    // Clamped to the target's range; 0 or less gives the default.
    void set_target_cpm(int cpm);
    void set_target_accuracy(int percent);
    const WordOptions& options() const { return options_; }
    void set_options(const WordOptions& options) { options_ = options; }

    // Figures of every key met so far (any character typed in an attempt).
    const std::map<char32_t, KeyTrack>& tracks() const { return tracks_; }
    void set_track(char32_t ch, const KeyTrack& track) { tracks_[ch] = track; }
    // A learnt key whose confidence falls below this becomes the focus again.
    static constexpr double RELAPSE = 0.85;
    double confidence(char32_t ch) const;
    double best_confidence(char32_t ch) const;
    bool learnt(char32_t ch) const;
    // The unlocked letter of lowest confidence among those not learnt yet and
    // the learnt ones fallen below RELAPSE (every unlocked letter when none
    // is); between equals, the later in the order.
    char32_t focus() const;

    // The figures of a finished attempt. When every unlocked letter is then
    // learnt, the next letter unlocks: it is returned (nullopt otherwise).
    // Once all letters are unlocked, an attempt after which every letter is
    // learnt and none has fallen below RELAPSE turns on the next option still
    // off instead: capitals, then punctuation, then digits (new_option()).
    std::optional<char32_t> record(const SessionKeyStats& attempt);

    // About how many texts until the next letter: the slowest of the unlocked
    // letters not learnt yet, at their recent pace (nullopt when unknown).
    std::optional<int> texts_to_next_letter() const;

    // The speed (CPM) of the course's texts, oldest first, the last HISTORY at most.
    static constexpr std::size_t HISTORY = 200;
    const std::vector<int>& text_speeds() const { return text_speeds_; }
    void set_text_speeds(std::vector<int> speeds);
    void add_text_speed(int cpm);

    enum class Option { None, Capitals, Punctuation, Digits };
    // The option the last attempt turned on (None when it turned none on).
    Option new_option() const { return new_option_; }

private:
    std::u32string order_;
    std::u32string unlocked_;
    ConfidenceTarget target_;
    WordOptions options_;
    std::map<char32_t, KeyTrack> tracks_;
    std::vector<int> text_speeds_;
    Option new_option_ = Option::None;
};

}  // namespace clavora
