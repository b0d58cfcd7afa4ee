/*
 * Walks the blocks of GIF, PNG and WebP files, without decoding pixels, to find each frame's delay
 * and how often the animation plays. Each walker moves a cursor forward, takes the few header
 * bytes it needs and skips the rest by its stated length. Frames and plays are separate walks from
 * the start of the file, so neither depends on the other having run. A file cut short ends the
 * walk with the frames found so far, and an empty list means no picture was found. Play counts
 * come out in one form: total plays, with 0 for ever.
 */
#include "platform/animation_frames.h"

#include "platform/file_cursor.h"
#include "platform/regular_file.h"

#include <climits>

namespace glimra {
namespace {

// Delays at or under 10 ms play at 100 ms, as browsers have always done; the
// stored value stays available as the unclamped delay.
constexpr double kClampedDelayLimit = 0.011;
constexpr double kClampedDelay = 0.1;
// A hostile file cannot make the walk unbounded: no real animation has more.
constexpr int kMaxFrames = 100000;

// The stored delay comes first, the one to play second: 0.01 s gives {0.01, 0.1}, while 0.02 s
// gives {0.02, 0.02}.
FrameDelays delaysOf(double seconds) {
    return {seconds, seconds < kClampedDelayLimit ? kClampedDelay : seconds};
}

// The caller makes sure that four bytes are there. The casts to quint8 matter because char may be
// signed, and a byte such as 0xFF would otherwise spread ones over the higher bits.
quint32 big32(const QByteArray& b, qsizetype at) {
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
           quint8(b[at + 3]);
}
// Goes from the last byte to the first, for up to four bytes: E8 03 gives 0x03E8, which is 1000.
quint32 little(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

// GIF data is a chain of blocks, each led by its length in one byte; a length of zero closes the
// chain.
void skipGifSubBlocks(FileCursor& c) {
    for (int size = c.byte(); size > 0; size = c.byte()) c.skip(size);
}

// A delay comes in an extension ahead of its image, so it is held as pending until the next image
// descriptor takes it. The walk also follows how far the frames reach, to tell whether they fit
// the screen.
AnimationLayout gifFrames(const RegularFile& file) {
    FileCursor c(file);
    const QByteArray screen = c.take(13);
    if (screen.size() < 13) return {};
    const QSize screenSize(int(little(screen, 6, 2)), int(little(screen, 8, 2)));
    QSize extent = screenSize;
    const int flags = quint8(screen[10]);
    // The low three bits give the number of colours as a power of two: 7 means 256 colours of
    // three bytes, so 768 bytes are skipped.
    if (flags & 0x80) c.skip(3 * (1 << ((flags & 7) + 1)));  // global colour table
    QList<FrameDelays> frames;
    double pendingDelay = 0;
    bool hasPendingDelay = false;
    while (frames.size() < kMaxFrames) {
        const int block = c.byte();
        if (block == 0x2C) {  // image descriptor
            const QByteArray descriptor = c.take(9);
            if (descriptor.size() < 9) break;
            // Offset plus size is the frame's far edge: on a screen 100 wide, a frame at 60 that
            // is 80 wide stretches the extent to 140.
            extent = extent.expandedTo(QSize(int(little(descriptor, 0, 2) + little(descriptor, 4, 2)),
                                             int(little(descriptor, 2, 2) + little(descriptor, 6, 2))));
            const int local = quint8(descriptor[8]);
            if (local & 0x80) c.skip(3 * (1 << ((local & 7) + 1)));
            c.skip(1);  // LZW minimum code size
            skipGifSubBlocks(c);
            FrameDelays delays;
            if (hasPendingDelay) delays = delaysOf(pendingDelay);
            frames.append(delays);
            // Cleared so that a later image without its own extension keeps the default delays
            // instead of inheriting these.
            hasPendingDelay = false;
        } else if (block == 0x21) {  // extension
            const int label = c.byte();
            if (label == 0xF9) {
                const QByteArray gce = c.take(6);  // size 4, flags, delay (2), transparent index, terminator
                if (gce.size() < 6) break;
                // The delay is in hundredths of a second, low byte first: 07 00 is 0.07 s.
                pendingDelay = little(gce, 2, 2) / 100.0;
                hasPendingDelay = true;
                if (gce[5] != 0) skipGifSubBlocks(c);
            } else {
                skipGifSubBlocks(c);
            }
        } else {
            break;  // trailer 0x3B, end of file or garbage
        }
    }
    AnimationLayout layout{std::move(frames), std::nullopt};
    // Left unset when all frames fit the screen; a value here makes AnimationDecoder::open choose
    // the GIF composer. The frames have been moved into the layout, so the test must look there.
    if (extent != screenSize && !layout.delays.isEmpty()) layout.canvas = extent;
    return layout;
}

// Starts after the 8-byte signature. Each chunk is a length, a type, the data and a 4-byte
// checksum, which the length does not count; hence the 4 added to each skip. The signature is
// checked only when no animation was found.
QList<FrameDelays> pngFrames(const RegularFile& file) {
    FileCursor c(file, 8);
    QList<FrameDelays> frames;
    bool animated = false;
    while (frames.size() < kMaxFrames) {
        const QByteArray head = c.take(8);
        if (head.size() < 8) break;
        const quint32 length = big32(head, 0);
        const QByteArray type = head.mid(4, 4);
        if (type == "acTL") animated = true;
        if (type == "fcTL" && length >= 26) {
            const QByteArray data = c.take(26);
            if (data.size() < 26) break;
            const quint16 num = quint16(quint8(data[20]) << 8 | quint8(data[21]));
            quint16 den = quint16(quint8(data[22]) << 8 | quint8(data[23]));
            if (den == 0) den = 100;  // the format's rule: a zero denominator means 1/100 s
            // Numerator over denominator in seconds: 3 over 25 gives 0.12 s.
            frames.append(delaysOf(double(num) / den));
            c.skip(qint64(length) - 26 + 4);
            continue;
        }
        if (type == "IEND") break;
        c.skip(qint64(length) + 4);
    }
    if (!animated || frames.isEmpty()) {
        // A still PNG (or one whose animation control is broken) is one image.
        if (file.read(0, 8) != QByteArray("\x89PNG\r\n\x1A\n")) return {};
        return {FrameDelays{}};
    }
    return frames;
}

// Starts after the 12-byte RIFF header. An animation's image data lies inside its ANMF chunks and
// is skipped with them, so sawImage marks a still picture at the top level.
QList<FrameDelays> webpFrames(const RegularFile& file) {
    FileCursor c(file, 12);
    QList<FrameDelays> frames;
    bool sawImage = false;
    while (frames.size() < kMaxFrames) {
        const QByteArray head = c.take(8);
        if (head.size() < 8) break;
        const quint32 length = little(head, 4, 4);
        // Chunks are padded to an even length that the length field leaves out: 15 bytes of data
        // take up 16.
        const qint64 padded = qint64(length) + (length & 1);
        if (head.startsWith("ANMF") && length >= 16) {
            const QByteArray data = c.take(16);
            if (data.size() < 16) break;
            // The duration is a 3-byte count of milliseconds: 28 00 00 is 40, so 0.04 s.
            frames.append(delaysOf(little(data, 12, 3) / 1000.0));
            c.skip(padded - 16);
            continue;
        }
        if (head.startsWith("VP8 ") || head.startsWith("VP8L")) sawImage = true;
        c.skip(padded);
    }
    if (frames.isEmpty()) return sawImage ? QList<FrameDelays>{FrameDelays{}} : QList<FrameDelays>{};
    return frames;
}

// The loop block comes before the first image; the walk stops there.
int gifPlays(const RegularFile& file) {
    FileCursor c(file);
    const QByteArray screen = c.take(13);
    if (screen.size() < 13) return 1;
    const int flags = quint8(screen[10]);
    if (flags & 0x80) c.skip(3 * (1 << ((flags & 7) + 1)));
    for (;;) {
        // With no loop block ahead of the first image, the animation plays once.
        if (c.byte() != 0x21) return 1;  // an image, the trailer or the end: no loop block
        const int label = c.byte();
        if (label == 0xFF) {
            const int size = c.byte();
            const QByteArray name = c.take(size);
            if (name == "NETSCAPE2.0" || name == "ANIMEXTS1.0") {
                const QByteArray loop = c.take(4);  // sub-block size 3, id 1, count (2)
                if (loop.size() == 4 && quint8(loop[0]) == 3 && quint8(loop[1]) == 1) {
                    const quint32 repeats = little(loop, 2, 2);
                    // The file stores the repeats after the first play, so 4 means 5 plays; 0 is
                    // kept as for ever.
                    return repeats == 0 ? 0 : int(repeats) + 1;
                }
            }
        }
        skipGifSubBlocks(c);
    }
}

// The animation control chunk must precede the image data, so reaching IDAT settles that there is
// none.
int pngPlays(const RegularFile& file) {
    FileCursor c(file, 8);
    for (;;) {
        const QByteArray head = c.take(8);
        if (head.size() < 8) return 0;
        const quint32 length = big32(head, 0);
        const QByteArray type = head.mid(4, 4);
        if (type == "acTL" && length >= 8) {
            const QByteArray data = c.take(8);
            // The count is held to INT_MAX because 0xFFFFFFFF would turn negative as an int.
            return data.size() < 8 ? 0 : int(qMin<quint32>(big32(data, 4), INT_MAX));
        }
        if (type == "IDAT" || type == "IEND") return 0;
        c.skip(qint64(length) + 4);
    }
}

// The loop count follows four bytes of background colour and is already the total, so nothing is
// added as for GIF. The search stops at the first frame, which comes after the ANIM chunk.
int webpPlays(const RegularFile& file) {
    FileCursor c(file, 12);
    for (;;) {
        const QByteArray head = c.take(8);
        if (head.size() < 8) return 0;
        const quint32 length = little(head, 4, 4);
        if (head.startsWith("ANIM") && length >= 6) {
            const QByteArray data = c.take(6);
            return data.size() < 6 ? 0 : int(little(data, 4, 2));
        }
        if (head.startsWith("ANMF")) return 0;
        c.skip(qint64(length) + (length & 1));
    }
}

}  // namespace

int readAnimationPlays(const RegularFile& file, ContentType type) {
    switch (type) {
    case ContentType::gif: return gifPlays(file);
    case ContentType::png: return pngPlays(file);
    case ContentType::webp: return webpPlays(file);
    default: return 1;
    }
}

QList<FrameDelays> readAnimationFrames(const RegularFile& file, ContentType type) {
    return readAnimationLayout(file, type).delays;
}

// Only the GIF walk can report a canvas of its own.
AnimationLayout readAnimationLayout(const RegularFile& file, ContentType type) {
    switch (type) {
    case ContentType::gif: return gifFrames(file);
    case ContentType::png: return {pngFrames(file), std::nullopt};
    case ContentType::webp: return {webpFrames(file), std::nullopt};
    default: return {};
    }
}

}  // namespace glimra
