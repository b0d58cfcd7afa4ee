#pragma once
// What a fuzz target needs around the bytes it is given: readers that take an
// open file get one that holds exactly those bytes (in memory, never on disk),
// and a few choices a target makes are taken from the input itself, so that the
// fuzzer steers them too.

#include "platform/regular_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace glimra::fuzz {

// One in-memory file per process, rewritten for every input.
class InputFile {
public:
    // The bytes become the file's whole content.
    explicit InputFile(QByteArrayView bytes);
    // A path that opens the file (a name of the descriptor).
    QString path() const;
    // The file opened through that path, as the readers open it.
    RegularFile open() const { return RegularFile(path()); }
};

// The input without copying: valid for the length of one call.
inline QByteArrayView bytesOf(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}
inline QByteArray copyOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace glimra::fuzz
