#pragma once
// The metadata of a PNG written again for a clean copy, chunk by chunk: the
// chunks that make the picture (header, palette, transparency, colour and
// gamma, the image data, animation frames) are copied byte for byte, so the
// copy has the original's channels, depth, palette and pixels exactly; Exif,
// texts, times and every other ancillary chunk are left out, and the
// orientation alone comes back as an Exif chunk of its own. Whatever follows
// the end chunk is left out too.
//
// Pure functions over bytes, safe on any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace glimra {

struct PngCleaning {
    enum class Outcome {
        cleaned,
        unreadable,  // not a PNG, a bad check sum, a chunk past the end, no end chunk
        unsupported  // a critical chunk this program does not know: it may be part of the picture
    };
    Outcome outcome = Outcome::unreadable;
    QByteArray bytes;  // the copy, when cleaned
};
// orientation: 2 to 8 gives the copy an Exif chunk holding only that; any
// other value gives none.
PngCleaning cleanPngMetadata(QByteArrayView png, int orientation);

// The picture chunks of a PNG, whole and in order: what a copy must hold byte
// for byte. Empty when the structure cannot be followed.
QByteArray pngPictureChunks(QByteArrayView png);

// The chunks of a copy that are neither picture chunks nor the Exif chunk, by
// type; a structure that cannot be followed is itself a finding.
QStringList pngChunkFindings(QByteArrayView png);

}  // namespace glimra
