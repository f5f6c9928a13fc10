#pragma once
// Per-key figures of one attempt: for each expected character the presses,
// the errors, the characters typed instead and the time from the previous key;
// for each pair of consecutive characters the mean time. The exercise feeds it
// every accepted key; the work per key is constant and the memory is fixed at
// construction, whatever the length of the text.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace clavora {

// One character typed in place of an expected one, and how often.
struct WrongCount {
    char32_t typed = 0;
    int count = 0;
};

// Figures of one expected character in one attempt.
struct KeyRecord {
    char32_t ch = 0;
    int presses = 0;
    int errors = 0;
    int interval_count = 0;         // right presses timed (a previous key less than 2 s before)
    double interval_sum_ms = 0;     // their sum
    double median_ms = 0;           // 0 when none was timed
    std::vector<WrongCount> wrong;  // most frequent first, at most KeyStatsAccumulator::WRONG_KEPT

    double error_rate() const { return presses > 0 ? double(errors) / presses : 0.0; }
    double mean_ms() const { return interval_count > 0 ? interval_sum_ms / interval_count : 0.0; }
};

// The time from the first character of a pair to the second, typed in a row.
struct BigramRecord {
    char32_t first = 0;
    char32_t second = 0;
    int count = 0;
    double sum_ms = 0;

    double mean_ms() const { return count > 0 ? sum_ms / count : 0.0; }
};

// What an attempt leaves for the progress database.
struct SessionKeyStats {
    std::vector<KeyRecord> keys;        // by character code
    std::vector<BigramRecord> bigrams;  // by pair
    int interval_count = 0;
    double interval_mean_ms = 0;
    // Coefficient of variation of the key intervals (standard deviation over
    // mean); negative when fewer than two intervals were timed.
    double consistency_cv = -1;

    bool empty() const { return keys.empty(); }
};

class KeyStatsAccumulator {
public:
    static constexpr int KEY_SLOTS = 128;         // distinct expected characters kept per attempt
    static constexpr int BIGRAM_SLOTS = 1024;     // hash table of pairs (filled to 3/4 at most)
    static constexpr int WRONG_KEPT = 3;          // characters typed instead, kept per key
    static constexpr int MAX_INTERVAL_MS = 2000;  // longer pauses are not timed

    KeyStatsAccumulator();
    ~KeyStatsAccumulator();
    KeyStatsAccumulator(const KeyStatsAccumulator&) = delete;
    KeyStatsAccumulator& operator=(const KeyStatsAccumulator&) = delete;

    // Forgets everything (a fresh attempt).
    void reset();

    // One accepted key where `expected` was due and `typed` came. `interval_s`
    // is the time since the previous key press, negative for the first key;
    // `previous` is the character expected just before when that key was typed
    // at the previous position (0 otherwise), which times the pair.
    void add(char32_t expected, char32_t typed, double interval_s, char32_t previous);

    SessionKeyStats snapshot() const;
    // The coefficient of variation of every timed interval (negative below two).
    double consistency_cv() const;

    // Characters beyond KEY_SLOTS, or pairs beyond the table's room, that were not kept.
    int dropped() const { return dropped_; }

private:
    struct Slot;
    struct PairSlot;
    struct CharIndex;
    Slot* slot_for_(char32_t ch);
    PairSlot* pair_for_(char32_t a, char32_t b);

    std::unique_ptr<Slot[]> slots_;
    std::unique_ptr<PairSlot[]> pairs_;
    std::unique_ptr<CharIndex> index_;  // character -> slot
    // Interval histograms, one row of MAX_INTERVAL_MS + 1 one-millisecond bins per slot.
    std::unique_ptr<std::uint16_t[]> histograms_;
    std::array<std::int16_t, KEY_SLOTS> used_slots_{};  // slot order of first use
    int used_ = 0;
    int pairs_used_ = 0;
    int dropped_ = 0;
    int interval_count_ = 0;
    double interval_sum_ = 0;
    double interval_sq_sum_ = 0;
};

}  // namespace clavora
