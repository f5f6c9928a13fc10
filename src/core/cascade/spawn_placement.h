#pragma once
// Where a new word's cloud starts: a left edge drawn at random, tried against
// the clouds already falling so that a free gap of CLOUD_MARGIN stays around it.

#include <QRectF>

#include <functional>
#include <vector>

namespace clavora {

// True when the box (x, START_Y) to (x + width, START_Y + height) comes within
// CLOUD_MARGIN of `other` (the cloud box of a falling word).
bool spawn_collides(int x, int width, int height, const QRectF& other);

// The left edge of a new box: up to SPAWN_TRIES values of draw_x() are tested
// in turn and the first that collides with none of `others` is taken; when all
// collide, one more value is drawn and taken untested.
int choose_spawn_x(const std::vector<QRectF>& others, int width, int height, const std::function<int()>& draw_x);

}  // namespace clavora
