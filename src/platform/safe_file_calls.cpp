#include "platform/safe_file_calls.h"

#include "platform/file_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace glimra {
namespace {

// Writes go out in pieces of this size, each a step of its own for the hook.
constexpr qint64 kWriteChunk = 256 * 1024;
constexpr mode_t kPermissionBits = 07777;
// Larger lists or values are not attributes a person gave a file.
constexpr ssize_t kMaxAttributeBytes = 1 << 20;

// How long a move waits for a folder another process of ours has locked, and
// how often it looks again.
constexpr std::chrono::seconds kFolderLockWait{2};
constexpr std::chrono::milliseconds kFolderLockPoll{1};

std::atomic<DiskStepHook> g_stepHook{nullptr};

const QString kSavingInfix = QStringLiteral(".saving-");
// A hidden new file older than this was left by an interrupted save.
constexpr qint64 kStaleSaveSeconds = 3600;

int retryOnInterrupt(const std::function<int()>& call) {
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result < 0 ? errno : 0;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

}  // namespace

void setDiskStepHook(DiskStepHook hook) { g_stepHook.store(hook); }

void diskStep() {
    if (const DiskStepHook hook = g_stepHook.load()) hook();
}

namespace {

// link(2) makes a second name of a symbolic link itself, never of what it
// points at. 0, or the errno of the link (linkFailed set) or of the unlink.
int linkThenUnlinkNames(const QByteArray& source, const QByteArray& target, bool* linkFailed) {
    diskStep();
    if (const int error = retryOnInterrupt([&] { return ::link(source.constData(), target.constData()); })) {
        *linkFailed = true;
        return error;
    }
    diskStep();
    if (const int error = retryOnInterrupt([&] { return ::unlink(source.constData()); })) {
        // Keep one name only: the content stays under from.
        ::unlink(target.constData());
        return error;
    }
    return 0;
}

}  // namespace

int renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    diskStep();
    const int error = retryOnInterrupt([&] {
        return int(::syscall(SYS_renameat2, AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                             RENAME_NOREPLACE));
    });
    if (!renameFlagUnsupported(error)) return error;
    // A second name is refused as well when the name is taken.
    bool linkFailed = false;
    const int linked = linkThenUnlinkNames(source, target, &linkFailed);
    if (!linkFailed || linked == EEXIST) return linked;
    // No hard links either (EPERM on exFAT through FUSE), or a folder: the
    // rename itself tells what is wrong, if anything is.
    return renameUnlessTaken(from, to);
}

int renameUnlessTaken(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const FolderLock lock(parentPath(to));
    if (lock.error()) return lock.error();
    // A dangling link counts as taken: lstat, never stat.
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    diskStep();
    return retryOnInterrupt([&] { return ::rename(source.constData(), target.constData()); });
}

FolderLock::FolderLock(const QString& folder) {
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + kFolderLockWait;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
        const int error = errno;
        if (error == EINTR) continue;
        const bool held = error == EWOULDBLOCK;
        if (!held || std::chrono::steady_clock::now() >= deadline) {
            // A volume that cannot lock goes on without; a holder that keeps it is reported.
            if (held) m_error = EBUSY;
            ::close(std::exchange(m_fd, -1));
            return;
        }
        // Another process of ours holds it for one look and one rename.
        std::this_thread::sleep_for(kFolderLockPoll);
    }
}

FolderLock::~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

int exchangeNames(const QString& a, const QString& b) {
    const QByteArray first = QFile::encodeName(a);
    const QByteArray second = QFile::encodeName(b);
    diskStep();
    return retryOnInterrupt([&] {
        return int(::syscall(SYS_renameat2, AT_FDCWD, first.constData(), AT_FDCWD, second.constData(),
                             RENAME_EXCHANGE));
    });
}

bool renameFlagUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

int linkThenUnlink(const QString& from, const QString& to) {
    bool linkFailed = false;
    return linkThenUnlinkNames(QFile::encodeName(from), QFile::encodeName(to), &linkFailed);
}

namespace {

// Every name's value read from the source and set on the target, each by the
// calls given (on paths or on open files). Best effort: some attributes need
// privileges, some volumes keep none.
template <typename List, typename Get, typename Set>
void copyAttributes(List list, Get get, Set set) {
    const ssize_t listSize = list(nullptr, 0);
    if (listSize <= 0 || listSize > kMaxAttributeBytes) return;
    QByteArray names(listSize, Qt::Uninitialized);
    const ssize_t got = list(names.data(), size_t(names.size()));
    if (got <= 0) return;
    names.truncate(got);
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty()) continue;
        const ssize_t size = get(name.constData(), nullptr, 0);
        if (size < 0 || size > kMaxAttributeBytes) continue;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t read = get(name.constData(), value.data(), size_t(value.size()));
        if (read < 0) continue;
        set(name.constData(), value.constData(), size_t(read));
    }
}

int copyFile(const QString& from, const QString& to, bool keepAttributes, const CancelFlag& cancel) {
    const QByteArray target = QFile::encodeName(to);
    FileDescriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0) return errno;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    diskStep();
    FileDescriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & kPermissionBits));
    if (out.get() < 0) return errno;
    auto failed = [&](int error) {
        ::close(out.release());
        ::unlink(target.constData());
        return error;
    };
    QByteArray buffer(qsizetype(kWriteChunk), Qt::Uninitialized);
    for (;;) {
        if (cancel.isCancelled()) return failed(ECANCELED);
        const ssize_t n = ::read(in.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (n == 0) break;
        if (const int error = writeAll(out.get(), buffer.constData(), n)) return failed(error);
    }
    if (::fchmod(out.get(), st.st_mode & kPermissionBits) != 0) return failed(errno);
    if (keepAttributes) {
        const int source = in.get();
        const int copy = out.get();
        copyAttributes([&](char* names, size_t size) { return ::flistxattr(source, names, size); },
                       [&](const char* name, void* value, size_t size) { return ::fgetxattr(source, name, value, size); },
                       [&](const char* name, const void* value, size_t size) {
                           ::fsetxattr(copy, name, value, size, 0);
                       });
        // Last, since every write moves the modification time.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(copy, times) != 0) return failed(errno);
    }
    if (const int error = syncFile(out.get())) return failed(error);
    if (::close(out.release()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        return error;
    }
    return 0;
}

}  // namespace

int copyFileExclusive(const QString& from, const QString& to) { return copyFile(from, to, false, CancelFlag()); }

int copyFileKeepingAttributes(const QString& from, const QString& to, const CancelFlag& cancel) {
    return copyFile(from, to, true, cancel);
}

void copyExtendedAttributes(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    copyAttributes(
        [&](char* names, size_t size) { return ::llistxattr(source.constData(), names, size); },
        [&](const char* name, void* value, size_t size) { return ::lgetxattr(source.constData(), name, value, size); },
        [&](const char* name, const void* value, size_t size) {
            ::lsetxattr(target.constData(), name, value, size, 0);
        });
}

int writeAll(int fd, const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        diskStep();
        const ssize_t n = ::write(fd, data + done, size_t(std::min(kWriteChunk, size - done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

int replaceFileContents(const QString& path, const QByteArray& bytes, unsigned mode) {
    // A link is followed, so that a settings file kept elsewhere stays there.
    QString target = path;
    if (const QFileInfo entry(path); entry.isSymLink() && entry.exists()) target = entry.canonicalFilePath();
    const QFileInfo place(target);
    const QString folder = place.absolutePath();
    const QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.") + place.fileName() + kSavingInfix +
                                                   QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    diskStep();
    FileDescriptor out(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode)));
    if (out.get() < 0) return errno;
    auto failed = [&](int error) {
        if (out.get() >= 0) ::close(out.release());
        diskStep();
        ::unlink(temporary.constData());
        return error;
    };
    // Exactly these bits, whatever the umask.
    if (::fchmod(out.get(), mode_t(mode) & kPermissionBits) != 0) return failed(errno);
    if (const int error = writeAll(out.get(), bytes.constData(), bytes.size())) return failed(error);
    if (const int error = syncFile(out.get())) return failed(error);
    // close() reports late write-back failures of some file systems.
    if (::close(out.release()) != 0) return failed(errno);
    diskStep();
    if (const int error = retryOnInterrupt(
            [&] { return ::rename(temporary.constData(), QFile::encodeName(target).constData()); }))
        return failed(error);
    syncFolder(folder);
    return 0;
}

int removeStaleReplacements(const QString& path, const QDateTime& now) {
    const QFileInfo place(path);
    const QString prefix = QLatin1Char('.') + place.fileName() + kSavingInfix;
    int removed = 0;
    const QDir folder(place.absolutePath());
    for (const QFileInfo& entry :
         folder.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        // Only our own regular files (a link is removed itself, never followed).
        if (!entry.fileName().startsWith(prefix)) continue;
        struct stat st {};
        const QByteArray name = QFile::encodeName(entry.absoluteFilePath());
        if (::lstat(name.constData(), &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))) continue;
        if (now.toSecsSinceEpoch() - qint64(st.st_mtim.tv_sec) < kStaleSaveSeconds) continue;
        diskStep();
        if (::unlink(name.constData()) == 0) ++removed;
    }
    return removed;
}

int syncFile(int fd) { return retryOnInterrupt([&] { return ::fsync(fd); }); }

int syncFolder(const QString& folder) {
    FileDescriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return errno;
    const int error = syncFile(fd.get());
    // Some file systems cannot flush a folder; the entries are then as safe as they get.
    return error == EINVAL || error == EROFS ? 0 : error;
}

}  // namespace glimra
