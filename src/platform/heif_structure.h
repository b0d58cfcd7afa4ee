#pragma once
// Just enough of the HEIF box structure to learn, before any decode, what size
// each image item really decodes to: the coded size in an HEVC item's sequence
// parameters and the output size of a grid or overlay. libheif reports the
// declared size (the item's "ispe" property) but decodes the coded one, so a tiny
// file that declares 64 x 48 can make it allocate gigabytes.

#include "platform/decode_result.h"

#include <QSize>

#include <optional>

namespace glimra {

class RegularFile;

// The size an HEVC parameter set decodes to (its conformance window applied);
// none when the parameter set cannot be read. `sps` is one NAL unit with its
// two-byte header, emulation prevention bytes included.
std::optional<QSize> hevcDecodedSize(QByteArrayView sps);

// Why the file's images would not decode as declared: corrupt when an item's
// coded or output size differs from its declared size (or cannot be read), too
// large when it exceeds what a decode may allocate; none when every image item
// agrees.
std::optional<DecodeFailure> checkHeifItemSizes(const RegularFile& file, qint64 maxPixels);

}  // namespace glimra
