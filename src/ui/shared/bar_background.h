#pragma once
// Surfaces shared by the floating bars: the background of a bar that floats a
// few pixels inside the window's edges (the bottom bar: inset 8), and the
// grouping of neighbouring glass surfaces.

#include "ui/shared/glass_surface.h"

namespace glimra {

// The glass of a bar floating inset pixels inside the window: a bar surface,
// not interactive, thin material, in a rounded rectangle of radius
// max(10 - inset, 4). Desktops here draw no corners concentric with the window,
// so the radius a caller asks for the bar's top corners is not used.
GlassStyle barBackground(qreal inset, qreal radius);
qreal barBackgroundCornerRadius(qreal inset);

// Where the platform merges neighbouring glass into one, this would group the
// content; painted surfaces need no grouping, so the content stands as it is.
inline QWidget* glassContainer(QWidget* content) { return content; }

}  // namespace glimra
