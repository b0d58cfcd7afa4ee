// The HEIF structure reader that checks every image item's coded size before
// libheif sees the file, and the HEVC parameter-set reader beneath it (fed the
// whole input as one parameter set too).

#include "platform/heif_structure.h"
#include "platform/image_source.h"
#include "platform/regular_file.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    if (const auto coded = hevcDecodedSize(bytes); coded && (coded->width() <= 0 || coded->height() <= 0))
        __builtin_trap();
    const fuzz::InputFile input(bytes);
    checkHeifItemSizes(input.open(), kMaxSourcePixels);
    return 0;
}
