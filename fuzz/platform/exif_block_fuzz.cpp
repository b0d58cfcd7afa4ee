// The Exif block rebuild: a TIFF structure read with bounds on everything and
// copied into a fresh block. The first input byte picks a filter (none, or one
// that drops the GPS directory and every odd tag); the rest is the structure.
// A rebuilt block must read again as it was written.

#include "platform/byte_source.h"
#include "platform/exif_block.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    if (size < 1) return 0;
    const bool filtered = data[0] & 1;
    const MemoryByteSource source(fuzz::bytesOf(data + 1, size - 1));
    const ExifEntryFilter keep = [](ExifGroup group, quint16 tag) { return group != ExifGroup::gps && tag % 2 == 0; };

    if (const auto first = tiffFirstDirectory(source, 0)) {
        for (const quint16 tag : {quint16(0x0112), quint16(0x8769), quint16(0x8825), quint16(0x02BC)})
            tiffEntryData(*first, tag);
    }
    const auto block = rebuildExifBlock(source, 0, filtered ? keep : ExifEntryFilter());
    if (!block) return 0;
    if (block->tiff.size() > kMaxRebuiltExifBytes + kMaxExifValueBytes) __builtin_trap();
    const MemoryByteSource rebuilt(block->tiff);
    const auto again = rebuildExifBlock(rebuilt);
    if (!again || again->tiff != block->tiff || again->leftOut != 0) __builtin_trap();
    return 0;
}
