// The Exif orientation readers: the first input byte picks the container the
// file is read as (JPEG APP1, PNG eXIf, WebP EXIF, a TIFF's first directory, or
// a bare Exif block), the rest is the file.

#include "platform/exif_orientation.h"
#include "platform/regular_file.h"
#include "platform/tiff_structure.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

using glimra::ContentType;
const std::array<ContentType, 8> kTypes{ContentType::jpeg, ContentType::png, ContentType::webp, ContentType::tiff,
                                        ContentType::dng,  ContentType::nef, ContentType::heic, ContentType::psd};

void checkOrientation(const std::optional<int>& orientation) {
    if (orientation && (*orientation < 1 || *orientation > 8)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    if (size < 1) return 0;
    const QByteArrayView bytes = fuzz::bytesOf(data + 1, size - 1);
    checkOrientation(exifOrientation(bytes));
    const fuzz::InputFile input(bytes);
    const RegularFile file = input.open();
    checkOrientation(fileOrientation(file, kTypes[data[0] % kTypes.size()]));
    return 0;
}
