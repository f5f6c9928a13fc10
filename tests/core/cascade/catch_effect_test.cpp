/*
 * Checks the effects played when a word is caught, apart from any game: which effects a date
 * allows, how long each lasts, how it fades and how its particles move. The date picks a list of
 * keys, effect_kind() turns a key into a kind, and step_effect() advances a word's particles by
 * one frame. step_effect() does not advance explode_t, so the tests set it themselves between
 * calls.
 */
#include "core/cascade/cascade_rng.h"
#include "core/cascade/catch_effect.h"
#include "core/cascade/falling_word.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace clavora;

TEST(CatchEffect, SeasonBoundaries)
{
    // The season runs from 15 December to 8 January, both included, and so crosses the new year;
    // it offers 9 effects, other dates 7.
    const struct {
        int y, m, d;
        bool noel;
    } cases[] = {{2026, 12, 14, false}, {2026, 12, 15, true}, {2026, 12, 24, true}, {2026, 12, 31, true},
                 {2027, 1, 1, true},    {2027, 1, 8, true},   {2027, 1, 9, false},  {2027, 6, 15, false},
                 {2027, 11, 30, false}, {2028, 2, 1, false}};
    for (const auto& c : cases) {
        const QDate day(c.y, c.m, c.d);
        EXPECT_EQ(is_noel(day), c.noel) << qPrintable(day.toString(Qt::ISODate));
        EXPECT_EQ(variants(day).size(), c.noel ? 9u : 7u);
    }
}

TEST(CatchEffect, EachSeasonOffersItsOwnEffects)
{
    const QDate summer(2026, 7, 1), christmas(2026, 12, 20);
    auto keys = [](const QDate& d) {
        QSet<QString> s;
        for (const char* k : variants(d))
            s.insert(QString::fromLatin1(k));
        return s;
    };
    for (const char* k : {"pere_noel", "lutin", "sapin", "cadeau", "feu_artifice", "coeur"}) {
        EXPECT_FALSE(keys(summer).contains(QString::fromLatin1(k))) << k;
        EXPECT_TRUE(keys(christmas).contains(QString::fromLatin1(k))) << k;
    }
    for (const char* k : {"pluie", "eclair", "soleil", "arc_en_ciel"}) {
        EXPECT_TRUE(keys(summer).contains(QString::fromLatin1(k))) << k;
        EXPECT_FALSE(keys(christmas).contains(QString::fromLatin1(k))) << k;
    }
    // These three belong to both lists: with the 6 above they make the 9 of the season, with the 4
    // others the 7 of the rest of the year.
    for (const char* k : {"neige", "avion", "oiseau"}) {
        EXPECT_TRUE(keys(summer).contains(QString::fromLatin1(k))) << k;
        EXPECT_TRUE(keys(christmas).contains(QString::fromLatin1(k))) << k;
    }
}

TEST(CatchEffect, RecordsAndLengthOfEachEffect)
{
    // A count of 0 means the effect keeps no particles. The last row is an unknown key, which
    // falls back to Neige with its 14 records and 28 frames.
    const struct {
        const char* key;
        EffectKind kind;
        std::size_t records;
        int duration;
    } cases[] = {{"neige", EffectKind::Neige, 14, 28},          {"pluie", EffectKind::Pluie, 22, 28},
                 {"eclair", EffectKind::Eclair, 4, 32},         {"soleil", EffectKind::Soleil, 0, 28},
                 {"arc_en_ciel", EffectKind::ArcEnCiel, 0, 28}, {"avion", EffectKind::Avion, 3, 32},
                 {"oiseau", EffectKind::Oiseau, 5, 36},         {"pere_noel", EffectKind::PereNoel, 0, 45},
                 {"lutin", EffectKind::Lutin, 4, 36},           {"sapin", EffectKind::Sapin, 0, 40},
                 {"cadeau", EffectKind::Cadeau, 5, 32},         {"feu_artifice", EffectKind::FeuArtifice, 30, 36},
                 {"coeur", EffectKind::Coeur, 12, 38},          {"inconnu", EffectKind::Neige, 14, 28}};
    CascadeRng rng(3);
    for (const auto& c : cases) {
        FallingWord w(QStringLiteral("maison"), 100, 600, QStringLiteral("#ffffff"), QString(), 14, 60);
        w.y = 200;
        w.exploding = true;
        w.explode_variant = QString::fromLatin1(c.key);
        EXPECT_EQ(effect_kind(w.explode_variant), c.kind) << c.key;
        EXPECT_EQ(effect_duration(c.kind), c.duration) << c.key;
        step_effect(w, rng);
        EXPECT_EQ(w.particles.size(), c.records) << c.key;
        // Records are made once: later frames move them and make no more.
        w.explode_t = 1;
        step_effect(w, rng);
        EXPECT_EQ(w.particles.size(), c.records) << c.key;
    }
}

// The fade is linear over the duration of the kind: for Neige 1 - 14 / 28 = 0.5. Past the end it
// stays at 0 instead of going negative.
TEST(CatchEffect, FadeFromOneToZero)
{
    EXPECT_DOUBLE_EQ(effect_alpha(0, EffectKind::Neige), 1.0);
    EXPECT_DOUBLE_EQ(effect_alpha(14, EffectKind::Neige), 0.5);
    EXPECT_DOUBLE_EQ(effect_alpha(28, EffectKind::Neige), 0.0);
    EXPECT_DOUBLE_EQ(effect_alpha(40, EffectKind::Neige), 0.0);
}

TEST(CatchEffect, RecordsMoveByTheirOwnRules)
{
    CascadeRng rng(11);
    // cx = 100 + 156 // 2 = 178; cy = 200 + 70 // 2 = 235.
    FallingWord w(QStringLiteral("maison"), 100, 600, QStringLiteral("#ffffff"), QString(), 14, 60);
    w.y = 200;
    w.explode_variant = QStringLiteral("feu_artifice");
    step_effect(w, rng);
    for (const Particle& p : w.particles) {
        // Made at the centre, then moved once by the velocity before its updates.
        const double vx0 = p.vx / 0.96;
        // Undoes the updates made after the move, a factor of 0.96 on vx and 0.2 added to vy. A
        // particle now at vx 4.8 left with 5, so x must be 183; updating before moving would give
        // 182.8.
        const double vy0 = p.vy - 0.2;
        EXPECT_NEAR(p.x, 178 + vx0, 1e-9);
        EXPECT_NEAR(p.y, 235 + vy0, 1e-9);
        // The starting speed lies between 3 and 9 in whatever direction; the small margin absorbs
        // rounding from undoing the updates.
        EXPECT_GE(std::hypot(vx0, vy0), 3.0 - 1e-9);
        EXPECT_LE(std::hypot(vx0, vy0), 9.0 + 1e-9);
        EXPECT_GE(p.size, 2);
        EXPECT_LE(p.size, 5);
    }
    // A plane's trail keeps its last 12 points.
    w.particles.clear();
    // Emptying the particles and going back to frame 0 lets the same word begin another effect
    // with new records.
    w.explode_t = 0;
    w.explode_variant = QStringLiteral("avion");
    // 20 frames go past the 12-point cap yet stay within the plane's 32, so the oldest points must
    // have been dropped.
    for (int t = 0; t < 20; ++t, ++w.explode_t)
        step_effect(w, rng);
    for (const Particle& p : w.particles)
        EXPECT_EQ(p.points.size(), 12u);
}
