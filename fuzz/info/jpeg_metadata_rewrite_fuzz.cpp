// The JPEG metadata rewrite of a clean copy, and the check that reads a copy
// again for what it must no longer hold. The first input byte picks the mode.

#include "info/jpeg_metadata_rewrite.h"
#include "info/private_metadata_filter.h"
#include "platform/exiv2_setup.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

using glimra::CleanCopyMode;
constexpr std::array<CleanCopyMode, 3> kModes{CleanCopyMode::noLocation, CleanCopyMode::noPrivateData,
                                              CleanCopyMode::noEXIF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    static const bool prepared = (prepareExiv2(), true);
    (void)prepared;
    if (size < 1) return 0;
    const PrivateMetadataFilter filter(kModes[data[0] % kModes.size()]);
    const QByteArrayView bytes = fuzz::bytesOf(data + 1, size - 1);
    const JpegCleaning cleaned = cleanJpegMetadata(bytes, filter);
    if (!cleaned.ok) return 0;
    jpegPrivateFindings(cleaned.bytes, filter);
    jpegImageData(cleaned.bytes);
    return 0;
}
