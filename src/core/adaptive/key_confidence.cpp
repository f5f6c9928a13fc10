#include "core/adaptive/key_confidence.h"

#include "core/key_stats_store.h"
#include "core/practice/key_stats.h"

#include <algorithm>
#include <cmath>

namespace clavora {

namespace {
// Accuracy points below the target at which the accuracy part reaches 0.
constexpr double ACCURACY_SPAN = 0.20;

double fade(double presses)
{
    return std::pow(1.0 - 1.0 / KeyTrack::WINDOW, presses);
}
}  // namespace

void KeyTrack::add(const KeyRecord& record)
{
    // The attempt's presses fade among themselves as if they came one by
    // one: together they weigh WINDOW x (1 - f), their mean that much.
    if (record.presses > 0) {
        const double f = fade(record.presses);
        const double weight = WINDOW * (1.0 - f);
        presses = presses * f + weight;
        errors = errors * f + weight * record.errors / record.presses;
    }
    if (record.interval_count > 0) {
        const double f = fade(record.interval_count);
        const double weight = WINDOW * (1.0 - f);
        timed = timed * f + weight;
        sum_ms = sum_ms * f + weight * record.interval_sum_ms / record.interval_count;
    }
}

double key_confidence(const KeyTrack& track, const ConfidenceTarget& target)
{
    if (track.presses <= 0 || track.timed <= 0 || track.mean_ms() <= 0)
        return 0.0;
    const double speed = std::min(1.0, target.ms() / track.mean_ms());
    const double short_of = target.accuracy - track.accuracy();
    const double accuracy = short_of <= 0 ? 1.0 : std::max(0.0, 1.0 - short_of / ACCURACY_SPAN);
    const double known = std::min(1.0, track.presses / KeyTrack::MIN_PRESSES);
    return std::clamp(std::min(speed, accuracy) * known, 0.0, 1.0);
}

std::vector<std::pair<char32_t, KeyTrack>> tracks_from_summary(const KeySummary& summary)
{
    std::vector<std::pair<char32_t, KeyTrack>> out;
    for (const KeyFigures& k : summary.keys) {
        if (k.presses <= 0)
            continue;
        KeyTrack t;
        t.presses = std::min<double>(k.presses, KeyTrack::WINDOW);
        t.errors = k.error_rate() * t.presses;
        t.timed = std::min<double>(k.timed, KeyTrack::WINDOW);
        t.sum_ms = k.mean_ms * t.timed;
        out.emplace_back(k.ch, t);
    }
    return out;
}

}  // namespace clavora
