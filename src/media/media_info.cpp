/*
 * Decides whether a photo file plays as an animation and adds up the length of one cycle.
 * readAnimationFacts tests extension, frame count, file size and frame area in turn and returns
 * the default still facts at the first that rules it out; only a file that passes has each frame's
 * delay looked up through frameDelay.
 */
#include "media/media_info.h"

#include "platform/content_type.h"

#include <sys/stat.h>

namespace glimra {

const QSet<QString>& animatedExtensions() {
    static const QSet<QString> set{QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("apng"),
                                   QStringLiteral("webp")};
    return set;
}

std::optional<double> frameDelay(const std::optional<ImageProperties>& properties) {
    if (!properties) return std::nullopt;
    for (const auto* entry : {&properties->gif, &properties->png, &properties->webp}) {
        if (!entry->has_value()) continue;
        if ((*entry)->unclampedDelayTime) return (*entry)->unclampedDelayTime;
        if ((*entry)->delayTime) return (*entry)->delayTime;
    }
    return std::nullopt;
}

MediaInfo readAnimationFacts(const QString& path) {
    const MediaInfo still;
    if (!animatedExtensions().contains(lowercasedExtensionOf(path))) return still;
    const auto opened = ImageSource::open(path);
    if (!opened) return still;
    ImageSource* source = opened->get();
    const int count = source->count();
    if (count < kMinAnimationFrames) return still;
    struct stat st {};
    if (::stat(path.toLocal8Bit().constData(), &st) == 0 && st.st_size > kMaxAnimationFileBytes) return still;
    const auto first = source->properties(0);
    const qint64 pixels = first ? qint64(first->pixelWidth) * first->pixelHeight : 0;
    if (pixels > kMaxAnimationFramePixels) return still;
    // A 4096 x 4096 frame has 16,777,216 pixels: a GIF of that size still plays, other types
    // become stills.
    if (source->type() != ContentType::gif && pixels > kMaxFullSizeAnimationPixels) return still;
    double duration = 0;
    for (int i = 0; i < count; ++i) {
        const auto delay = frameDelay(source->properties(i));
        // Frames with delays of 0.05, 0 and none add up to 0.05 + 0.1 + 0.1 = 0.25 seconds.
        duration += delay && *delay > 0 ? *delay : kDefaultFrameDelay;
    }
    return {MediaKind::animated, count, duration};
}

}  // namespace glimra
