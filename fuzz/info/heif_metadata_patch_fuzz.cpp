// The HEIC metadata patch: the item tables are read, and new Exif and XMP data
// that fits the old place or must go to the end are written. The first input
// byte picks the new data's sizes. A patched file must read back with the data
// it was given.

#include "info/heif_metadata_patch.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    if (size < 1) return 0;
    const int exifSize = (data[0] & 0x0F) * 24;
    const int xmpSize = (data[0] >> 4) * 40;
    const QByteArrayView file = fuzz::bytesOf(data + 1, size - 1);
    const HeifMetadataItems items = readHeifMetadataItems(file);
    if (!items.refusal.isEmpty()) return 0;
    HeifMetadataPatch patch;
    QByteArray exif(4, '\0');
    exif += "Exif";
    exif += QByteArray(exifSize, 'e');
    if (items.exifItem) patch.exif = exif;
    if (items.xmpItem) patch.xmp = QByteArray(xmpSize, 'x');
    const HeifPatchResult result = patchHeifMetadata(file, patch);
    if (!result.patched) return 0;
    const HeifMetadataItems again = readHeifMetadataItems(result.bytes);
    if (!again.refusal.isEmpty()) __builtin_trap();
    if (patch.exif && again.exif != *patch.exif) __builtin_trap();
    if (patch.xmp && again.xmp != *patch.xmp) __builtin_trap();
    return 0;
}
