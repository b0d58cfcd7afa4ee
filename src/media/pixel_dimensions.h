#pragma once
// How many pixels wide and high a listed item is as displayed, by its kind:
// videos through their first video track (rotation applied), SVG drawings
// through their natural size under the time limit, photos through their
// properties (orientation applied). Blocks; runs off the main thread.

#include <QString>

#include <optional>

namespace glimra {

struct PixelDimensions {
    int width = 0;   // at least 1
    int height = 0;  // at least 1
    bool operator==(const PixelDimensions&) const = default;
};

// No side is accepted beyond this.
inline constexpr double kMaxDimension = 1'000'000;

std::optional<PixelDimensions> readDimensions(const QString& path);
std::optional<PixelDimensions> videoPixelDimensions(const QString& path);
std::optional<PixelDimensions> imagePixelDimensions(const QString& path);
// |value| rounded half away from zero; none when not finite or over 1,000,000.
std::optional<int> roundedDimension(double value);

}  // namespace glimra
