// The checks before Qt's JPEG and BMP readers and the readers behind them: the
// frame of a JPEG (multi-scan coefficients, blocks against bytes) and the rows
// of a bitmap against its bytes, then a decode at a small bound. The first
// input byte picks the type and the bound.

#include "platform/image_source.h"
#include "platform/jpeg_frame.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

constexpr std::array<int, 2> kBounds{16, 64};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    if (size < 1) return 0;
    const ContentType type = data[0] & 1 ? ContentType::bmp : ContentType::jpeg;
    const int bound = kBounds[(data[0] >> 1) % kBounds.size()];
    const fuzz::InputFile input(fuzz::bytesOf(data + 1, size - 1));
    if (const auto frame = readJpegFrame(input.open()); frame && (frame->blocks < 0 || frame->components < 1))
        __builtin_trap();
    auto opened = openQtImageSource(input.open(), type);
    if (!opened) return 0;
    ImageSource& source = *opened.value();
    source.properties(0);
    const auto image = source.createThumbnail(bound);
    if (image && (image.value().width() > bound || image.value().height() > bound)) __builtin_trap();
    return 0;
}
