// The line a later launch sends to the running program. Every path it gives
// must be absolute, clean and free of NULs, and sent again it must read back
// the same.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/single_instance.h"
#include "support/fuzz_input.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const auto paths = decodeOpenRequest(fuzz::copyOf(data, size));
    if (!paths) return 0;
    for (const QString& path : *paths) {
        if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || path.contains(QChar(0))) __builtin_trap();
    }
    const QByteArray again =
        QJsonDocument(QJsonObject{{QStringLiteral("paths"), QJsonArray::fromStringList(*paths)}}).toJson(QJsonDocument::Compact);
    if (decodeOpenRequest(again) != paths) __builtin_trap();
    return 0;
}
