#pragma once
// Attempts as a school machine commits them: values, key records with an
// accented letter, a character outside the BMP and a pair, and a time.

#include "core/database.h"
#include "core/practice/key_stats.h"
#include "core/school/outbox.h"

#include <QDateTime>
#include <QString>

namespace clavora::school::test {

inline SessionKeyStats sample_keys(int seed)
{
    SessionKeyStats k;
    KeyRecord e{U'é', 10 + seed % 7, 2, 9, 1800.5 + seed, 190.25, {{U'e', 2}}};
    KeyRecord emoji{U'😀', 2, 0, 1, 400.0, 400.0, {}};
    KeyRecord quote{U'\'', 3, 1, 3, 600.0, 200.0, {{U'"', 1}}};
    k.keys = {quote, e, emoji};
    k.bigrams = {{U'l', U'é', 3, 612.25}, {U'é', U'😀', 1, 300.0}};
    k.interval_count = 13;
    k.interval_mean_ms = 215.5;
    k.consistency_cv = 0.25;
    return k;
}

inline SessionValues sample_values(int seed, const QString& lesson_name = QStringLiteral("Leçon 1"))
{
    SessionValues v;
    v.lesson_name = lesson_name;
    v.lesson_file = QStringLiteral("lecon_%1.txt").arg(seed % 3);
    v.cpm = 150 + seed;
    v.wpm = 30;
    v.accuracy = 85.0 + seed % 15;
    v.errors = 3;
    v.duration_seconds = 42.5;
    v.chars_typed = 105;
    v.keyboard_layout = QStringLiteral("AZERTY");
    return v;
}

// Adds `n` attempts of `login` to the outbox; returns their UUIDs.
inline std::vector<QString> add_attempts(Outbox& outbox, const QString& login, int n, int first_seed = 0)
{
    std::vector<QString> uuids;
    const QDateTime base = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < n; ++i) {
        const int seed = first_seed + i;
        const QDateTime at = base.addMSecs(seed);
        uuids.push_back(outbox.add(login, at, at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                   sample_values(seed), sample_keys(seed)));
    }
    return uuids;
}

}  // namespace clavora::school::test
