/*
 * Looks up single tags in the first directory of a TIFF structure, held in memory or in a file.
 * Both lookups open the structure at offset 0 and reach the directory through ifd0; the
 * orientation and DNG queries only supply a byte source and a tag.
 */
#include "platform/tiff_structure.h"

#include "platform/regular_file.h"
#include "platform/tiff_directory.h"

namespace glimra {
namespace {

constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kDngVersionTag = 50706;

std::optional<TiffDirectory> ifd0(const std::optional<TiffStructure>& tiff) {
    if (!tiff) return std::nullopt;
    return tiff->directory(tiff->firstDirectory());
}

}  // namespace

std::optional<quint32> tiffIfd0Value(const ByteSource& source, quint16 tag) {
    const auto tiff = TiffStructure::open(source, 0);
    const auto dir = ifd0(tiff);
    const TiffEntry* entry = dir ? dir->find(tag) : nullptr;
    // An entry exists only when tiff opened, so the reads below dereference tiff without testing
    // it. Their 8 skips the entry's tag (2 bytes), type (2) and count (4).
    if (!entry || entry->count < 1) return std::nullopt;
    // The first value lies at the start of the entry's value field.
    if (entry->type == kTiffTypeShort) return tiff->number(entry->position + 8, 2);
    if (entry->type == kTiffTypeLong) return tiff->number(entry->position + 8, 4);
    return std::nullopt;
}

bool tiffIfd0HasTag(const ByteSource& source, quint16 tag) {
    const auto dir = ifd0(TiffStructure::open(source, 0));
    return dir && dir->find(tag);
}

std::optional<int> exifOrientation(QByteArrayView tiffBlock) {
    const auto value = tiffIfd0Value(MemoryByteSource(tiffBlock), kOrientationTag);
    if (!value || *value < 1 || *value > 8) return std::nullopt;
    return int(*value);
}

bool tiffHasDngVersion(const RegularFile& file) { return tiffIfd0HasTag(FileByteSource(file), kDngVersionTag); }

}  // namespace glimra
