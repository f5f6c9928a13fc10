#pragma once
// How sure the adaptive training is that a key is learnt: its speed (the time
// from the previous key) and accuracy over its last presses, each measured
// against a target, as one value from 0 (not yet) to 1 (learnt).
//
// A key's figures are kept as sums in which older presses fade: each new
// press leaves the earlier ones 1 - 1/WINDOW of their weight, so the figures
// follow about the last WINDOW presses of the key (the weights of all its
// presses add up to WINDOW at most).

#include <cstdint>
#include <utility>
#include <vector>

namespace clavora {

struct KeyRecord;
struct KeySummary;

struct ConfidenceTarget {
    static constexpr int DEFAULT_CPM = 175;
    static constexpr double DEFAULT_ACCURACY = 0.95;
    // The speeds the learner can choose from.
    static constexpr int CHOICES[] = {150, 175, 200, 250};

    int cpm = DEFAULT_CPM;                 // characters per minute on this key
    double accuracy = DEFAULT_ACCURACY;    // share of right presses

    // Time per key at the target speed, in milliseconds.
    double ms() const { return 60000.0 / (cpm > 0 ? cpm : DEFAULT_CPM); }
};

struct KeyTrack {
    static constexpr double WINDOW = 40;       // presses the figures follow
    static constexpr double MIN_PRESSES = 10;  // presses before a key can be learnt

    // Weighted sums: presses, wrong ones, timed ones and their time.
    double presses = 0;
    double errors = 0;
    double timed = 0;
    double sum_ms = 0;

    // The presses of one attempt.
    void add(const KeyRecord& record);

    double mean_ms() const { return timed > 0 ? sum_ms / timed : 0.0; }
    double accuracy() const { return presses > 0 ? 1.0 - errors / presses : 0.0; }

    friend bool operator==(const KeyTrack&, const KeyTrack&) = default;
};

// 0 to 1: the lower of the speed part (target time over mean time, at most 1)
// and the accuracy part (1 at the target accuracy or above, 0 twenty points
// below it), scaled down while the key has fewer than MIN_PRESSES presses.
// 0 for a key never pressed or never timed.
double key_confidence(const KeyTrack& track, const ConfidenceTarget& target);

// A learner's figures from their recorded sessions (the keys of a summary of
// the progress database), at most WINDOW presses each: a learner who has
// already typed lessons does not start the adaptive training from nothing.
std::vector<std::pair<char32_t, KeyTrack>> tracks_from_summary(const KeySummary& summary);

}  // namespace clavora
