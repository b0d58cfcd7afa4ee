#pragma once
// What the program needs to know about a video file without playing it, read
// through FFmpeg: its size as shown (rotation and pixel aspect applied), duration,
// whether it has sound, and single upright frames. Every call opens the file anew
// and keeps nothing; all calls block and may run on any thread at once. Only the
// ISO media demuxer (MOV, MP4, M4V) and plain file access are allowed, so a file
// can never make FFmpeg follow a playlist or fetch anything from the network.
// FFmpeg is opened on the first call; without it every file reads as unreadable.

#include "platform/cancel_flag.h"
#include "platform/decode_result.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

namespace glimra {

// A video frame is a whole picture decoded at once, held to the limit of every
// whole-photo decode: a track of larger frames is neither made into stills nor
// played (too large).
inline constexpr qint64 kMaxVideoFramePixels = 100'000'000;
// FFmpeg pads each row of a frame it decodes and counts the padding against its
// own pixel limit: its limit leaves this share of room above the bound, which
// the track's declared size is held to exactly.
inline constexpr qint64 kVideoDecoderLimitRoom = 16;

// The first video track's size as displayed, in pixels (may be fractional when
// the pixel aspect is not square); none when there is no readable video track.
std::optional<QSizeF> videoDisplaySize(const QString& path);
// Seconds; none unless finite and greater than 0.
std::optional<double> videoDuration(const QString& path);
// True when the file has at least one audio track; false also when unreadable.
bool videoHasAudio(const QString& path);
// The first frame, upright, fitted into maxPixel x maxPixel (never enlarged). The
// flag is asked while packets are read; once raised the read stops as cancelled.
DecodeResult<QImage> videoPosterFrame(const QString& path, int maxPixel, const CancelFlag& cancel = {});
// The file's thumbnail as a file manager would show it: a frame a little into the
// video (the first frame is often black), upright, fitted into maxPixel x
// maxPixel (never enlarged); the first frame when the video is too short to seek.
DecodeResult<QImage> quickLook(const QString& path, int maxPixel, const CancelFlag& cancel = {});

}  // namespace glimra
