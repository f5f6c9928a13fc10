#pragma once
// Draws one frame of a caught word's effect on the Cascade canvas, from the
// records that step_effect() made and moved. Every item is tagged "particle".

namespace clavora {

class Canvas;
class CascadeScenery;
struct FallingWord;

class EffectPainter {
public:
    EffectPainter(Canvas& canvas, CascadeScenery& scenery) : canvas_(canvas), scenery_(scenery) {}

    // The frame explode_t of the word's effect (snow for an unknown key).
    void draw_explosion(const FallingWord& word);

private:
    void neige_(const FallingWord& w, int t);
    void pluie_(const FallingWord& w, int t);
    void eclair_(const FallingWord& w, int t);
    void soleil_(const FallingWord& w, int t);
    void arc_en_ciel_(const FallingWord& w, int t);
    void avion_(const FallingWord& w, int t);
    void oiseau_(const FallingWord& w, int t);
    void pere_noel_(const FallingWord& w, int t);
    void lutin_(const FallingWord& w, int t);
    void sapin_(const FallingWord& w, int t);
    void cadeau_(const FallingWord& w, int t);
    void feu_artifice_(const FallingWord& w, int t);
    void coeur_(const FallingWord& w, int t);

    Canvas& canvas_;
    CascadeScenery& scenery_;
};

}  // namespace clavora
