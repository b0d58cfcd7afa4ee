// The desktop entry reader and its in-place edits (mimeapps.list, .desktop
// files). The first byte picks the group, the key and the item, the rest is the
// file. Read and written back untouched, a file keeps every byte; an edit does
// what it says and reads back the same from the bytes it writes.

#include "platform/desktop_entry_file.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

const std::array<QByteArray, 3> kGroups{"Default Applications", "Added Associations", "Desktop Entry"};
const std::array<QByteArray, 4> kKeys{"image/png", "image/jpeg", "MimeType", "Hidden"};
const std::array<QByteArray, 2> kItems{"glimra.desktop", "other.desktop"};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The same answers from the file and from its bytes read afresh.
void checkReadsBack(const glimra::DesktopEntryFile& file, const QByteArray& group) {
    const glimra::DesktopEntryFile again(file.bytes());
    check(again.bytes() == file.bytes());
    check(again.keys(group) == file.keys(group));
    for (const QByteArray& key : file.keys(group)) check(again.value(group, key) == file.value(group, key));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    if (size < 1) return 0;
    const uint8_t pick = data[0];
    const QByteArray& group = kGroups[pick % kGroups.size()];
    const QByteArray& key = kKeys[(pick / 3) % kKeys.size()];
    const QByteArray& item = kItems[(pick / 12) % kItems.size()];
    const QByteArray bytes = fuzz::copyOf(data + 1, size - 1);

    DesktopEntryFile file(bytes);
    check(file.bytes() == bytes);
    const QByteArrayList keys = file.keys(group);
    for (const QByteArray& k : keys) {
        check(file.value(group, k).has_value());
        check(keys.count(k) == 1);
    }
    const auto sameKey = [&key](const QByteArray& k) { return k.toLower() == key.toLower(); };

    DesktopEntryFile first = file;
    first.putFirstInList(group, key, sameKey, item);
    const auto value = first.value(group, key);
    check(value.has_value() && desktopListItems(*value).value(0) == item);
    const auto last = first.lastEntry(group, sameKey);
    check(last.has_value() && desktopListItems(last->value).value(0) == item);
    checkReadsBack(first, group);

    DesktopEntryFile removed = file;
    removed.removeFromList(group, sameKey, item);
    const auto left = removed.lastEntry(group, sameKey);
    check(!left || !desktopListItems(left->value).contains(item));
    checkReadsBack(removed, group);
    return 0;
}
