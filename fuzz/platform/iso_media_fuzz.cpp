// The ISO base media reader (HEIC, HEIF, AVIF, CR3, MP4, QuickTime): the box tree, the items of the
// top-level meta box, their properties and their data.

#include "platform/byte_source.h"
#include "platform/iso_media.h"
#include "support/fuzz_input.h"

namespace {

constexpr qint64 kFuzzItemBytes = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const MemoryByteSource source(fuzz::bytesOf(data, size));
    const IsoBoxList top = readIsoBoxes(source, 0, source.size());
    for (const IsoBox& box : top.boxes) {
        if (box.start < 0 || box.end() > source.size() || box.headerSize > box.size) __builtin_trap();
    }
    const auto meta = readIsoMeta(source);
    if (!meta) return 0;
    meta->hasReference("thmb");
    for (const IsoItemInfo& item : meta->items) {
        isXmpItem(item);
        meta->location(item.id);
        meta->itemProperties(item.id, "ispe");
        const auto bytes = readIsoItemData(source, *meta, item.id, kFuzzItemBytes);
        if (bytes && bytes->size() > kFuzzItemBytes) __builtin_trap();
    }
    return 0;
}
