// The animation facts of GIF, APNG and WebP files: frame delays and play
// counts, read from the block structure without decoding. The first input byte
// picks the container the file is read as; the rest is the file.

#include "platform/animation_frames.h"
#include "platform/regular_file.h"
#include "support/fuzz_input.h"

#include <array>
#include <cmath>

namespace {

using glimra::ContentType;
constexpr std::array<ContentType, 3> kTypes{ContentType::gif, ContentType::png, ContentType::webp};

void checkDelay(const std::optional<double>& seconds) {
    if (seconds && (!std::isfinite(*seconds) || *seconds < 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    if (size < 1) return 0;
    const ContentType type = kTypes[data[0] % kTypes.size()];
    const fuzz::InputFile input(fuzz::bytesOf(data + 1, size - 1));
    const RegularFile file = input.open();
    for (const FrameDelays& delays : readAnimationFrames(file, type)) {
        checkDelay(delays.delayTime);
        checkDelay(delays.unclampedDelayTime);
    }
    if (readAnimationPlays(file, type) < 0) __builtin_trap();
    return 0;
}
