#pragma once
// One scroll over the viewer, as the wheel routines see it: the sample the
// browse tracker reads and the event the viewer's handler decides on.

#include <QPointF>
#include <QSizeF>
#include <Qt>

#include <cstdint>
#include <optional>

namespace glimra {

// The stages of a trackpad gesture; none for a plain mouse wheel.
enum class ScrollPhase : std::uint8_t {
    none = 0,
    mayBegin = 1 << 0,
    began = 1 << 1,
    stationary = 1 << 2,
    changed = 1 << 3,
    ended = 1 << 4,
    cancelled = 1 << 5,
};

constexpr ScrollPhase operator|(ScrollPhase a, ScrollPhase b) {
    return ScrollPhase(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool hasPhase(ScrollPhase set, ScrollPhase member) { return (std::uint8_t(set) & std::uint8_t(member)) != 0; }

struct ScrollSample {
    // Positive when scrolling up or left, as delivered (natural scrolling included):
    // points for a precise device, lines for a wheel.
    double dx = 0;
    double dy = 0;
    // Pixel deltas from a trackpad; false for wheel lines.
    bool precise = false;
    ScrollPhase phase = ScrollPhase::none;
    // Inertia after the fingers left the trackpad.
    ScrollPhase momentumPhase = ScrollPhase::none;
    // When the event happened, in seconds.
    double time = 0;
};

struct ScrollEvent {
    ScrollSample sample;
    // Where the pointer was, in canvas coordinates, and the canvas size.
    QPointF point;
    QSizeF size;
    // The browse tracker's verdict: +1 next, -1 previous, none.
    std::optional<int> step;
    Qt::KeyboardModifiers modifiers;
};

}  // namespace glimra
