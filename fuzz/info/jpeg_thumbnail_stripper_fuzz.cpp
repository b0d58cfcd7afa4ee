// The JPEG Exif thumbnail stripper. A stripped file must be shorter than the
// original and hold no thumbnail to strip any more.

#include "info/jpeg_thumbnail_stripper.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    const JpegSegmentWalk walk = scanJPEGSegments(bytes);
    if (walk.status == JpegSegmentWalk::Status::found)
        locateExifThumbnail(bytes, walk.exifStart, walk.exifEnd);
    const ThumbnailStripResult result = stripExifThumbnail(bytes);
    if (result.kind != ThumbnailStripResult::Kind::stripped) return 0;
    if (result.bytes.size() >= bytes.size()) __builtin_trap();
    if (stripExifThumbnail(result.bytes).kind == ThumbnailStripResult::Kind::stripped) __builtin_trap();
    return 0;
}
