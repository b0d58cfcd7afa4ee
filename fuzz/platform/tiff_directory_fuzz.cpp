// The TIFF directory reader every TIFF and Exif parser goes through: the
// directories linked from the first one (sub-directories and next links) are
// walked, and each entry and value it gives must lie inside the data. The
// single-tag readers and the DNG mark built on it run over the same bytes.

#include "platform/byte_source.h"
#include "platform/regular_file.h"
#include "platform/tiff_directory.h"
#include "platform/tiff_structure.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

using namespace glimra;

// Orientation, DNG version, width, height, strip offsets, a tag no file has.
constexpr std::array<quint16, 6> kTags{0x0112, 0xC612, 0x0100, 0x0101, 0x0111, 0xFFFF};
// Exif, GPS, interoperability and sub-image pointers.
constexpr std::array<quint16, 4> kPointerTags{0x8769, 0x8825, 0xA005, 330};
// Directories one input may read: a wide tree of pointers stays quick.
constexpr int kMaxReads = 64;

void walk(const TiffStructure& tiff, qint64 offset, TiffDirectoryPath& path, int& reads) {
    if (++reads > kMaxReads) return;
    const auto dir = tiff.directory(offset);
    if (!dir) return;
    const qint64 size = tiff.source().size();
    if (dir->start < 0 || dir->start + 2 > size) __builtin_trap();
    if (qint64(dir->entries.size()) > qMin<qint64>(dir->declared, kMaxTiffEntries)) __builtin_trap();
    if (dir->next && dir->nextPosition() + 4 > size) __builtin_trap();
    if (!path.enter(dir->start)) return;
    for (const TiffEntry& e : dir->entries) {
        if (e.position < dir->start || e.position + kTiffEntryBytes > size) __builtin_trap();
        if (const auto value = tiff.value(e)) {
            const qint64 at = tiff.valuePosition(e);
            if (value->size() != e.valueSize() || at < 0 || at + value->size() > size) __builtin_trap();
        }
        for (const quint16 pointer : kPointerTags)
            if (e.tag == pointer && e.field != 0) walk(tiff, e.field, path, reads);
    }
    if (dir->next && *dir->next != 0) walk(tiff, *dir->next, path, reads);
    path.leave();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::copyOf(data, size);
    const MemoryByteSource source(bytes);
    if (const auto tiff = TiffStructure::open(source, 0)) {
        TiffDirectoryPath path;
        int reads = 0;
        walk(*tiff, tiff->firstDirectory(), path, reads);
    }
    for (const quint16 tag : kTags) {
        tiffIfd0Value(source, tag);
        tiffIfd0HasTag(source, tag);
    }
    const fuzz::InputFile input(bytes);
    tiffHasDngVersion(input.open());
    return 0;
}
