/*
 * Serves the picture to paint at a given scale, either the bitmap itself or a smaller halving. The
 * first small enough request starts a background build and gets the full bitmap meanwhile;
 * levelsReady then prompts a repaint. A generation count ties each build to its bitmap.
 */
#include "ui/viewer/photo_rendition.h"

#include "platform/background_work.h"

#include <cmath>

namespace glimra {

namespace {

std::vector<QImage> halvings(const QImage& source, int smallestSide) {
    std::vector<QImage> levels;
    QImage current = source;
    // A 6000 x 4000 source gives long sides 3000, 1500, 750 and 375; the next, 187, would fall
    // below 256.
    while (std::max(current.width(), current.height()) / 2 >= smallestSide) {
        current = current.scaled(std::max(1, current.width() / 2), std::max(1, current.height() / 2),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        levels.push_back(current);
    }
    return levels;
}

}  // namespace

void PhotoRendition::setBitmap(const QImage& bitmap) {
    if (bitmap.cacheKey() == m_bitmap.cacheKey() && !bitmap.isNull()) return;
    m_bitmap = bitmap;
    m_levels.clear();
    m_building = false;
    m_built = false;
    *m_generation += 1;
}

PhotoRendition::Level PhotoRendition::levelFor(double deviceScale) {
    Level level{&m_bitmap, 1};
    // The negated test also catches NaN.
    if (m_bitmap.isNull() || !(deviceScale > 0) || deviceScale >= kLargestMinification) return level;
    if (!m_built) {
        buildLevels();
        return level;
    }
    // Level k is 2^k times smaller: take the first one at which a level pixel
    // covers at least half a device pixel, else the smallest there is.
    for (size_t k = 1; k <= m_levels.size(); ++k) {
        const double factor = std::pow(2.0, double(k));
        level = {&m_levels[k - 1], factor};
        // At deviceScale 0.2, factor 2 gives 0.4 and factor 4 gives 0.8, so level 2 is taken.
        if (deviceScale * factor >= kLargestMinification) break;
    }
    return level;
}

void PhotoRendition::buildLevels() {
    if (m_building) return;
    m_building = true;
    const std::shared_ptr<int> generation = m_generation;
    const int expected = *generation;
    const QImage source = m_bitmap;
    runInBackground(
        WorkPriority::userInitiated, this, [source] { return halvings(source, kSmallestLevelSide); },
        [this, generation, expected](std::vector<QImage> levels) {
            // A stale build must not touch m_building, which may now belong to a newer one.
            if (*generation != expected) return;
            m_building = false;
            // Set even for an empty result, or a small bitmap would be rebuilt on every request.
            m_built = true;
            m_levels = std::move(levels);
            if (!m_levels.empty()) emit levelsReady();
        });
}

}  // namespace glimra
