#pragma once
// The last known pointer position over the photo canvas, shared by reference
// between the canvas's hover tracking and the zoom that anchors on it.

#include <QPointF>

#include <optional>

namespace glimra {

struct PointerTracker {
    // Canvas coordinates; none while the pointer is outside the canvas.
    std::optional<QPointF> point;
};

}  // namespace glimra
