#pragma once
// Single tags of a TIFF structure's first directory: the orientation of an
// Exif block (which is TIFF inside) and the marks that tell a DNG from a plain
// TIFF.

#include "platform/byte_source.h"

#include <QByteArrayView>

#include <optional>

namespace glimra {

class RegularFile;

// The first value of a SHORT or LONG tag in the first directory; none when the
// source is not TIFF, the tag is missing or has another type.
std::optional<quint32> tiffIfd0Value(const ByteSource& source, quint16 tag);
// True when the first directory has any value under the tag.
bool tiffIfd0HasTag(const ByteSource& source, quint16 tag);

// Orientation 1...8 of an Exif/TIFF block held in memory; none when absent or out of range.
std::optional<int> exifOrientation(QByteArrayView tiffBlock);
bool tiffHasDngVersion(const RegularFile& file);

}  // namespace glimra
