/*
 * Gives a caught word its visual effect as a set of particle records and moves them frame by
 * frame. step_effect() is the entry point: at explode_t 0 it fills word.particles according to the
 * word's variant key, and on every call, the first included, it moves them one step. The caller
 * advances explode_t between calls. The date chooses which set of keys a catch may draw from,
 * while effect_duration() and effect_alpha() give the fading over the same frame count. Positions
 * are canvas pixels with y growing downwards, so a negative vy rises.
 */
#include "core/cascade/catch_effect.h"

#include "core/cascade/cascade_rng.h"
#include "core/cascade/falling_word.h"
#include "core/theme/color_name.h"

#include <cmath>
#include <numbers>

namespace clavora {

namespace {

constexpr double PI = std::numbers::pi;

struct Centre {
    double cx;
    double cy;
};

Centre centre_of(const FallingWord& w)
{
    return {double(w.x + w.cloud_w / 2), w.y + double(w.cloud_h / 2)};
}

// Appends the starting records of one effect around the middle of the cloud; it does not clear old
// ones, which is left to step_effect(). The order of the draws decides what a given seed produces,
// so adding or moving one changes every later draw of a replayed game.
void make_records(FallingWord& w, EffectKind kind, CascadeRng& r)
{
    auto& ps = w.particles;
    const auto [cx, cy] = centre_of(w);
    const double cloud_w = w.cloud_w;
    switch (kind) {
        case EffectKind::Neige:
            for (int i = 0; i < 14; ++i) {
                Particle p;
                // A direction anywhere on the circle and a speed, turned into vx and vy; the extra
                // -1.5 below lifts the whole burst a little before gravity takes over.
                const double a = r.uniform(0, 2 * PI);
                const double s = r.uniform(2.5, 7.0);
                p.x = cx;
                p.y = cy;
                p.vx = s * std::cos(a);
                p.vy = s * std::sin(a) - 1.5;
                p.size = r.uniform(8, 18);
                p.angle = r.uniform(0, PI / 6);
                p.spin = r.uniform(-0.04, 0.04);
                ps.push_back(p);
            }
            break;
        case EffectKind::Pluie:
            for (int i = 0; i < 22; ++i) {
                Particle p;
                // Drops start across the middle 80% of the cloud: with a width of 200, up to 80 px
                // either side of the centre.
                p.x = cx + r.uniform(-0.4 * cloud_w, 0.4 * cloud_w);
                p.y = cy;
                p.vx = r.uniform(-1.5, 1.5);
                p.vy = r.uniform(1.0, 4.5);
                p.size = r.randint(8, 18);
                ps.push_back(p);
            }
            break;
        case EffectKind::Eclair:
            for (int i = 0; i < 4; ++i) {
                Particle p;
                double x = cx + r.uniform(-0.3 * cloud_w, 0.3 * cloud_w);
                double y = cy + 0.1 * w.cloud_h;
                const double total = r.uniform(50, 90);
                const int n = r.randint(5, 8);
                p.points.reserve(std::size_t(n) + 1);
                p.points.emplace_back(x, y);
                // Builds a zigzag going down: even steps go right, odd ones left, each lower by an
                // equal share of the height. A total of 60 with n = 6 gives 10 px per step and 7
                // points, counting the first.
                for (int k = 0; k < n; ++k) {
                    const double dx = r.uniform(6, 16);
                    x += (k % 2 == 0) ? dx : -dx;
                    y += total / n;
                    p.points.emplace_back(x, y);
                }
                // Only set here; move_records() neither moves a bolt nor counts its life down.
                p.life = r.randint(18, 28);
                ps.push_back(std::move(p));
            }
            break;
        case EffectKind::Avion:
            for (int i = 0; i < 3; ++i) {
                Particle p;
                const double a = r.uniform(-0.3, 0.3);
                const double s = r.uniform(6, 11);
                p.x = cx;
                p.y = cy;
                // The angle stays within 0.3 radians of level, so the cosine is positive and the
                // coin toss alone decides between right and left.
                p.vx = std::cos(a) * s * (r.randint(0, 1) ? 1 : -1);
                p.vy = r.uniform(-3, -1);
                // Room for the trail that move_records() fills, which it holds to 12 points.
                p.points.reserve(13);
                ps.push_back(std::move(p));
            }
            break;
        case EffectKind::Oiseau: {
            static constexpr ColorName colours[] = {"bird_blue", "bird_orange", "bird_green", "bird_yellow",
                                                    "bird_purple"};
            for (int i = 0; i < 5; ++i) {
                Particle p;
                // Subtracting PI / 2 turns the angle to straight up, give or take 0.5 radians.
                const double a = r.uniform(-0.5, 0.5) - PI / 2;
                const double s = r.uniform(3, 8);
                p.x = cx;
                p.y = cy;
                p.vx = s * std::cos(a) + r.uniform(-2, 2);
                p.vy = s * std::sin(a);
                p.angle = r.uniform(0, PI);
                // Taken by index so that each bird has its own colour; the loop count must not
                // exceed the length of the array.
                p.colour = colours[i].hex();
                ps.push_back(p);
            }
            break;
        }
        case EffectKind::Lutin: {
            static constexpr ColorName colours[] = {"elf_red", "elf_green", "elf_gold", "elf_purple"};
            for (int i = 0; i < 4; ++i) {
                Particle p;
                p.x = cx + r.uniform(-30, 30);
                p.y = cy;
                p.vx = r.uniform(-5, 5);
                p.vy = r.uniform(-6, -2);
                // Drawn at random, so unlike the birds two of these may share a colour.
                p.colour = r.choice(colours).hex();
                p.angle = r.uniform(0, PI);
                ps.push_back(p);
            }
            break;
        }
        case EffectKind::Cadeau: {
            static constexpr ColorName colours[] = {"gift_red", "gift_green", "gift_blue", "gift_ochre", "gift_purple"};
            static constexpr ColorName ribbons[] = {"ribbon_yellow", "ribbon_white", "ribbon_pink"};
            for (int i = 0; i < 5; ++i) {
                Particle p;
                p.x = cx + r.uniform(-20, 20);
                p.y = cy + r.uniform(-10, 10);
                p.vx = r.uniform(-6, 6);
                p.vy = r.uniform(-7, -2);
                // One body colour per gift by index, which ties the loop count to the array as for
                // the birds; the ribbon colour is drawn and may repeat.
                p.colour = colours[i].hex();
                p.size = r.randint(14, 24);
                p.size2 = r.randint(12, 20);
                p.colour2 = r.choice(ribbons).hex();
                ps.push_back(p);
            }
            break;
        }
        case EffectKind::FeuArtifice: {
            static constexpr ColorName colours[] = {"spark_red",     "spark_orange", "spark_green", "spark_blue",
                                                    "spark_magenta", "spark_cyan",   "spark_yellow"};
            // The largest record count of all the effects, matching the space reserved in
            // step_effect().
            for (int i = 0; i < 30; ++i) {
                Particle p;
                const double a = r.uniform(0, 2 * PI);
                const double s = r.uniform(3, 9);
                p.x = cx;
                p.y = cy;
                p.vx = s * std::cos(a);
                p.vy = s * std::sin(a);
                p.colour = r.choice(colours).hex();
                p.size = r.randint(2, 5);
                ps.push_back(p);
            }
            break;
        }
        case EffectKind::Coeur: {
            static constexpr ColorName colours[] = {"heart_red", "heart_pink", "heart_rose", "heart_blush",
                                                    "heart_crimson"};
            for (int i = 0; i < 12; ++i) {
                Particle p;
                const double a = r.uniform(0, 2 * PI);
                const double s = r.uniform(2, 7);
                p.x = cx;
                p.y = cy;
                p.vx = s * std::cos(a);
                p.vy = s * std::sin(a) - 1;
                p.colour = r.choice(colours).hex();
                p.size = r.uniform(0.7, 1.6);
                ps.push_back(p);
            }
            break;
        }
        // These effects have no records, so particles stays empty and move_records() has nothing
        // to do for them.
        case EffectKind::Soleil:
        case EffectKind::ArcEnCiel:
        case EffectKind::PereNoel:
        case EffectKind::Sapin:
            break;
    }
}

// One step of a record thrown into the air: it moves by its velocity, then
// gravity pulls and the air slows it sideways.
void fly(Particle& p, double gravity, double drag)
{
    // The position uses the velocity from before this step's gravity: a drop with vy 2.0 and
    // gravity 0.35 falls 2.0, then 2.35. A drag of 1.0 leaves the sideways speed unchanged.
    p.x += p.vx;
    p.y += p.vy;
    p.vy += gravity;
    p.vx *= drag;
}

// Advances every record by one frame, so the speeds are in pixels per frame and not tied to real
// time.
void move_records(FallingWord& w, EffectKind kind, CascadeRng& r)
{
    for (Particle& p : w.particles) {
        switch (kind) {
            case EffectKind::Neige:
                p.x += p.vx;
                p.y += p.vy;
                p.vy += 0.12;
                // The sideways flutter is why snow does not use fly(). It is also the only motion
                // that draws random numbers, one per flake and frame.
                p.vx += r.uniform(-0.15, 0.15);
                p.vx *= 0.97;
                p.angle += p.spin;
                break;
            case EffectKind::Pluie:
                fly(p, 0.35, 0.98);
                break;
            case EffectKind::Avion:
                // Dropping the oldest point before adding one keeps the trail at 12 points. The
                // point is added before the move, so the trail ends one step behind the plane.
                if (p.points.size() >= 12)
                    p.points.erase(p.points.begin());
                p.points.emplace_back(p.x, p.y);
                fly(p, 0.08, 1.0);
                break;
            case EffectKind::Oiseau:
                fly(p, 0.1, 0.98);
                p.angle += 0.35;
                break;
            case EffectKind::Lutin:
                fly(p, 0.25, 0.96);
                p.angle += 0.3;
                break;
            case EffectKind::Cadeau:
                fly(p, 0.28, 0.97);
                break;
            case EffectKind::FeuArtifice:
                fly(p, 0.2, 0.96);
                break;
            case EffectKind::Coeur:
                fly(p, 0.14, 0.97);
                break;
            default:  // bolts and the still pictures do not move
                break;
        }
    }
}

}  // namespace

bool is_noel(const QDate& day)
{
    // The season crosses the new year, hence two ranges: 15 December to 8 January, both days
    // included. An invalid date has month 0 and falls outside.
    return (day.month() == 12 && day.day() >= 15) || (day.month() == 1 && day.day() <= 8);
}

// Returns a view of the key table, not a copy. A key added to either table also needs an entry in
// effect_kind().
std::span<const char* const> variants(const QDate& day)
{
    if (is_noel(day))
        return VARIANTS_NOEL;
    return VARIANTS_STANDARD;
}

EffectKind effect_kind(const QString& key)
{
    static const std::pair<const char*, EffectKind> table[] = {{"neige", EffectKind::Neige},
                                                               {"pluie", EffectKind::Pluie},
                                                               {"eclair", EffectKind::Eclair},
                                                               {"soleil", EffectKind::Soleil},
                                                               {"arc_en_ciel", EffectKind::ArcEnCiel},
                                                               {"avion", EffectKind::Avion},
                                                               {"oiseau", EffectKind::Oiseau},
                                                               {"pere_noel", EffectKind::PereNoel},
                                                               {"lutin", EffectKind::Lutin},
                                                               {"sapin", EffectKind::Sapin},
                                                               {"cadeau", EffectKind::Cadeau},
                                                               {"feu_artifice", EffectKind::FeuArtifice},
                                                               {"coeur", EffectKind::Coeur}};
    for (const auto& [name, kind] : table)
        if (key == QLatin1StringView(name))
            return kind;
    // An unknown key falls back to snow instead of failing, so a misspelt one goes unnoticed.
    return EffectKind::Neige;
}

// Length of the fade in frames: at one frame per TICK of 33 ms, 28 frames last about 0.9 s. The
// longest, 45, stays below EFFECT_LAST_FRAME, so each effect has faded out before its word is
// removed. No value may be 0, since effect_alpha() divides by it.
int effect_duration(EffectKind kind)
{
    switch (kind) {
        case EffectKind::Neige:
        case EffectKind::Pluie:
        case EffectKind::Soleil:
        case EffectKind::ArcEnCiel:
            return 28;
        case EffectKind::Eclair:
        case EffectKind::Avion:
        case EffectKind::Cadeau:
            return 32;
        case EffectKind::Oiseau:
        case EffectKind::Lutin:
        case EffectKind::FeuArtifice:
            return 36;
        case EffectKind::PereNoel:
            return 45;
        case EffectKind::Sapin:
            return 40;
        case EffectKind::Coeur:
            return 38;
    }
    // Reached only by a value outside the enumeration; a new kind needs its own case above.
    return 28;
}

double effect_alpha(int t, EffectKind kind)
{
    // Falls in a straight line from 1 to 0: frame 7 of 28 gives 0.75. The conversion to double
    // avoids an integer division, and the floor holds 0 for frames past the end.
    return std::max(0.0, 1.0 - double(t) / effect_duration(kind));
}

void step_effect(FallingWord& word, CascadeRng& rng)
{
    const EffectKind kind = effect_kind(word.explode_variant);
    // The records are made only at frame 0, so the first call has to come before the caller raises
    // explode_t. Clearing first means a repeated call at 0 starts afresh rather than doubling
    // them.
    if (word.explode_t == 0) {
        word.particles.clear();
        word.particles.reserve(30);
        make_records(word, kind, rng);
    }
    move_records(word, kind, rng);
}

}  // namespace clavora
