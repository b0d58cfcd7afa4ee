/*
 * Paints a window's ground, either as a plain opaque fill or as a see-through one with the
 * backdrop's edge on top.
 */
#include "ui/shared/window_base.h"

#include "ui/shared/decorative_backdrop.h"
#include "ui/shared/system_colours.h"

namespace glimra {

QColor windowGround(const AppearanceTraits& traits) { return SystemColours::windowBackground(traits); }

QColor windowMaterial(const AppearanceTraits& traits) {
    return withOpacity(windowGround(traits), kWindowMaterialOpacity);
}

void paintWindowBase(QPainter& painter, const QRectF& rect, const AppearanceTraits& traits, bool translucent) {
    if (!translucent) {
        painter.fillRect(rect, windowGround(traits));
        return;
    }
    painter.save();
    // Source writes the colour with its alpha as it is instead of blending it; the restore keeps
    // that mode from the backdrop.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, windowMaterial(traits));
    painter.restore();
    // The glow has no strength over a translucent window: only the edge shows.
    paintDecorativeBackdrop(painter, rect, traits, 0.0, true);
}

}  // namespace glimra
