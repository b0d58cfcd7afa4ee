/*
 * Replaces the alpha of the shared dark surface colour with 0.55 and fills the given rectangle
 * with the result.
 */
#include "ui/shared/dark_scrim_layer.h"

#include <QPainter>

#include "ui/shared/system_colours.h"

namespace glimra {

QColor DarkScrimLayer::colour() {
    QColor colour = SystemColours::darkSurface();
    colour.setAlphaF(float(kOpacity));
    return colour;
}

void DarkScrimLayer::paint(QPainter& painter, const QRectF& rect) { painter.fillRect(rect, colour()); }

}  // namespace glimra
