// The stored list of recent folders, as the settings store hands it over: the
// input is a settings file, and every value in it is decoded as the list. What
// decodes must write back and decode again to the same list.

#include "media/recent_folders.h"
#include "platform/defaults_store.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const auto values = decodeDefaultsFile(fuzz::copyOf(data, size));
    if (!values) return 0;
    for (const QVariant& stored : *values) {
        const QList<RecentFolder> entries = decodeRecentFolders(stored);
        if (entries.size() > kRecentFolderLimit) __builtin_trap();
        const QList<RecentFolder> again = decodeRecentFolders(encodeRecentFolders(entries));
        if (encodeRecentFolders(again) != encodeRecentFolders(entries)) __builtin_trap();
    }
    return 0;
}
