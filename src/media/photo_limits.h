#pragma once
// The size of a photo as shown and the limit of every whole-photo decode (edit,
// copy to the clipboard, crop, clean copy): each side 1 to 1,000,000 pixels and
// at most 100,000,000 pixels in all. The editor's own types build on these.

#include <QSizeF>
#include <QString>

#include <optional>

namespace glimra {

inline constexpr double kMaxPhotoSide = 1'000'000;
inline constexpr qint64 kMaxPhotoPixels = 100'000'000;

// Width and height as shown: an SVG's natural size (measured under the time
// limit), else the photo's pixel size with its orientation applied. Blocks for up
// to the time limit; call off the main thread.
std::optional<QSizeF> photoPixelSize(const QString& path);

// True when both sides are finite and within 1...1,000,000, and the product of
// their whole parts is at most 100,000,000.
bool isWithinLimit(double width, double height);

}  // namespace glimra
