// The PSD reader: header, sections and the merged image, decoded at a small
// bound (the reader shrinks while it decodes, so a huge declared size costs no
// more than the bound). The first input byte picks the bound.

#include "platform/image_source.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

constexpr std::array<int, 4> kBounds{1, 7, 32, 64};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    if (size < 1) return 0;
    const int bound = kBounds[data[0] % kBounds.size()];
    const fuzz::InputFile input(fuzz::bytesOf(data + 1, size - 1));
    auto opened = openPsdImageSource(input.open(), ContentType::psd);
    if (!opened) return 0;
    ImageSource& source = *opened.value();
    source.count();
    source.properties(0);
    const auto image = source.createThumbnail(bound);
    if (image && (image.value().width() > bound || image.value().height() > bound)) __builtin_trap();
    return 0;
}
