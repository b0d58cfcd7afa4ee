#pragma once
// Whether a listed photo is a still image or an animation worth playing, and how
// long one cycle lasts. Videos are told apart by their extension before this is
// asked.

#include "platform/image_source.h"

#include <QSet>
#include <QString>

#include <optional>

namespace glimra {

enum class MediaKind { photo, animated, video };

struct MediaInfo {
    MediaKind kind = MediaKind::photo;
    int frameCount = 1;
    double duration = 0;  // seconds
    bool operator==(const MediaInfo&) const = default;
};

// Extensions whose files may be animated: "gif", "png", "apng", "webp".
const QSet<QString>& animatedExtensions();

// Limits beyond which an animation is shown as a still photo.
inline constexpr int kMinAnimationFrames = 2;
inline constexpr qint64 kMaxAnimationFileBytes = 268'435'456;   // 256 MiB
inline constexpr qint64 kMaxAnimationFramePixels = 67'108'864;  // 8192 x 8192
// WebP and PNG animations are composed at their full size, whatever size they
// show at (large GIFs are composed at the size shown): beyond 4K UHD they show
// as still photos, so that a small file cannot hold hundreds of megabytes while it plays.
inline constexpr qint64 kMaxFullSizeAnimationPixels = 8'388'608;  // 4096 x 2048
// A frame without a positive delay shows this long.
inline constexpr double kDefaultFrameDelay = 0.1;

// {photo, 1, 0} for anything that is not a playable animation. Reads the frame
// table of the file but decodes no frame. Blocks; runs off the main thread.
MediaInfo readAnimationFacts(const QString& path);

// The delay of one frame from its properties: the GIF, PNG and WebP entries in
// that order, each its unclamped delay before its delay; none when no entry has one.
std::optional<double> frameDelay(const std::optional<ImageProperties>& properties);

}  // namespace glimra
