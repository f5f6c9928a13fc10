#pragma once
// The per-key data of one typed text as the progress tests store it: an
// accented key with a wrong neighbour, one pair of keys and a rhythm.

#include "core/database.h"
#include "core/practice/key_stats.h"

namespace clavora::test {

inline SessionKeyStats sample_key_stats(double consistency_cv)
{
    SessionKeyStats keys;
    KeyRecord e;
    e.ch = U'é';
    e.presses = 12;
    e.errors = 2;
    e.interval_count = 11;
    e.interval_sum_ms = 2345.5;
    e.median_ms = 201.5;
    e.wrong = {{U'e', 2}};
    keys.keys = {e};
    keys.bigrams = {{U'l', U'é', 3, 612.25}};
    keys.consistency_cv = consistency_cv;
    keys.interval_mean_ms = 213.2;
    return keys;
}

}  // namespace clavora::test
