#pragma once
// The one bounded decoder every still photo goes through, and the sizes around
// it. All functions share no state and may run on any thread at once; all but
// targetPixelSize block on the file and run off the main thread.

#include "media/decoded_image.h"
#include "platform/image_source.h"

#include <QSizeF>
#include <QString>

#include <optional>

class QWindow;

namespace glimra {

// A viewer window decodes no smaller than this; no decode, a window's or one at
// the photo's own size, is larger than the largest bound.
inline constexpr int kMinWindowBound = 1024;
inline constexpr int kLargestDecodeBound = 6144;

// Decodes image 0 of a raster photo (not SVG, not video) from the full image,
// upright, no larger than maxPixel on its long side and never enlarged. A PSD
// whose merged image is fully transparent gives nothing (unsupported): it has no
// usable composite. A failed or cancelled decode gives a null result with cost 0
// and its reason.
DecodedImage decodeImage(const QString& path, int maxPixel, const CancelFlag& cancel = {});

// A video's first frame (poster) and the frame a file manager would show for it
// (thumbnail), upright, within maxPixel on each side, laid out at their pixel
// size. Decoded in a helper like a photo, under the same limits: a frame larger
// than a photo may be, or a crash in a video decoder, costs the still, never the
// window. In this process only when no helper can run.
DecodedImage decodePosterFrame(const QString& path, int maxPixel, const CancelFlag& cancel = {});
DecodedImage decodeVideoThumbnail(const QString& path, int maxPixel, const CancelFlag& cancel = {});

// A photo decoded at a thumbnail bound, made from a larger decode of it as a
// decode at maxPixel would give it; none when the larger one is too small.
std::optional<DecodedImage> shrunkDecode(const DecodedImage& larger, int maxPixel);

// The photo's pixel size as displayed (orientation applied), from the file's
// properties without decoding; none when unreadable or not a raster photo.
std::optional<QSizeF> orientedPixelSize(const QString& path);

// The decode bound a window of this content size and scale needs: the long side
// in device pixels, rounded up, kept within 1024...6144.
int targetPixelSize(QSizeF contentSize, qreal devicePixelRatio);
// The same for a window; 6144 without one. Main thread (reads window geometry).
int targetPixelSize(const QWindow* window);

// A photo laid out at imageSize fitted into a box, never enlarged.
QSizeF fittedSize(QSizeF imageSize, QSizeF box);
// A size in points as whole device pixels at this ratio.
QSize devicePixelSize(QSizeF points, qreal devicePixelRatio);
// The bound a window decodes a photo of this oriented size at when it shows it
// fitted into a box of device pixels: the fitted long side, so that the
// picture at rest is copied pixel for pixel instead of scaled at every paint.
// Never above the window's bound, and above the thumbnail bounds (the layout
// size stays the photo's own); the window's bound when the size or the box is
// not known.
int fittedBound(const std::optional<QSizeF>& orientedSize, QSizeF box, int windowBound);

// True when every pixel of the image, reduced to 16 x 16, is fully transparent;
// false for images without alpha.
bool isFullyTransparent(const QImage& image);

}  // namespace glimra
