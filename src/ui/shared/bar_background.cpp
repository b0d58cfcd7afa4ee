/*
 * Turns a bar's inset into a corner radius and a glass style.
 */
#include "ui/shared/bar_background.h"

namespace glimra {

namespace {

constexpr qreal kWindowCornerReach = 10;
constexpr qreal kMinimumCornerRadius = 4;

}  // namespace

// An inset of 3 gives radius 7; from 6 on the floor of 4 holds, so 8 gives 4 and not 2.
qreal barBackgroundCornerRadius(qreal inset) { return std::max(kWindowCornerReach - inset, kMinimumCornerRadius); }

GlassStyle barBackground(qreal inset, qreal /*radius*/) {
    return {SurfaceKind::bar, SurfaceShape::roundedRectangle(barBackgroundCornerRadius(inset)), false, Material::thin};
}

}  // namespace glimra
