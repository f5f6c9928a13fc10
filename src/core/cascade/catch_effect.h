#pragma once
// The effect a caught word bursts into: which effects the season offers, and
// the records each effect makes on its first frame and moves on every frame.
// Drawing the records is the page's business (ui/cascade/effect_painter.h).

#include <QDate>
#include <QString>

#include <array>
#include <span>

namespace clavora {

class CascadeRng;
struct FallingWord;

enum class EffectKind {
    Neige,
    Pluie,
    Eclair,
    Soleil,
    ArcEnCiel,
    Avion,
    Oiseau,
    PereNoel,
    Lutin,
    Sapin,
    Cadeau,
    FeuArtifice,
    Coeur
};

inline constexpr std::array<const char*, 7> VARIANTS_STANDARD{"neige",       "pluie", "eclair", "soleil",
                                                              "arc_en_ciel", "avion", "oiseau"};
inline constexpr std::array<const char*, 9> VARIANTS_NOEL{"neige",        "pere_noel", "lutin", "sapin", "cadeau",
                                                          "feu_artifice", "coeur",     "avion", "oiseau"};

// 15 December to 8 January, both included.
bool is_noel(const QDate& day);
// The effect keys offered on `day`.
std::span<const char* const> variants(const QDate& day);

// The effect of a key; snow for a key nobody knows.
EffectKind effect_kind(const QString& key);
// Length D of an effect in ticks (its fade reaches 0 at t = D).
int effect_duration(EffectKind kind);
// max(0, 1 - t / D).
double effect_alpha(int t, EffectKind kind);

// One frame of the effect of a caught word, before it is drawn: on its first
// frame (explode_t 0) the records are made, then every record moves.
void step_effect(FallingWord& word, CascadeRng& rng);

}  // namespace clavora
