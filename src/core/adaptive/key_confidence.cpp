#include "core/adaptive/key_confidence.h"

#include "core/key_stats_store.h"
#include "core/practice/key_stats.h"

#include <algorithm>
#include <cmath>

namespace clavora {

namespace {
// Accuracy points below the target at which the accuracy part reaches 0.
constexpr double ACCURACY_SPAN = 0.20;
// A key exactly at the target may come out a rounding short of it.
constexpr double ROUNDING = 1e-9;
// The weight of a text's change in the trend (the earlier ones fade).
constexpr double TREND_WEIGHT = 0.3;
// Estimates beyond this many texts are not worth a figure.
constexpr int MAX_ESTIMATE = 99;

// What `n` presses leave of the weight of the earlier ones in a window of `window`.
double fade(double n, double window)
{
    return std::pow(1.0 - 1.0 / window, n);
}

double accuracy_part(const KeyTrack& t, const ConfidenceTarget& target)
{
    const double short_of = target.accuracy() - t.accuracy();
    return short_of <= ROUNDING ? 1.0 : std::max(0.0, 1.0 - short_of / ACCURACY_SPAN);
}
}  // namespace

void KeyTrack::add(const KeyRecord& record, const ConfidenceTarget& target)
{
    // The attempt's presses fade among themselves as if they came one by
    // one: together they weigh window x (1 - f), their mean that much.
    if (record.presses > 0) {
        const double f = fade(record.presses, ACCURACY_WINDOW);
        const double weight = ACCURACY_WINDOW * (1.0 - f);
        presses = presses * f + weight;
        errors = errors * f + weight * record.errors / record.presses;
    }
    if (record.interval_count > 0) {
        const double before = mean_ms();
        const double f = fade(record.interval_count, WINDOW);
        const double weight = WINDOW * (1.0 - f);
        timed = timed * f + weight;
        sum_ms = sum_ms * f + weight * record.interval_sum_ms / record.interval_count;
        last_ms = record.interval_sum_ms / record.interval_count;
        if (before > 0)
            trend_ms = trend_ms * (1.0 - TREND_WEIGHT) + (mean_ms() - before) * TREND_WEIGHT;
    }
    // A best needs enough presses behind both figures, and the accuracy at the target.
    if (timed >= MIN_PRESSES - ROUNDING && accuracy_known() && accuracy_part(*this, target) >= 1.0) {
        const double ms = mean_ms();
        if (ms > 0 && (best_ms <= 0 || ms < best_ms))
            best_ms = ms;
    }
}

double key_confidence(const KeyTrack& track, const ConfidenceTarget& target)
{
    if (track.presses <= 0 || track.timed <= 0 || track.mean_ms() <= 0)
        return 0.0;
    const double speed = std::min(1.0, target.ms() / track.mean_ms());
    const double known = std::min(1.0, track.presses / KeyTrack::MIN_PRESSES);
    return std::clamp(std::min(speed, accuracy_part(track, target)) * known, 0.0, 1.0);
}

double best_confidence(const KeyTrack& track, const ConfidenceTarget& target)
{
    return track.best_ms > 0 ? std::min(1.0, target.ms() / track.best_ms) : 0.0;
}

bool key_learnt(const KeyTrack& track, const ConfidenceTarget& target)
{
    return best_confidence(track, target) >= 1.0 - ROUNDING;
}

int cpm_of_ms(double ms)
{
    return ms > 0 ? int(std::lround(60000.0 / ms)) : 0;
}

std::optional<int> texts_to_learn(const KeyTrack& track, const ConfidenceTarget& target)
{
    if (key_learnt(track, target))
        return 0;
    if (track.timed <= 0 || (track.accuracy_known() && accuracy_part(track, target) < 1.0))
        return std::nullopt;  // not timed yet, or short of the accuracy: no pace says when
    const double gap = track.mean_ms() - target.ms();
    if (gap <= 0)
        return 1;  // fast and accurate enough: a few more presses are missing
    if (track.trend_ms >= 0)
        return std::nullopt;
    const double texts = std::ceil(gap / -track.trend_ms);
    return texts > MAX_ESTIMATE ? std::nullopt : std::optional<int>(int(texts));
}

std::vector<std::pair<char32_t, KeyTrack>> tracks_from_summary(const KeySummary& summary)
{
    std::vector<std::pair<char32_t, KeyTrack>> out;
    for (const KeyFigures& k : summary.keys) {
        if (k.presses <= 0)
            continue;
        KeyTrack t;
        t.presses = std::min<double>(k.presses, KeyTrack::ACCURACY_WINDOW);
        t.errors = k.error_rate() * t.presses;
        t.timed = std::min<double>(k.timed, KeyTrack::WINDOW);
        t.sum_ms = k.mean_ms * t.timed;
        out.emplace_back(k.ch, t);
    }
    return out;
}

}  // namespace clavora
