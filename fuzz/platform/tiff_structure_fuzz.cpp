// The TIFF structure reader: single tags of the first directory, read through
// the same reader callback the files and Exif blocks use, and the DNG mark.

#include "platform/regular_file.h"
#include "platform/tiff_structure.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

// Orientation, DNG version, width, height, strip offsets, a tag no file has.
constexpr std::array<quint16, 6> kTags{0x0112, 0xC612, 0x0100, 0x0101, 0x0111, 0xFFFF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const QByteArray bytes = fuzz::copyOf(data, size);
    const TiffReader read = [&bytes](qint64 offset, qint64 length) -> QByteArray {
        if (offset < 0 || length <= 0 || offset >= bytes.size()) return {};
        return bytes.mid(offset, qMin<qint64>(length, bytes.size() - offset));
    };
    for (const quint16 tag : kTags) {
        tiffIfd0Value(read, tag);
        tiffIfd0HasTag(read, tag);
    }
    const fuzz::InputFile input(bytes);
    tiffHasDngVersion(input.open());
    return 0;
}
