#pragma once
// The frames of a GIF composed straight at (about) the size they are shown.
// Qt's GIF reader composes every frame on a picture of the file's full screen
// and shrinks it after: a 14 KB file whose screen is 8192 x 8192 holds half a
// gigabyte while it plays, whatever size it shows at. Here each frame's pixels
// are sampled onto a picture of twice the shown size (never more than the
// file's screen) as they are decoded, and that picture is shrunk smoothly to
// the shown size, so memory follows what is shown. Blocking; one thread at a
// time.

#include "platform/cancel_flag.h"
#include "platform/file_cursor.h"
#include "platform/regular_file.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <memory>
#include <vector>

namespace glimra {

// Whether a GIF with this screen is composed here rather than by Qt's reader:
// from 4 megapixels on, where Qt's full-size pictures start to weigh.
inline constexpr qint64 kComposedGifScreenPixels = qint64(2048) * 2048;
inline bool composesLargeGif(QSize screen) { return qint64(screen.width()) * screen.height() > kComposedGifScreenPixels; }
// The logical screen a GIF declares; empty when the file is not a GIF.
QSize gifScreenSize(const RegularFile& file);

class GifComposer {
public:
    // A composer at the first frame of the GIF; none when the file is not a GIF
    // with a screen of some size. A picture given (the one a GIF's frames make
    // when they reach past its screen, readAnimationLayout) takes the screen's
    // place. The file must outlive the composer.
    static std::unique_ptr<GifComposer> open(const RegularFile& file, QSize picture = QSize());

    // The file's logical screen, or the picture given in its place.
    QSize screenSize() const { return m_screen; }
    // The next frame composed over the ones before, scaled to fit the size (never
    // enlarged; empty: the screen's own); null at the end of the file, at a frame
    // whose image data is missing, or once cancelled. A size that differs from the
    // one before composes the frames shown so far again at the new size.
    QImage next(QSize size, const CancelFlag& cancel = {});
    // Back to the first frame.
    void rewind();

private:
    struct Frame;
    explicit GifComposer(const RegularFile& file) : m_file(file) {}
    bool readScreen();
    void startComposition(QSize target);
    // Reads blocks up to the next image and composes it; false at the end.
    bool composeNext(const CancelFlag& cancel);
    bool decodeImage(FileCursor& cursor, const Frame& frame, const CancelFlag& cancel);
    QRect composedRect(const QRect& screenRect) const;

    const RegularFile& m_file;
    QSize m_screen;
    qint64 m_firstBlock = 0;
    std::vector<QRgb> m_globalColours;

    // Where the next block starts and how many frames were composed.
    qint64 m_at = 0;
    int m_composedFrames = 0;
    // The picture frames are composed on, and the screen's pixels it samples.
    QSize m_target;
    QImage m_canvas;
    std::vector<int> m_column;  // per screen column: the canvas column sampling it, or -1
    std::vector<int> m_row;     // per screen row: the canvas row sampling it, or -1
    // What the last frame asks to happen before the next one is drawn.
    int m_pendingDisposal = 0;
    QRect m_pendingRect;
    QImage m_beforeLast;  // the canvas before the last frame, for "restore to previous"
};

}  // namespace glimra
