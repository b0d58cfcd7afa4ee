// The settings store's file decoder. What it reads must write back and read
// again to the same values (compared in their stored form, where a NaN equals
// itself).

#include "platform/defaults_store.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const auto values = decodeDefaultsFile(fuzz::copyOf(data, size));
    if (!values) return 0;
    const QByteArray written = encodeDefaultsFile(*values);
    const auto again = decodeDefaultsFile(written);
    if (!again || again->size() != values->size() || encodeDefaultsFile(*again) != written) __builtin_trap();
    return 0;
}
