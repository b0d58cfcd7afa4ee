// The saved window list's decoder. What it reads must write back and read
// again to the same stored form.

#include "app/window_entry.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const QList<WindowEntry> entries = loadWindowEntries(fuzz::copyOf(data, size));
    const QByteArray written = encodeWindowEntries(entries);
    const QList<WindowEntry> again = loadWindowEntries(written);
    if (again.size() != entries.size() || encodeWindowEntries(again) != written) __builtin_trap();
    return 0;
}
