#pragma once
// Duration texts. Parts are truncated, never rounded or zero-padded, and hours
// are never folded into days. Negative or undefined durations read as 0.

#include <QString>

namespace clavora {

// 45s, 3m 5s, 2h 1m
QString format_duration(double seconds);

// The shorter form used by the statistics and the reports: 45s, 3m, 2h 1m
QString fmt_dur(double seconds);

}  // namespace clavora
