/*
 * Accumulates per-character typing figures in tables allocated once, so that adding a key needs no
 * allocation. Each press passes through add(), which finds the expected character's slot through a
 * hash index, then updates its errors, its timing histogram, the sums for the whole attempt and
 * the pair formed with the previous character. snapshot() turns those raw counts into sorted
 * records with medians, leaving the tables as they are, so it can be taken in the middle of an
 * attempt. reset() empties the tables for reuse.
 */
#include "core/practice/key_stats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace clavora {

namespace {

// One bin per whole millisecond, 0 and MAX_INTERVAL_MS both included, hence the + 1.
constexpr int HIST_BINS = KeyStatsAccumulator::MAX_INTERVAL_MS + 1;
constexpr int INDEX_SIZE = KeyStatsAccumulator::KEY_SLOTS * 2;  // open addressing, half full at most
// A quarter of the pair table stays free, so a probe for an unknown pair reaches a free place and
// the loop in pair_for_ ends.
constexpr int PAIR_LIMIT = KeyStatsAccumulator::BIGRAM_SLOTS * 3 / 4;

// Scrambles the bits so that neighbouring code points, such as the letters of one alphabet, spread
// over the table instead of clustering. The unsigned arithmetic wraps by design.
std::uint32_t mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace

struct KeyStatsAccumulator::Slot {
    char32_t ch = 0;
    int presses = 0;
    int errors = 0;
    int interval_count = 0;
    double interval_sum_ms = 0;
    std::array<WrongCount, WRONG_KEPT> wrong{};
};

struct KeyStatsAccumulator::PairSlot {
    char32_t first = 0;
    char32_t second = 0;
    int count = 0;  // 0: free
    double sum_ms = 0;
};

// Maps a character to its slot number. A negative slot marks a free entry, whose key then means
// nothing; slot numbers must fit in 16 bits.
struct KeyStatsAccumulator::CharIndex {
    std::array<char32_t, INDEX_SIZE> key{};
    std::array<std::int16_t, INDEX_SIZE> slot{};
};

// The trailing () zeroes the histograms, which reset() would not do for slots that were not in
// use. reset() is still needed here: a zeroed index would read as every entry pointing to slot 0.
KeyStatsAccumulator::KeyStatsAccumulator()
    : slots_(new Slot[KEY_SLOTS]),
      pairs_(new PairSlot[BIGRAM_SLOTS]),
      index_(new CharIndex),
      histograms_(new std::uint16_t[std::size_t(KEY_SLOTS) * HIST_BINS]())
{
    reset();
}

KeyStatsAccumulator::~KeyStatsAccumulator() = default;

void KeyStatsAccumulator::reset()
{
    // Clears only the slots in use, as the histograms are large; this has to come before used_
    // goes back to 0.
    for (int i = 0; i < used_; ++i) {
        const int s = used_slots_[std::size_t(i)];
        slots_[s] = Slot{};
        std::memset(&histograms_[std::size_t(s) * HIST_BINS], 0, HIST_BINS * sizeof(std::uint16_t));
    }
    index_->slot.fill(-1);
    if (pairs_used_ > 0)
        std::fill(pairs_.get(), pairs_.get() + BIGRAM_SLOTS, PairSlot{});
    used_ = 0;
    pairs_used_ = 0;
    dropped_ = 0;
    interval_count_ = 0;
    interval_sum_ = 0;
    interval_sq_sum_ = 0;
}

// Finds the slot of ch or takes the next unused one; null only when ch is new and all the slots
// are taken.
KeyStatsAccumulator::Slot* KeyStatsAccumulator::slot_for_(char32_t ch)
{
    std::uint32_t h = mix(std::uint32_t(ch)) % INDEX_SIZE;
    for (;;) {
        const std::int16_t s = index_->slot[h];
        if (s < 0)
            break;
        if (index_->key[h] == ch)
            return &slots_[s];
        h = (h + 1) % INDEX_SIZE;
    }
    if (used_ >= KEY_SLOTS)
        return nullptr;
    const auto s = std::int16_t(used_);
    used_slots_[std::size_t(used_++)] = s;
    index_->key[h] = ch;
    index_->slot[h] = s;
    slots_[s].ch = ch;
    return &slots_[s];
}

// A new pair comes back with count 0, which still reads as free: the caller must increment it at
// once, or the place could be given to another pair.
KeyStatsAccumulator::PairSlot* KeyStatsAccumulator::pair_for_(char32_t a, char32_t b)
{
    std::uint32_t h = mix(std::uint32_t(a) * 0x9e3779b1U ^ std::uint32_t(b)) % BIGRAM_SLOTS;
    for (;;) {
        PairSlot& p = pairs_[h];
        if (p.count == 0)
            break;
        if (p.first == a && p.second == b)
            return &p;
        h = (h + 1) % BIGRAM_SLOTS;
    }
    if (pairs_used_ >= PAIR_LIMIT)
        return nullptr;
    ++pairs_used_;
    pairs_[h].first = a;
    pairs_[h].second = b;
    return &pairs_[h];
}

void KeyStatsAccumulator::add(char32_t expected, char32_t typed, double interval_s, char32_t previous)
{
    Slot* slot = slot_for_(expected);
    if (!slot) {
        ++dropped_;
        return;
    }
    ++slot->presses;
    if (typed != expected) {
        ++slot->errors;
        // The characters typed instead: a known one counts up; a new one takes
        // a free place or, when all are taken, the place of the rarest (its
        // count carried over, so a frequent newcomer can climb).
        WrongCount* rarest = &slot->wrong[0];
        bool counted = false;
        for (WrongCount& w : slot->wrong) {
            if (w.count > 0 && w.typed == typed) {
                ++w.count;
                counted = true;
                break;
            }
            if (w.count < rarest->count)
                rarest = &w;
        }
        if (!counted) {
            rarest->typed = typed;
            ++rarest->count;
        }
    }

    const double ms = std::round(interval_s * 1000.0);
    // The raw value is tested for its sign because -0.0003 s rounds to zero and would pass. The
    // upper test follows the rounding, so ms is a valid bin number below.
    if (interval_s < 0 || ms > MAX_INTERVAL_MS)
        return;
    // A key's own time counts its right presses only: a slip is often a
    // hurried press, and would make the key look faster than it is typed.
    // The rhythm of the whole attempt takes every press.
    if (typed == expected) {
        ++slot->interval_count;
        slot->interval_sum_ms += ms;
        std::uint16_t& bin = histograms_[std::size_t(slot - slots_.get()) * HIST_BINS + std::size_t(ms)];
        // The bin stops at 65535 rather than wrapping to 0, while interval_count keeps growing.
        if (bin < UINT16_MAX)
            ++bin;
    }
    ++interval_count_;
    interval_sum_ += ms;
    interval_sq_sum_ += ms * ms;

    // A previous of 0 means that no pair is to be recorded.
    if (previous != 0 && typed == expected) {
        if (PairSlot* p = pair_for_(previous, expected)) {
            ++p->count;
            p->sum_ms += ms;
        } else {
            ++dropped_;
        }
    }
}

SessionKeyStats KeyStatsAccumulator::snapshot() const
{
    SessionKeyStats out;
    out.keys.reserve(std::size_t(used_));
    for (int i = 0; i < used_; ++i) {
        const int s = used_slots_[std::size_t(i)];
        const Slot& slot = slots_[s];
        KeyRecord r;
        r.ch = slot.ch;
        r.presses = slot.presses;
        r.errors = slot.errors;
        r.interval_count = slot.interval_count;
        r.interval_sum_ms = slot.interval_sum_ms;
        if (slot.interval_count > 0) {
            // The median from the histogram: the middle bin, or the mean of the
            // two middle ones for an even count.
            const std::uint16_t* h = &histograms_[std::size_t(s) * HIST_BINS];
            // Ranks rest on the histogram's own total, since a full bin makes it smaller than
            // interval_count.
            int n = 0;
            for (int b = 0; b < HIST_BINS; ++b)
                n += h[b];
            // With 4 intervals of 100, 120, 130 and 180 ms the ranks are 1 and 2, giving (120 +
            // 130) / 2 = 125; with 5 both ranks are 2.
            const int lo_rank = (n - 1) / 2;
            const int hi_rank = n / 2;
            int seen = 0;
            int lo = -1;
            int hi = -1;
            for (int b = 0; b < HIST_BINS && hi < 0; ++b) {
                seen += h[b];
                if (lo < 0 && seen > lo_rank)
                    lo = b;
                if (seen > hi_rank)
                    hi = b;
            }
            r.median_ms = (lo + hi) / 2.0;
        }
        for (const WrongCount& w : slot.wrong)
            if (w.count > 0)
                r.wrong.push_back(w);
        std::stable_sort(r.wrong.begin(), r.wrong.end(), [](const WrongCount& a, const WrongCount& b) {
            return a.count != b.count ? a.count > b.count : a.typed < b.typed;
        });
        out.keys.push_back(std::move(r));
    }
    std::sort(out.keys.begin(), out.keys.end(), [](const KeyRecord& a, const KeyRecord& b) { return a.ch < b.ch; });

    // Pairs lie wherever their hash put them, so the whole table is scanned and the sort below
    // gives a stable order.
    for (int i = 0; i < BIGRAM_SLOTS; ++i) {
        const PairSlot& p = pairs_[i];
        if (p.count > 0)
            out.bigrams.push_back({p.first, p.second, p.count, p.sum_ms});
    }
    std::sort(out.bigrams.begin(), out.bigrams.end(), [](const BigramRecord& a, const BigramRecord& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });

    out.interval_count = interval_count_;
    if (interval_count_ > 0)
        out.interval_mean_ms = interval_sum_ / interval_count_;
    out.consistency_cv = consistency_cv();
    return out;
}

// For intervals of 100 and 200 ms: mean 150, variance (50000 - 300 x 150) / 1 = 5000, deviation
// about 70.7, result about 0.47. A zero sum returns -1 as well, which avoids dividing by a zero
// mean.
double KeyStatsAccumulator::consistency_cv() const
{
    if (interval_count_ < 2 || interval_sum_ <= 0)
        return -1;
    // Sample standard deviation over the mean.
    const double n = interval_count_;
    const double mean = interval_sum_ / n;
    // Rounding can push the difference slightly below zero when the intervals are nearly equal;
    // the floor keeps the square root defined.
    const double var = std::max(0.0, (interval_sq_sum_ - interval_sum_ * mean) / (n - 1));
    return std::sqrt(var) / mean;
}

}  // namespace clavora
