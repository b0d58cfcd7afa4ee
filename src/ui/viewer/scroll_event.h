#pragma once
// One scroll over the viewer, as the wheel routines see it.

#include <QPointF>
#include <QSizeF>

namespace glimra {

struct ScrollSample {
    double dx = 0;
    double dy = 0;
    // Pixel deltas from a trackpad; false for wheel lines.
    bool precise = false;
};

struct ScrollEvent {
    ScrollSample sample;
    // Where the pointer was, in canvas coordinates, and the canvas size.
    QPointF point;
    QSizeF size;
};

}  // namespace glimra
