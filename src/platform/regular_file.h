#pragma once
// Opens a file for reading only when it is a regular file. A listed name can be a
// FIFO, socket, device or folder; opening those could block or read forever, so
// every decoder goes through here first.

#include "platform/decode_result.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace glimra {

class RegularFile {
public:
    RegularFile() = default;
    // Opens with O_NONBLOCK (a FIFO never blocks the open) and keeps the
    // descriptor only when fstat says it is a regular file.
    explicit RegularFile(const QString& path);
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    bool isOpen() const { return m_fd >= 0; }
    // Why a file did not open, in the terms every decode reports: vanished when
    // nothing is at the path any more, unreadable when it is there but cannot be
    // read (permissions, a folder, FIFO or device under a photo's name).
    DecodeFailure openFailure() const { return m_missing ? DecodeFailure::vanished : DecodeFailure::unreadable; }
    int fd() const { return m_fd; }
    qint64 size() const { return m_size; }
    // A path that names this very descriptor, for libraries that insist on opening
    // a path themselves: they read the file that was checked, not whatever the name
    // points at by then.
    QByteArray descriptorPath() const;

    // Reads up to maxBytes from the offset; fewer at the end of the file.
    QByteArray read(qint64 offset, qint64 maxBytes) const;
    // The whole file, or nothing when it is larger than maxBytes.
    QByteArray readAll(qint64 maxBytes) const;

private:
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_missing = false;
};

}  // namespace glimra
