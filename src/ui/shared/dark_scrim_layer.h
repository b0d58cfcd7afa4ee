#pragma once
// The dim layer over the window's backdrop while a dark window has no picture
// to show (an empty window, a photo that failed to load).

#include <QColor>
#include <QRectF>

class QPainter;

namespace glimra {

struct DarkScrimLayer {
    static constexpr double kOpacity = 0.55;

    // The program's dark ground at the scrim's opacity.
    static QColor colour();
    static void paint(QPainter& painter, const QRectF& rect);
};

}  // namespace glimra
