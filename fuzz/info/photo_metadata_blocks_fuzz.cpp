// The photo metadata reader's own walk over a file's containers (JPEG
// segments, PNG chunks, WebP's RIFF, TIFF directories and the raw formats on
// them, Photoshop resources, ISO media items, RAF), and what the info panel
// then makes of the blocks it finds: Exif and XMP items through Exiv2 after our
// checks, IPTC records and colour profile names by our own readers. The first
// input byte picks the file's content type.

#include "info/icc_profile_description.h"
#include "info/photo_metadata_blocks.h"
#include "platform/byte_source.h"
#include "platform/exiv2_setup.h"
#include "platform/metadata_items.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

using glimra::ContentType;
constexpr std::array<ContentType, 12> kTypes{
    ContentType::jpeg, ContentType::png, ContentType::webp, ContentType::tiff, ContentType::psd, ContentType::heic,
    ContentType::heif, ContentType::cr3, ContentType::raf, ContentType::dng, ContentType::nef, ContentType::gif};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    static const bool prepared = (prepareExiv2(), true);
    (void)prepared;
    if (size < 1) return 0;
    const MemoryByteSource source(fuzz::bytesOf(data + 1, size - 1));
    const PhotoMetadataBlocks blocks = readPhotoMetadataBlocks(source, kTypes[data[0] % kTypes.size()]);
    if (blocks.exif) decodeExifItems(*blocks.exif);
    decodeXmpItems(blocks.xmp);
    decodeIptcItems(blocks.iptc);
    iccProfileDescription(blocks.format.iccProfile);
    return 0;
}
