// Content sniffing: the first input byte picks the extension the file is
// listed under (the extension decides between look-alike signatures), the
// rest is the file.

#include "platform/content_type.h"
#include "platform/regular_file.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

const std::array<const char*, 12> kExtensions{"",    "jpg", "tif", "nef", "arw", "dng",
                                              "cr3", "raf", "heic", "svg", "mov", "psd"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    if (size < 1) return 0;
    const QString extension = QString::fromLatin1(kExtensions[data[0] % kExtensions.size()]);
    const fuzz::InputFile input(fuzz::bytesOf(data + 1, size - 1));
    const RegularFile file = input.open();
    const ContentType type = sniffContentType(file, extension);
    // The type must survive the table's round trips.
    const QString mime = mimeTypeName(type);
    if (type != ContentType::unknown && contentTypeForMimeName(mime) == ContentType::unknown) __builtin_trap();
    isRawType(type);
    isMovieType(type);
    contentTypeOfFile(input.path());
    return 0;
}
