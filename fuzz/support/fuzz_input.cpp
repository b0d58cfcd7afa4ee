/*
 * Serves fuzz input through one memfd, made on first use and rewritten by each InputFile, so a new
 * object replaces the content an older one shows.
 */
#include "support/fuzz_input.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace glimra::fuzz {
namespace {

int descriptor() {
    static const int fd = [] {
        const int made = memfd_create("fuzz-input", MFD_CLOEXEC);
        if (made < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return made;
    }();
    return fd;
}

}  // namespace

InputFile::InputFile(QByteArrayView bytes) {
    const int fd = descriptor();
    // Drops the old content first; otherwise a shorter input would keep the tail of a longer one.
    if (ftruncate(fd, 0) != 0) std::abort();
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A short write is continued from where it stopped.
        const ssize_t n = pwrite(fd, bytes.data() + written, size_t(bytes.size() - written), off_t(written));
        if (n <= 0) std::abort();
        written += n;
    }
}

QString InputFile::path() const { return QStringLiteral("/proc/self/fd/%1").arg(descriptor()); }

}  // namespace glimra::fuzz
