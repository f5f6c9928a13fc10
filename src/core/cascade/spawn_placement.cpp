/*
 * Tests a cloud box starting at START_Y against those already falling, and redraws its left edge
 * until one is free or the tries run out.
 */
#include "core/cascade/spawn_placement.h"

#include "core/cascade/cascade_levels.h"

namespace clavora {

bool spawn_collides(int x, int width, int height, const QRectF& other)
{
    const double left = x;
    const double right = x + width;
    const double top = START_Y;
    const double bottom = START_Y + height;
    // One separated axis is enough. The comparisons are strict, so a gap of exactly CLOUD_MARGIN
    // still collides.
    const bool apart = right + CLOUD_MARGIN < other.left() || left > other.right() + CLOUD_MARGIN
                       || bottom + CLOUD_MARGIN < other.top() || top > other.bottom() + CLOUD_MARGIN;
    return !apart;
}

int choose_spawn_x(const std::vector<QRectF>& others, int width, int height, const std::function<int()>& draw_x)
{
    for (int attempt = 0; attempt < SPAWN_TRIES; ++attempt) {
        const int x = draw_x();
        bool free = true;
        for (const QRectF& r : others)
            if (spawn_collides(x, width, height, r)) {
                free = false;
                break;
            }
        if (free)
            return x;
    }
    // A crowded canvas therefore costs SPAWN_TRIES + 1 draws at most.
    return draw_x();
}

}  // namespace clavora
