// The salt file's reader: whatever it reads is a map of strings, and a file
// that holds anything else reads as empty.

#include <QJsonDocument>
#include <QJsonObject>

#include "media/file_secret_store.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const fuzz::InputFile input(fuzz::bytesOf(data, size));
    const QMap<QString, QString> map = FileSecretStore(input.path()).readMap();
    if (map.isEmpty()) return 0;
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::copyOf(data, size));
    if (!doc.isObject() || doc.object().size() != map.size()) __builtin_trap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (doc.object().value(it.key()).toString() != it.value()) __builtin_trap();
    }
    return 0;
}
