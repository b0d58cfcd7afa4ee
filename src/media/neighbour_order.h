#pragma once

#include <QList>

namespace glimra {

// The positions around the current one, nearest first, after before: current + 1,
// current - 1, current + 2, ... up to radius on each side, within 0..count-1.
// Empty for fewer than 2 items, a current position outside the list or a radius
// below 1. The model prefetches thumbnails in this order.
QList<int> neighbourOrder(int count, int current, int radius);

}  // namespace glimra
