#pragma once
// Where the filmstrip's thumbnails sit: one row of equal tiles, so every
// question (where is tile n, which tiles meet a span, which tile is under the
// pointer, where to scroll to centre one) is answered in constant time, however
// many files the folder holds.

#include <optional>

namespace glimra::filmstrip {

inline constexpr double kTileWidth = 64;
inline constexpr double kTileHeight = 48;
inline constexpr double kSpacing = 10;
inline constexpr double kSidePadding = 12;
inline constexpr double kVerticalPadding = 12;
inline constexpr double kStripHeight = 76;
inline constexpr double kPitch = kTileWidth + kSpacing;

// Positions first...last, both included; empty when last < first.
struct Range {
    int first = 0;
    int last = -1;

    bool isEmpty() const { return last < first; }
    int size() const { return isEmpty() ? 0 : last - first + 1; }
    bool contains(int position) const { return position >= first && position <= last; }
    friend bool operator==(const Range&, const Range&) = default;
};

// The width of the scrolling content: both paddings and every tile with the
// spacing between them.
double contentWidth(int count);
// The left edge of a tile in content coordinates.
double tileLeft(int position);
// How far the content can scroll in a viewport of that width (0 when it fits).
double maxOffset(int count, double viewportWidth);
double clampedOffset(double offset, int count, double viewportWidth);
// The offset that puts the tile's centre in the middle of the viewport, as
// near as the ends of the content allow.
double centringOffset(int position, int count, double viewportWidth);
// The tiles that reach into the content span [left, right).
Range tilesIn(double left, double right, int count);
// The tile under a point of the content (x in content coordinates, y in the
// strip's), none in the gaps and paddings.
std::optional<int> tileAt(double contentX, double y, double stripHeight, int count);
// The top edge of the tiles: centred in the strip's height.
double tileTop(double stripHeight);

}  // namespace glimra::filmstrip
