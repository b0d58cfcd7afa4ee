/*
 * Opens a path once, checks the opened descriptor instead of the name, and serves bounded reads
 * from it. After construction the object holds either a regular file or no descriptor (-1), in
 * which case reads give nothing. Each descriptor has one owner, and moving hands it over.
 */
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimra {

RegularFile::RegularFile(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so nothing can be at the path.
        // Other errors, such as EACCES, count as unreadable.
        m_missing = errno == ENOENT || errno == ENOTDIR;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = st.st_size;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(other.m_fd), m_size(other.m_size), m_missing(other.m_missing) {
    // Otherwise both destructors would close the same number, which could by then belong to
    // another file.
    other.m_fd = -1;
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        m_size = other.m_size;
        m_missing = other.m_missing;
        other.m_fd = -1;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (m_fd >= 0) ::close(m_fd);
}

QByteArray RegularFile::descriptorPath() const {
    return QByteArray("/proc/self/fd/") + QByteArray::number(m_fd);
}

QByteArray RegularFile::read(qint64 offset, qint64 maxBytes) const {
    if (m_fd < 0 || offset < 0 || maxBytes <= 0) return {};
    // A header's length field can ask for gigabytes of a small file: allocate
    // only what the file holds now (it may have grown since it was opened).
    struct stat st {};
    const qint64 size = ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : m_size;
    if (offset >= size) return {};
    // At offset 900 of a 1000-byte file, a request for 500 bytes shrinks to 100.
    maxBytes = std::min(maxBytes, size - offset);
    QByteArray out;
    out.resize(qsizetype(maxBytes));
    qint64 done = 0;
    while (done < maxBytes) {
        // pread may return less than asked, so the loop goes on from done; it leaves the
        // descriptor's own offset alone.
        const ssize_t n = ::pread(m_fd, out.data() + done, size_t(maxBytes - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    out.truncate(qsizetype(done));
    return out;
}

QByteArray RegularFile::readAll(qint64 maxBytes) const {
    if (m_fd < 0 || m_size > maxBytes) return {};
    return read(0, m_size);
}

}  // namespace glimra
