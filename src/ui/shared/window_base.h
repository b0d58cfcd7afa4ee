#pragma once
// The viewer window's own ground, under its menu bar, its top bar and its
// content. Opaque, it is the window colour (the dark ground in dark
// appearance). Drawn translucent, it stands in for the material the window
// would be made of: nothing blurs what lies behind windows here, so it is that
// colour made partly see-through, with the backdrop's light edge along the
// window's inside.

#include <QColor>
#include <QPainter>

#include "platform/appearance.h"

namespace glimra {

// How much of the window colour the translucent window keeps.
inline constexpr double kWindowMaterialOpacity = 0.8;

// The opaque window's ground.
QColor windowGround(const AppearanceTraits& traits);
// The translucent window's ground.
QColor windowMaterial(const AppearanceTraits& traits);
// Fills `rect`, the whole window: the painter must start from a clear surface
// when `translucent` is true.
void paintWindowBase(QPainter& painter, const QRectF& rect, const AppearanceTraits& traits, bool translucent);

}  // namespace glimra
