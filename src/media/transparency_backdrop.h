#pragma once
// What is drawn behind a photo with transparent areas, by the user's mode: nothing,
// or a checkerboard in colours that contrast with the photo, under a hairline edge.
// Pure painting; the viewer and the filmstrip decide where to place it.

#include "media/transparency_info.h"
#include "media/transparent_backdrop_mode.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace glimra {

struct TransparencyBackdrop {
    static constexpr double kCheckerOpacity = 0.8;
    static constexpr double kEdgeWidth = 1.0;

    TransparentBackdropMode mode = TransparentBackdropMode::checker;
    TransparencyInfo info;
    bool darkScheme = false;

    // White at 10 % in the dark scheme, black at 8 % in the light one.
    static QColor edgeColour(bool darkScheme);

    // Paints into the frame, in the painter's logical coordinates (points).
    void paint(QPainter& painter, const QRectF& frame) const;
};

}  // namespace glimra
