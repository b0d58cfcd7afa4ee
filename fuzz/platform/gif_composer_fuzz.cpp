// The GIF composer over any bytes: the block walk, the colour tables, the LZW
// codes and the disposal of frames at offsets, composed at the screen's size
// when it is small and at a bound otherwise. The first input byte picks the
// bound.

#include "platform/gif_composer.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

constexpr std::array<int, 3> kBounds{0, 8, 48};
constexpr int kMaxFrames = 64;
// Screens larger than this are composed at a bound only: the fuzzer must not
// spend its memory on a declared 65,535 x 65,535.
constexpr qint64 kMaxFullScreenPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    if (size < 1) return 0;
    int bound = kBounds[data[0] % kBounds.size()];
    const fuzz::InputFile input(fuzz::bytesOf(data + 1, size - 1));
    const RegularFile file = input.open();
    const auto composer = GifComposer::open(file);
    if (!composer) return 0;
    const QSize screen = composer->screenSize();
    if (bound == 0 && qint64(screen.width()) * screen.height() > kMaxFullScreenPixels) bound = kBounds.back();
    const QSize target = bound ? QSize(bound, bound) : QSize();
    for (int i = 0; i < kMaxFrames; ++i) {
        const QImage frame = composer->next(target);
        if (frame.isNull()) break;
        if (frame.width() > screen.width() || frame.height() > screen.height()) __builtin_trap();
        if (bound && (frame.width() > bound || frame.height() > bound)) __builtin_trap();
    }
    return 0;
}
