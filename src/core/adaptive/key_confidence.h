#pragma once
// How sure the adaptive training is that a key is learnt: its speed (the time
// from the previous key, right presses only) and accuracy over its last
// presses, each measured against a target, as one value from 0 (not yet) to
// 1 (learnt).
//
// A key's figures are kept as sums in which older presses fade: each new
// press leaves the earlier ones 1 - 1/WINDOW of their weight, so the speed
// follows about the last WINDOW timed presses of the key and the accuracy the
// last ACCURACY_WINDOW presses (a longer window: one slip weighs little).
//
// The best smoothed speed a key has reached while its accuracy met the target
// is kept: a key is learnt once that best reaches the target speed, and stays
// so when a later text goes worse (it then only becomes the key to work on).

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace clavora {

struct KeyRecord;
struct KeySummary;

struct ConfidenceTarget {
    static constexpr int DEFAULT_CPM = 175;
    static constexpr int MIN_CPM = 75;
    static constexpr int MAX_CPM = 750;
    static constexpr int DEFAULT_ACCURACY_PERCENT = 95;
    static constexpr int MIN_ACCURACY_PERCENT = 90;
    static constexpr int MAX_ACCURACY_PERCENT = 100;

    int cpm = DEFAULT_CPM;                           // characters per minute on this key
    int accuracy_percent = DEFAULT_ACCURACY_PERCENT;  // share of right presses

    double accuracy() const { return accuracy_percent / 100.0; }
    // Time per key at the target speed, in milliseconds.
    double ms() const { return 60000.0 / (cpm > 0 ? cpm : DEFAULT_CPM); }
};

struct KeyTrack {
    static constexpr double WINDOW = 40;            // timed presses the speed follows
    static constexpr double ACCURACY_WINDOW = 100;  // presses the accuracy follows
    static constexpr double MIN_PRESSES = 10;       // presses before the speed counts in full
    // Presses (as weighed in `presses`) before the accuracy is judged: below
    // it a key cannot be learnt, one slip among a few presses says little.
    static constexpr double ACCURACY_PRESSES = 25;

    // Weighted sums: presses, wrong ones, timed ones and their time.
    double presses = 0;
    double errors = 0;
    double timed = 0;
    double sum_ms = 0;
    // The lowest smoothed time reached with the accuracy at the target (0: none yet).
    double best_ms = 0;
    // The mean time of the right presses of the last text that timed the key (0: none yet).
    double last_ms = 0;
    // How the smoothed time moved per text lately (negative: faster), for the
    // estimate of the texts left.
    double trend_ms = 0;

    // The presses of one attempt; `target` decides whether the new smoothed
    // time may count as the best.
    void add(const KeyRecord& record, const ConfidenceTarget& target);

    double mean_ms() const { return timed > 0 ? sum_ms / timed : 0.0; }
    double accuracy() const { return presses > 0 ? 1.0 - errors / presses : 0.0; }
    // Enough presses for the accuracy to be judged.
    bool accuracy_known() const { return presses >= ACCURACY_PRESSES - 1e-9; }

    friend bool operator==(const KeyTrack&, const KeyTrack&) = default;
};

// The key's confidence now, 0 to 1: the lower of the speed part (target time
// over mean time, at most 1) and the accuracy part (1 at the target accuracy
// or above, 0 twenty points below it), scaled down while the key has fewer
// than MIN_PRESSES presses. 0 for a key never pressed or never timed.
double key_confidence(const KeyTrack& track, const ConfidenceTarget& target);
// The best confidence the key has shown: target time over its best time, at most 1.
double best_confidence(const KeyTrack& track, const ConfidenceTarget& target);
// Whether the key has shown the target speed with the target accuracy.
bool key_learnt(const KeyTrack& track, const ConfidenceTarget& target);
// Characters per minute for a time per key (0 for none).
int cpm_of_ms(double ms);
// About how many more texts the key needs to show the target speed at its
// recent pace: 0 once learnt, nullopt while it is not getting faster or its
// accuracy is short of the target.
std::optional<int> texts_to_learn(const KeyTrack& track, const ConfidenceTarget& target);

// A learner's figures from their recorded sessions (the keys of a summary of
// the progress database), at most a window of presses each: a learner who has
// already typed lessons does not start the adaptive training from nothing.
std::vector<std::pair<char32_t, KeyTrack>> tracks_from_summary(const KeySummary& summary);

}  // namespace clavora
