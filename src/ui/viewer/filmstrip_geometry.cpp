#include "ui/viewer/filmstrip_geometry.h"

#include <algorithm>
#include <cmath>

namespace glimra::filmstrip {

double contentWidth(int count) {
    if (count <= 0) return 2 * kSidePadding;
    return 2 * kSidePadding + count * kTileWidth + (count - 1) * kSpacing;
}

double tileLeft(int position) { return kSidePadding + position * kPitch; }

double maxOffset(int count, double viewportWidth) { return std::max(0.0, contentWidth(count) - viewportWidth); }

double clampedOffset(double offset, int count, double viewportWidth) {
    return std::clamp(offset, 0.0, maxOffset(count, viewportWidth));
}

double centringOffset(int position, int count, double viewportWidth) {
    const double centre = tileLeft(position) + kTileWidth / 2;
    return clampedOffset(centre - viewportWidth / 2, count, viewportWidth);
}

Range tilesIn(double left, double right, int count) {
    if (count <= 0 || right <= left) return {};
    // A tile meets the span when its right edge lies past left and its left edge before right.
    const int first = int(std::floor((left - kSidePadding - kTileWidth) / kPitch)) + 1;
    const int last = int(std::ceil((right - kSidePadding) / kPitch)) - 1;
    const Range range{std::max(first, 0), std::min(last, count - 1)};
    // Every empty span is the one empty range, so a caller's loops from its
    // first position never start past the list.
    return range.isEmpty() ? Range{} : range;
}

std::optional<int> tileAt(double contentX, double y, double stripHeight, int count) {
    const double top = tileTop(stripHeight);
    if (y < top || y >= top + kTileHeight) return std::nullopt;
    const double x = contentX - kSidePadding;
    if (x < 0) return std::nullopt;
    const int position = int(std::floor(x / kPitch));
    if (position >= count || x - position * kPitch >= kTileWidth) return std::nullopt;
    return position;
}

double tileTop(double stripHeight) { return (stripHeight - kTileHeight) / 2; }

}  // namespace glimra::filmstrip
