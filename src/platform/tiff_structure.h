#pragma once
// Just enough of the TIFF structure to read single tags of the first directory:
// the orientation of an Exif block (which is TIFF inside) and the marks that tell
// a DNG from a plain TIFF.

#include <QByteArrayView>

#include <functional>
#include <optional>

namespace glimra {

class RegularFile;

// Reads up to `length` bytes at `offset` of some TIFF stream.
using TiffReader = std::function<QByteArray(qint64 offset, qint64 length)>;

// The first value of a SHORT or LONG tag in the first directory; none when the
// stream is not TIFF, the tag is missing or has another type.
std::optional<quint32> tiffIfd0Value(const TiffReader& read, quint16 tag);
// True when the first directory has any value under the tag.
bool tiffIfd0HasTag(const TiffReader& read, quint16 tag);

// Orientation 1...8 of an Exif/TIFF block held in memory; none when absent or out of range.
std::optional<int> exifOrientation(QByteArrayView tiffBlock);
bool tiffHasDngVersion(const RegularFile& file);

}  // namespace glimra
