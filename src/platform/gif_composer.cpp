/*
 * Decodes GIF frames one after another onto a canvas that may hold fewer pixels than the screen.
 * open reads the header and notes where the first block starts. next works out the target size,
 * restarts the composition when that size has changed, and has composeNext read up to an image,
 * carry out the disposal of the frame before and let decodeImage draw. m_column and m_row
 * translate screen positions to canvas ones for drawing and disposal alike, so they, the canvas
 * and the target must change together. Between calls the file position, the frame count and the
 * pending disposal carry the state.
 */
#include "platform/gif_composer.h"

#include <array>

namespace glimra {

namespace {

constexpr int kHeaderBytes = 6;
constexpr int kScreenBytes = 7;
constexpr int kDescriptorBytes = 9;
constexpr int kImageBlock = 0x2C;
constexpr int kExtensionBlock = 0x21;
constexpr int kGraphicControl = 0xF9;
constexpr int kColourTableFlag = 0x80;
constexpr int kInterlacedFlag = 0x40;
constexpr int kTransparentFlag = 0x01;
constexpr int kDisposeToBackground = 2;
constexpr int kDisposeToPrevious = 3;
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;
// The canvas samples twice the shown size, then shrinks smoothly to it.
constexpr int kOversampling = 2;

// A length of 0 closes a chain of sub-blocks. A negative byte, which the cursor gives when nothing
// is left, ends the loop too, so a file cut short cannot keep it running.
void skipSubBlocks(FileCursor& c) {
    for (int size = c.byte(); size > 0; size = c.byte()) c.skip(size);
}

std::vector<QRgb> readColourTable(FileCursor& c, int flags) {
    if (!(flags & kColourTableFlag)) return {};
    // The low three bits give the size as a power of two: flags of 0x80 mean 2 colours, 0x87 means
    // 256.
    const int count = 1 << ((flags & 7) + 1);
    const QByteArray bytes = c.take(3 * count);
    // A short read yields only its whole entries, so the table can be smaller than declared and an
    // index must be checked against its size.
    std::vector<QRgb> colours(size_t(bytes.size() / 3));
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = qRgb(quint8(bytes[qsizetype(3 * i)]), quint8(bytes[qsizetype(3 * i + 1)]),
                          quint8(bytes[qsizetype(3 * i + 2)]));
    return colours;
}

// The casts keep bytes from 0x80 up from counting as negative where char is signed. 0x2C 0x01
// gives 44 + 256 = 300.
int le16(const QByteArray& bytes, int at) { return quint8(bytes[at]) | quint8(bytes[at + 1]) << 8; }

// Per position along one side of the screen, the canvas position that samples
// it (the one whose centre falls on it), or -1.
std::vector<int> samplingOf(int screenSide, int canvasSide) {
    std::vector<int> map(size_t(screenSide), -1);
    for (int i = 0; i < canvasSide; ++i) {
        // The centre of position i, (i + 1/2) * screen / canvas, in whole numbers: a screen of 10
        // on a canvas of 4 is sampled at 1, 3, 6 and 8. With a canvas no larger than the screen no
        // two positions land on the same pixel, and equal sides map one to one.
        const int at = int((qint64(2 * i + 1) * screenSide) / (2 * qint64(canvasSide)));
        map[size_t(qBound(0, at, screenSide - 1))] = i;
    }
    return map;
}

// Each 2 x 2 block of premultiplied pixels averaged into one: the frame shown
// from a canvas of twice its size, many times faster than a general smooth
// scale, which would cost more than the composing for every frame.
QImage halved(const QImage& canvas) {
    // next calls this only for a canvas of exactly twice the target, so each row and column read
    // here has its partner.
    QImage out(canvas.width() / 2, canvas.height() / 2, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return out;
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* top = reinterpret_cast<const QRgb*>(canvas.constScanLine(2 * y));
        const QRgb* bottom = reinterpret_cast<const QRgb*>(canvas.constScanLine(2 * y + 1));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
            // Each channel on its own, rounded: the four sums fit in 10 bits.
            auto mean = [&](int shift) {
                // The 2 is half the divisor: 1, 1, 2, 2 sum to 6 and give 8 >> 2 = 2. All channels
                // round alike, so no colour ends up above its alpha, which premultiplied pixels
                // require.
                return ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF) +
                         2) >> 2) << shift;
            };
            line[x] = mean(24) | mean(16) | mean(8) | mean(0);
        }
    }
    return out;
}

// The rows of an interlaced image in the order they are stored.
class RowOrder {
public:
    RowOrder(int height, bool interlaced) : m_height(height), m_interlaced(interlaced) {}
    // The row the next stored row is, -1 past the last.
    int next() {
        if (!m_interlaced) return m_row < m_height ? m_row++ : -1;
        // Four passes, each with its first row and its step. A height of 10 gives 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9.
        static constexpr std::array<int, 4> kStart{0, 4, 2, 1};
        static constexpr std::array<int, 4> kStep{8, 8, 4, 2};
        while (m_pass < 4) {
            // m_first marks a pass that has given no row yet. A low image skips whole passes this
            // way: a height of 3 gives 0, 2, 1, as row 4 of the second pass does not exist.
            const int row = m_first ? kStart[size_t(m_pass)] : m_row + kStep[size_t(m_pass)];
            m_first = false;
            if (row < m_height) {
                m_row = row;
                return row;
            }
            m_pass += 1;
            m_first = true;
        }
        return -1;
    }

private:
    int m_height;
    bool m_interlaced;
    int m_row = 0;
    int m_pass = 0;
    bool m_first = true;
};

}  // namespace

// One image's placement and colours, valid only during the composeNext call that fills it, because
// colours may point to a table local to that call. The rectangle is in screen pixels and may reach
// past the screen. A transparent value of -1 matches no index.
struct GifComposer::Frame {
    QRect rect;
    bool interlaced = false;
    int transparent = -1;
    const std::vector<QRgb>* colours = nullptr;
};

QSize gifScreenSize(const RegularFile& file) {
    const QByteArray head = file.read(0, kHeaderBytes + 4);
    if (head.size() < kHeaderBytes + 4 || (!head.startsWith("GIF87a") && !head.startsWith("GIF89a"))) return {};
    return QSize(le16(head, kHeaderBytes), le16(head, kHeaderBytes + 2));
}

std::unique_ptr<GifComposer> GifComposer::open(const RegularFile& file, QSize picture) {
    if (!file.isOpen()) return nullptr;
    std::unique_ptr<GifComposer> composer(new GifComposer(file));
    // Set before readScreen, which takes the file's own size only while m_screen is empty.
    if (!picture.isEmpty()) composer->m_screen = picture;
    if (!composer->readScreen()) return nullptr;
    return composer;
}

bool GifComposer::readScreen() {
    FileCursor c(m_file);
    const QByteArray header = c.take(kHeaderBytes);
    if (header != "GIF87a" && header != "GIF89a") return false;
    const QByteArray screen = c.take(kScreenBytes);
    if (screen.size() < kScreenBytes) return false;
    if (m_screen.isEmpty()) m_screen = QSize(le16(screen, 0), le16(screen, 2));
    if (m_screen.isEmpty()) return false;
    m_globalColours = readColourTable(c, quint8(screen[4]));
    // Blocks start right after the global colour table, if there is one; each restart of the
    // composition returns here.
    m_firstBlock = c.pos();
    return true;
}

void GifComposer::rewind() {
    // An empty target never equals one that next works out, so the following call starts the
    // composition anew, and the zero count leaves it nothing to replay.
    m_target = QSize();
    m_composedFrames = 0;
}

void GifComposer::startComposition(QSize target) {
    m_target = target;
    // A screen of 8192 shown at 500 gets a canvas of 1000, but a screen of 800 shown at 500 gets
    // 800, since more would only repeat pixels.
    const QSize canvas(qMin(m_screen.width(), kOversampling * target.width()),
                       qMin(m_screen.height(), kOversampling * target.height()));
    m_canvas = QImage(canvas, QImage::Format_ARGB32_Premultiplied);
    m_canvas.fill(Qt::transparent);
    m_column = samplingOf(m_screen.width(), canvas.width());
    m_row = samplingOf(m_screen.height(), canvas.height());
    m_at = m_firstBlock;
    m_composedFrames = 0;
    m_pendingDisposal = 0;
    m_pendingRect = QRect();
    m_beforeLast = QImage();
}

QImage GifComposer::next(QSize size, const CancelFlag& cancel) {
    // The lower bound of 1 matters for very flat screens: 8192 x 10 fitted into 100 x 100 would
    // come out as 100 x 0.
    const QSize target = size.isEmpty() || (size.width() >= m_screen.width() && size.height() >= m_screen.height())
                             ? m_screen
                             : m_screen.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (target != m_target) {
        // Saved first because startComposition resets the count. Frames build on the ones before,
        // so a new size means composing all of them again from the file before the next one can
        // follow.
        const int shown = m_composedFrames;
        startComposition(target);
        if (m_canvas.isNull()) return {};
        while (m_composedFrames < shown)
            if (!composeNext(cancel)) return {};
    }
    if (!composeNext(cancel)) return {};
    // Sizes match when the target is the screen itself. The image returned shares its pixels with
    // the canvas until the next write to the canvas detaches it.
    if (m_canvas.size() == m_target) return m_canvas;
    if (m_canvas.size() == kOversampling * m_target) return halved(m_canvas);
    return m_canvas.scaled(m_target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRect GifComposer::composedRect(const QRect& screenRect) const {
    const QRect clipped = screenRect & QRect(QPoint(0, 0), m_screen);
    int left = -1, right = -1, top = -1, bottom = -1;
    // Samples rise with the screen position, so the first one found is the left edge and the last
    // one the right. With samples at 1, 3, 6 and 8, screen columns 2 to 7 become canvas columns 1
    // to 2, while 4 to 5 hold no sample and give an empty rectangle.
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
        if (m_column[size_t(x)] < 0) continue;
        if (left < 0) left = m_column[size_t(x)];
        right = m_column[size_t(x)];
    }
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        if (m_row[size_t(y)] < 0) continue;
        if (top < 0) top = m_row[size_t(y)];
        bottom = m_row[size_t(y)];
    }
    if (left < 0 || top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool GifComposer::composeNext(const CancelFlag& cancel) {
    // Works on a cursor of its own; m_at moves only once a frame is complete.
    FileCursor c(m_file, m_at);
    int disposal = 0;
    int transparent = -1;
    for (;;) {
        if (cancel.isCancelled()) return false;
        const int block = c.byte();
        if (block == kExtensionBlock) {
            if (c.byte() == kGraphicControl) {
                const int size = c.byte();
                if (size < 0) return false;
                const QByteArray control = c.take(size);
                if (control.size() >= 4) {
                    // A first byte of 0x09 means disposal 2 with a transparent index, which is in
                    // the fourth byte. Both values wait in the locals for the image that follows.
                    disposal = (quint8(control[0]) >> 2) & 7;
                    transparent = (quint8(control[0]) & kTransparentFlag) ? quint8(control[3]) : -1;
                }
            }
            skipSubBlocks(c);
            continue;
        }
        if (block != kImageBlock) return false;  // the trailer, the end of the file or garbage
        const QByteArray descriptor = c.take(kDescriptorBytes);
        if (descriptor.size() < kDescriptorBytes) return false;
        const int flags = quint8(descriptor[8]);
        const std::vector<QRgb> local = readColourTable(c, flags);
        Frame frame;
        frame.rect = QRect(le16(descriptor, 0), le16(descriptor, 2), le16(descriptor, 4), le16(descriptor, 6));
        frame.interlaced = flags & kInterlacedFlag;
        frame.transparent = transparent;
        frame.colours = (flags & kColourTableFlag) ? &local : &m_globalColours;

        // What the frame before asked for, now that the next one comes.
        const QRect disposed = composedRect(m_pendingRect);
        if (m_pendingDisposal == kDisposeToBackground && !disposed.isEmpty()) {
            // Cleared to transparent, as browsers do (the backdrop shows through).
            for (int y = disposed.top(); y <= disposed.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(m_canvas.scanLine(y)) + disposed.left(), disposed.width(), 0u);
        } else if (m_pendingDisposal == kDisposeToPrevious && !disposed.isEmpty() && !m_beforeLast.isNull()) {
            for (int y = disposed.top(); y <= disposed.bottom(); ++y)
                std::copy_n(reinterpret_cast<const QRgb*>(m_beforeLast.constScanLine(y)) + disposed.left(),
                            disposed.width(), reinterpret_cast<QRgb*>(m_canvas.scanLine(y)) + disposed.left());
        }
        // Copied after the previous frame's disposal, which may still need the old copy, and
        // before this frame draws. Only a frame that asks to be undone pays for the copy.
        if (disposal == kDisposeToPrevious) m_beforeLast = m_canvas.copy();
        if (!decodeImage(c, frame, cancel)) return false;
        // Kept for the next call, because this frame must stay visible until then. The rectangle
        // stays in screen pixels and composedRect converts it when needed.
        m_pendingDisposal = disposal;
        m_pendingRect = frame.rect;
        m_at = c.pos();
        m_composedFrames += 1;
        return true;
    }
}

// Decodes the frame's LZW data and draws the pixels the canvas samples; false
// when the frame has no image data at all. Data that ends early leaves the
// rest of the frame undrawn, as Qt's reader does.
bool GifComposer::decodeImage(FileCursor& c, const Frame& frame, const CancelFlag& cancel) {
    const int minimumBits = c.byte();
    if (minimumBits < 1 || minimumBits >= kMaxCodeBits) return false;
    // A frame of no pixels draws nothing; the ones after it still come.
    if (frame.rect.isEmpty()) {
        // The data is still passed over so that the cursor stops at the next block.
        skipSubBlocks(c);
        return true;
    }
    // With 8 bits, 256 clears the table, 257 ends the data, new strings start at 258 and codes are
    // first read 9 bits wide.
    const int clear = 1 << minimumBits;
    const int end = clear + 1;
    std::array<quint16, kMaxCodes> prefix{};
    std::array<quint8, kMaxCodes> suffix{};
    // One entry more than there are codes: the walk below stops at kMaxCodes, and the string's
    // first index is pushed after it.
    std::array<quint8, kMaxCodes + 1> stack{};
    for (int i = 0; i < clear && i < kMaxCodes; ++i) suffix[size_t(i)] = quint8(i);
    int codeBits = minimumBits + 1;
    int nextCode = clear + 2;
    int previous = -1;
    int first = 0;

    const std::vector<QRgb>& colours = *frame.colours;
    RowOrder rows(frame.rect.height(), frame.interlaced);
    int row = rows.next();
    int x = 0;
    QRgb* line = nullptr;
    // Finds the canvas line for the current row. It is null when the row is not sampled or is
    // below the screen, and put then only counts the pixels.
    auto startRow = [&] {
        const int screenY = frame.rect.top() + row;
        const int canvasY = screenY < m_screen.height() ? m_row[size_t(screenY)] : -1;
        line = canvasY >= 0 ? reinterpret_cast<QRgb*>(m_canvas.scanLine(canvasY)) : nullptr;
    };
    if (row >= 0) startRow();
    // Takes one pixel in stored order. The position must advance even for pixels that are not
    // drawn, or all later ones would shift. An index outside the colour table draws black.
    auto put = [&](int index) {
        if (row < 0) return;
        const int screenX = frame.rect.left() + x;
        if (line && index != frame.transparent && screenX < m_screen.width()) {
            const int canvasX = m_column[size_t(screenX)];
            if (canvasX >= 0) line[canvasX] = size_t(index) < colours.size() ? colours[size_t(index)] : qRgb(0, 0, 0);
        }
        if (++x >= frame.rect.width()) {
            x = 0;
            row = rows.next();
            if (row >= 0) startRow();
        }
    };

    // Codes are packed least significant bit first into sub-blocks of up to 255 bytes.
    quint32 bits = 0;
    int bitCount = 0;
    int blockLeft = 0;
    bool dataEnded = false;
    bool anyCode = false;
    // Gives the next code, or -1 when the data ends. With 3-bit codes the byte 0x8C yields 4, then
    // 1, and leaves two bits for the next code.
    auto readCode = [&]() -> int {
        while (bitCount < codeBits) {
            if (blockLeft == 0) {
                if (dataEnded) return -1;
                blockLeft = c.byte();
                if (blockLeft <= 0) {
                    // Remembered so that the terminator is not looked for again, which would eat
                    // into the next block.
                    dataEnded = true;
                    return -1;
                }
            }
            const int byte = c.byte();
            if (byte < 0) {
                dataEnded = true;
                return -1;
            }
            blockLeft -= 1;
            bits |= quint32(byte) << bitCount;
            bitCount += 8;
        }
        const int code = int(bits & ((1u << codeBits) - 1));
        bits >>= codeBits;
        bitCount -= codeBits;
        return code;
    };

    for (int code = readCode(); code >= 0 && code != end && row >= 0; code = readCode()) {
        anyCode = true;
        // Asked only when a code starts at the left edge of a row, not for every code.
        if (frame.rect.width() > 0 && x == 0 && cancel.isCancelled()) return false;
        if (code == clear) {
            codeBits = minimumBits + 1;
            nextCode = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code >= clear) break;  // damaged: a string before any was made
            put(code);
            previous = first = code;
            continue;
        }
        int top = 0;
        int walk = code;
        // The one code that may be used before it is stored: the previous string plus its own
        // first index. With 2-bit pixels the codes 4, 1, 6 clear the table, draw 1, then draw 1 1.
        if (code >= nextCode) {
            if (code > nextCode) break;  // damaged
            stack[size_t(top++)] = quint8(first);
            walk = previous;
        }
        // Follows the string from its last index to its first, so the stack returns it in drawing
        // order.
        while (walk > end && top < kMaxCodes) {
            stack[size_t(top++)] = suffix[size_t(walk)];
            walk = prefix[size_t(walk)];
        }
        if (walk >= clear) break;  // damaged
        first = walk;
        stack[size_t(top++)] = quint8(first);
        // A full table takes no more strings and codes stay at 12 bits until a clear. Before that
        // the width grows as soon as the next code would not fit: once 511 is stored, codes are 10
        // bits wide.
        if (nextCode < kMaxCodes) {
            prefix[size_t(nextCode)] = quint16(previous);
            suffix[size_t(nextCode)] = quint8(first);
            nextCode += 1;
            if (nextCode == (1 << codeBits) && codeBits < kMaxCodeBits) codeBits += 1;
        }
        previous = code;
        while (top > 0) put(stack[size_t(--top)]);
    }
    // The rest of the frame's data, whatever of it was not needed.
    if (!dataEnded) {
        // Leaves the cursor behind the terminator, where composeNext expects the next block.
        if (blockLeft > 0) c.skip(blockLeft);
        skipSubBlocks(c);
    }
    return anyCode;
}

}  // namespace glimra
