#pragma once
// The frames of an animated GIF, WebP or PNG, decoded one after another at the
// size they are shown, each composed over the ones before as the format says.
// Only the picture being composed is kept at full size, never the frames
// already given. GIF and WebP go through Qt's readers; animated PNG, which Qt
// reads as a still, through FFmpeg's decoder (opened on first use). Blocking;
// one thread at a time per decoder.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

#include "platform/image_source.h"

namespace glimra {

struct AnimationFrame {
    QImage image;
    // The frame's delays as the file gives them (clamping is the player's).
    FrameDelays delays;
};

class AnimationDecoder {
public:
    // A decoder for the file, at its first frame; none when it is not a
    // readable GIF, WebP or PNG.
    static std::unique_ptr<AnimationDecoder> open(const QString& path);
    virtual ~AnimationDecoder() = default;

    // The picture's size in the file.
    QSize canvasSize() const { return m_canvasSize; }
    // Plays through the file, 0 for ever.
    int plays() const { return m_plays; }
    // Frames the file lists (a broken one may end sooner).
    int frameCount() const { return int(m_delays.size()); }

    // The next frame, scaled to fit the size (never enlarged; an empty size
    // gives the file's own); none at the end of the file or at a frame that
    // cannot be decoded (a file cut short).
    std::optional<AnimationFrame> next(QSize size);
    // Back to the first frame; false when the file cannot be read again.
    bool rewind();

protected:
    AnimationDecoder(QSize canvas, int plays, QList<FrameDelays> delays)
        : m_canvasSize(canvas), m_plays(plays), m_delays(std::move(delays)) {}
    // The next composed frame at the target size; null when there is none.
    virtual QImage decodeNext(QSize target) = 0;
    virtual bool reopen() = 0;
    void setCanvasSize(QSize size) { m_canvasSize = size; }

private:
    int m_index = 0;
    QSize m_canvasSize;
    int m_plays;
    QList<FrameDelays> m_delays;
};

}  // namespace glimra
