/*
 * Lists the indexes around a position by growing distance: count 4, current 1 and radius 2 give 2,
 * 0, 3.
 */
#include "media/neighbour_order.h"

namespace glimra {

QList<int> neighbourOrder(int count, int current, int radius) {
    QList<int> order;
    if (count < 2 || current < 0 || current >= count) return order;
    for (int d = 1; d <= radius; ++d) {
        // Ends the loop once both sides are used up, however large the radius.
        if (current + d >= count && current - d < 0) break;
        if (current + d < count) order.append(current + d);
        if (current - d >= 0) order.append(current - d);
    }
    return order;
}

}  // namespace glimra
