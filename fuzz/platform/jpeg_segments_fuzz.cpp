// The JPEG marker walk that every JPEG reader goes through: the pieces tile the
// input from just after its start-of-image marker, each inside the data, and a
// walk that ends cleanly has covered every byte.

#include "platform/byte_source.h"
#include "platform/jpeg_segments.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const MemoryByteSource source(fuzz::bytesOf(data, size));
    JpegWalk walk(source);
    qint64 at = 2;
    int pieces = 0;
    while (const auto piece = walk.next()) {
        if (piece->start != at || piece->end <= piece->start || piece->end > source.size()) __builtin_trap();
        if (piece->kind == JpegPiece::Kind::segment && walk.payloadOf(*piece).size() != piece->payloadSize())
            __builtin_trap();
        if (++pieces > kMaxJpegPieces) __builtin_trap();
        at = piece->end;
    }
    if (walk.status() == JpegWalk::Status::walking) __builtin_trap();
    if (walk.status() == JpegWalk::Status::ended && at != source.size()) __builtin_trap();
    return 0;
}
