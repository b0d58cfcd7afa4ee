#include "platform/decoder_processes.h"

#include "platform/image_source.h"
#include "platform/thread_priority.h"
#include "platform/video_asset.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
#define GLIMRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMRA_ADDRESS_SANITIZER 1
#endif
#endif

namespace glimra {
namespace {

// The helper's socket, as its argv names it.
constexpr int kHelperSocket = 3;
constexpr int kMaxPathBytes = 4096;
// A waiting decode looks at its cancel flag this often.
constexpr int kPollSliceMs = 50;
// Allocations from this size on are mapped on their own in a helper.
constexpr int kHelperMmapThreshold = 256 * 1024;

std::atomic<DecoderProcesses*> g_shared{nullptr};

// A request: this header, then the path's bytes.
struct Request {
    qint32 maxPixel = 0;
    DecodeWork work = DecodeWork::photo;
};

struct Reply {
    qint32 failure = -1;  // -1: an image follows, else a DecodeFailure
    qint32 width = 0;
    qint32 height = 0;
    qint32 bytesPerLine = 0;
    qint32 format = 0;
    qint32 fullWidth = 0;  // 0: not known
    qint32 fullHeight = 0;
};

// Sends the bytes, with a descriptor when fd >= 0.
bool sendMessage(int socket, const void* data, size_t size, int fd = -1) {
    iovec part{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    if (fd >= 0) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
    }
    ssize_t sent;
    do {
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == ssize_t(size);
}

// Receives one message; its descriptor, if any, goes to *fd. Gives the bytes
// read: 0 when the other side is gone.
ssize_t receiveMessage(int socket, void* data, size_t size, int* fd = nullptr) {
    iovec part{data, size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    ssize_t got;
    do {
        got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        int received = -1;
        std::memcpy(&received, CMSG_DATA(header), sizeof(int));
        if (fd && *fd < 0) *fd = received;
        else ::close(received);
    }
    return got;
}

// An idle helper's end of the socket: closed when the helper ended meanwhile.
bool hasHungUp(int socket) {
    pollfd state{socket, POLLIN, 0};
    return ::poll(&state, 1, 0) != 0;
}

// The environment a helper starts with: the program's own. Under
// AddressSanitizer an allocation past the helper's bound must fail as it does
// without it (no memory: a refused photo), not end the helper with a report.
class HelperEnvironment {
public:
    HelperEnvironment() {
#if defined(GLIMRA_ADDRESS_SANITIZER)
        const char* const name = "ASAN_OPTIONS=";
        QByteArray options = qgetenv("ASAN_OPTIONS");
        if (!options.isEmpty()) options += ':';
        m_own = name + options + "allocator_may_return_null=1";
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, name, std::strlen(name)) != 0) m_entries.push_back(*entry);
        m_entries.push_back(m_own.data());
        m_entries.push_back(nullptr);
#endif
    }
    char** entries() { return m_entries.empty() ? environ : m_entries.data(); }

private:
    QByteArray m_own;
    std::vector<char*> m_entries;
};

// A helper's pixels come in a memory file it sealed at its size: it can no
// longer shrink or grow it, so reading it never runs past its end.
constexpr int kRequiredSeals = F_SEAL_SHRINK | F_SEAL_GROW;
// The pixels are read this much at a time, and each part read is given back
// from the memory file at once: a photo is not held twice while it arrives.
// They are read into the program's own memory (not kept mapped): the heap
// backs a large image with huge pages, and a photo painted from the memory
// file's small pages made every step slower.
constexpr qint64 kReadChunkBytes = qint64(256) * 1024;

// The image a helper wrote into the sealed memory file fd; the file is emptied.
DecodeResult<QImage> receivedImage(const Reply& reply, int fd) {
    const auto format = QImage::Format(reply.format);
    if (reply.width <= 0 || reply.height <= 0 || qint64(reply.bytesPerLine) < qint64(reply.width) * 4 ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return DecodeFailure::corrupt;
    const int seals = ::fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & kRequiredSeals) != kRequiredSeals) return DecodeFailure::corrupt;
    const qint64 rowBytes = qint64(reply.width) * 4;
    const qint64 length = qint64(reply.bytesPerLine) * reply.height;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || qint64(st.st_size) < length) return DecodeFailure::corrupt;
    QImage image(reply.width, reply.height, format);
    if (image.isNull()) return DecodeFailure::tooLarge;
    uchar* const bits = image.bits();
    const bool sameRows = image.bytesPerLine() == reply.bytesPerLine;
    for (qint64 done = 0; done < length;) {
        // Whole rows at a time when the layouts differ.
        const qint64 want = sameRows ? std::min(kReadChunkBytes, length - done) : rowBytes;
        uchar* const into = sameRows ? bits + done : image.scanLine(int(done / reply.bytesPerLine));
        const ssize_t got = ::pread(fd, into, size_t(want), off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got != ssize_t(want)) return DecodeFailure::corrupt;
        const qint64 step = sameRows ? want : reply.bytesPerLine;
        ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(done), off_t(step));
        done += step;
    }
    return image;
}

// Why a helper that ended in the middle of a decode gave no image: out of time
// (its CPU limit, or ours on the clock) or out of memory is too large; any other
// end (a crash inside a library) is a damaged file.
DecodeFailure failureOfEnd(int signal) {
    return signal == SIGXCPU || signal == SIGKILL || signal == SIGABRT ? DecodeFailure::tooLarge
                                                                       : DecodeFailure::corrupt;
}

// ---- The helper's side ----

// The address space a helper may have. AddressSanitizer reserves terabytes for
// its shadow before main() (untouched until used), so under it the bound counts
// from what the helper holds at its start; a fixed total would leave it no room.
rlim_t addressSpaceLimit() {
#if defined(GLIMRA_ADDRESS_SANITIZER)
    qint64 pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages * ::sysconf(_SC_PAGESIZE) + kDecoderAddressSpaceBytes);
#else
    return rlim_t(kDecoderAddressSpaceBytes);
#endif
}

// The next decode may take kDecoderCpuSeconds more than the helper has used.
void limitCpuOfNextDecode() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const rlim_t used = rlim_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
    const rlimit limit{used + kDecoderCpuSeconds, RLIM_INFINITY};
    ::setrlimit(RLIMIT_CPU, &limit);
}

bool sendFailure(int socket, DecodeFailure failure, const std::optional<QSize>& full = std::nullopt) {
    Reply reply;
    reply.failure = qint32(failure);
    if (full) {
        reply.fullWidth = full->width();
        reply.fullHeight = full->height();
    }
    return sendMessage(socket, &reply, sizeof reply);
}

// The image in a new sealed memory file (its descriptor), or -1.
int sealedCopyOf(const QImage& image) {
    const int fd = ::memfd_create("glimra-decoded", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    const qsizetype bytes = image.sizeInBytes();
    bool written = ::ftruncate(fd, off_t(bytes)) == 0;
    for (qsizetype done = 0; written && done < bytes;) {
        const ssize_t n = ::write(fd, image.constBits() + done, size_t(bytes - done));
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        done += n > 0 ? n : 0;
    }
    if (!written || ::fcntl(fd, F_ADD_SEALS, kRequiredSeals | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The work's image, with the photo's full size when its header says.
std::pair<DecodeResult<QImage>, std::optional<QSize>> decodeHere(const QString& path, int maxPixel,
                                                                 DecodeWork work) {
    switch (work) {
    case DecodeWork::posterFrame:
        return {videoPosterFrame(path, maxPixel), std::nullopt};
    case DecodeWork::videoThumbnail:
        return {quickLook(path, maxPixel), std::nullopt};
    case DecodeWork::photo:
        break;
    }
    const auto opened = ImageSource::open(path);
    if (!opened) return {opened.failure(), std::nullopt};
    ImageSource& source = **opened;
    DecodeResult<QImage> decoded = source.createThumbnail(maxPixel);
    return {std::move(decoded), orientedSizeOf(source)};
}

bool serve(int socket, const QString& path, int maxPixel, DecodeWork work) {
    limitCpuOfNextDecode();
    Reply reply;
    int fd = -1;
    {
        auto [decoded, full] = decodeHere(path, maxPixel, work);
        if (!decoded) return sendFailure(socket, decoded.failure(), full);
        fd = sealedCopyOf(decoded.value());
        if (fd < 0) return sendFailure(socket, DecodeFailure::tooLarge, full);
        const QImage& image = decoded.value();
        reply.width = image.width();
        reply.height = image.height();
        reply.bytesPerLine = int(image.bytesPerLine());
        reply.format = int(image.format());
        if (full) {
            reply.fullWidth = full->width();
            reply.fullHeight = full->height();
        }
    }
    // The decode's own buffers are given back before the program takes the
    // pixels, so that the two never add up.
    ::malloc_trim(0);
    const bool sent = sendMessage(socket, &reply, sizeof reply, fd);
    ::close(fd);
    return sent;
}

}  // namespace

QString decoderHelperProgram(const QString& executableFolder) {
    const QFileInfo helper(executableFolder + u'/' + QLatin1String(kDecoderProgramName));
    if (!executableFolder.isEmpty() && helper.isFile() && helper.isExecutable()) return helper.filePath();
    return QStringLiteral("/proc/self/exe");
}

DecoderProcesses::DecoderProcesses(QString program, int maxProcesses)
    : m_program(std::move(program)), m_maxProcesses(maxProcesses) {}

DecoderProcesses::~DecoderProcesses() {
    shutDown();
    if (g_shared.load() == this) g_shared.store(nullptr);
}

DecoderProcesses* DecoderProcesses::shared() { return g_shared.load(); }

void DecoderProcesses::setShared(DecoderProcesses* pool) { g_shared.store(pool); }

bool DecoderProcesses::isShutDown() const {
    const std::lock_guard lock(m_mutex);
    return m_shutDown;
}

int DecoderProcesses::startedCount() const {
    const std::lock_guard lock(m_mutex);
    return m_started;
}

int DecoderProcesses::decodeCount() const {
    const std::lock_guard lock(m_mutex);
    return m_decodes;
}

int DecoderProcesses::mostDecodesOfOneFile() const {
    const std::lock_guard lock(m_mutex);
    return m_mostOfOneFile;
}

void DecoderProcesses::shutDown() {
    std::vector<Helper> idle;
    {
        const std::lock_guard lock(m_mutex);
        m_shutDown = true;
        idle.swap(m_idle);
        // A decode under way sees its helper end and gives up.
        for (const Busy& busy : m_busy)
            if (busy.pid > 0) ::kill(busy.pid, SIGKILL);  // never -1: that would signal every process
    }
    m_changed.notify_all();
    for (const Helper& helper : idle) end(helper, true);
}

std::optional<DecoderProcesses::Helper> DecoderProcesses::start() {
    std::array<int, 2> pair{};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair.data()) != 0) return std::nullopt;
    // The helper's end goes to a fixed number; dup2 onto itself would keep its close-on-exec.
    if (pair[1] == kHelperSocket) {
        const int moved = ::fcntl(pair[1], F_DUPFD_CLOEXEC, kHelperSocket + 1);
        ::close(pair[1]);
        pair[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pair[1], kHelperSocket);
    const QByteArray program = QFile::encodeName(m_program);
    const QByteArray socketNumber = QByteArray::number(kHelperSocket);
    std::array<char*, 4> argv{const_cast<char*>(program.constData()), const_cast<char*>(kDecoderWorkerArgument),
                              const_cast<char*>(socketNumber.constData()), nullptr};
    pid_t pid = -1;
    HelperEnvironment environment;
    const int error = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environment.entries());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (error != 0) {
        ::close(pair[0]);
        return std::nullopt;
    }
    return Helper{pid, pair[0], runsLowered()};
}

void DecoderProcesses::startAhead() {
    const auto helper = start();
    if (!helper) return;
    {
        const std::lock_guard lock(m_mutex);
        ++m_started;
        if (!m_shutDown) {
            m_idle.push_back(*helper);
            return;
        }
    }
    end(*helper, true);
}

int DecoderProcesses::busyCount(bool lowered) const {
    return int(std::count_if(m_busy.begin(), m_busy.end(), [lowered](const Busy& busy) {
        return busy.lowered == lowered;
    }));
}

std::optional<DecoderProcesses::Helper> DecoderProcesses::take(const CancelFlag& cancel) {
    const bool lowered = runsLowered();
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_shutDown || cancel.isCancelled()) return std::nullopt;
        const auto idle = std::find_if(m_idle.rbegin(), m_idle.rend(),
                                       [lowered](const Helper& helper) { return helper.lowered == lowered; });
        if (idle != m_idle.rend()) {
            const Helper helper = *idle;
            m_idle.erase(std::next(idle).base());
            m_busy.push_back({helper.pid, lowered});
            return helper;
        }
        if (busyCount(lowered) < m_maxProcesses) break;
        m_changed.wait_for(lock, std::chrono::milliseconds(kPollSliceMs));
    }
    // Started outside the lock: a spawn takes a few milliseconds.
    m_busy.push_back({pid_t(-1), lowered});
    lock.unlock();
    const auto helper = start();
    lock.lock();
    m_busy.erase(std::find_if(m_busy.begin(), m_busy.end(), [lowered](const Busy& busy) {
        return busy.pid == -1 && busy.lowered == lowered;
    }));
    if (helper) {
        ++m_started;
        m_busy.push_back({helper->pid, lowered});
    }
    m_changed.notify_all();
    return helper;
}

void DecoderProcesses::giveBack(const Helper& helper) {
    {
        const std::lock_guard lock(m_mutex);
        m_busy.erase(std::remove_if(m_busy.begin(), m_busy.end(),
                                    [&helper](const Busy& busy) { return busy.pid == helper.pid; }),
                     m_busy.end());
        if (!m_shutDown) {
            m_idle.push_back(helper);
            m_changed.notify_all();
            return;
        }
    }
    end(helper, true);
}

int DecoderProcesses::end(const Helper& helper, bool kill) {
    if (kill) ::kill(helper.pid, SIGKILL);
    ::close(helper.socket);
    int status = 0;
    while (::waitpid(helper.pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
        const std::lock_guard lock(m_mutex);
        m_busy.erase(std::remove_if(m_busy.begin(), m_busy.end(),
                                    [&helper](const Busy& busy) { return busy.pid == helper.pid; }),
                     m_busy.end());
    }
    m_changed.notify_all();
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

std::optional<HelperDecode> DecoderProcesses::decode(const QString& path, int maxPixel, const CancelFlag& cancel,
                                                     DecodeWork work) {
    const QByteArray name = QFile::encodeName(path);
    if (name.size() > kMaxPathBytes) return std::nullopt;
    const Request header{maxPixel, work};
    QByteArray request(reinterpret_cast<const char*>(&header), sizeof header);
    request += name;

    // A helper that ended while it waited (killed from outside) is replaced.
    std::optional<Helper> helper;
    for (int attempt = 0; attempt < 2 && !helper; ++attempt) {
        helper = take(cancel);
        if (!helper) {
            if (cancel.isCancelled() || isShutDown()) return HelperDecode{DecodeFailure::cancelled, std::nullopt};
            return std::nullopt;
        }
        if (hasHungUp(helper->socket) || !sendMessage(helper->socket, request.constData(), size_t(request.size()))) {
            end(*helper, true);
            helper.reset();
        }
    }
    if (!helper) return std::nullopt;

    {
        const std::lock_guard lock(m_mutex);
        ++m_decodes;
        m_mostOfOneFile = std::max(m_mostOfOneFile, ++m_underWay[path]);
    }
    const struct Ended {
        DecoderProcesses& pool;
        const QString& path;
        ~Ended() {
            const std::lock_guard lock(pool.m_mutex);
            if (--pool.m_underWay[path] == 0) pool.m_underWay.erase(path);
        }
    } ended{*this, path};

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kDecoderWallSeconds);
    for (;;) {
        if (cancel.isCancelled()) {
            end(*helper, true);
            return HelperDecode{DecodeFailure::cancelled, std::nullopt};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            end(*helper, true);
            return HelperDecode{DecodeFailure::tooLarge, std::nullopt};
        }
        pollfd waiting{helper->socket, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, kPollSliceMs);
        if (ready > 0) break;
        if (ready < 0 && errno != EINTR) break;
    }

    Reply reply;
    int fd = -1;
    const ssize_t got = receiveMessage(helper->socket, &reply, sizeof reply, &fd);
    if (got != ssize_t(sizeof reply)) {
        if (fd >= 0) ::close(fd);
        const int signal = end(*helper, true);
        if (isShutDown()) return HelperDecode{DecodeFailure::cancelled, std::nullopt};
        return HelperDecode{failureOfEnd(signal), std::nullopt};
    }
    giveBack(*helper);
    HelperDecode result;
    if (reply.fullWidth > 0 && reply.fullHeight > 0) result.orientedSize = QSize(reply.fullWidth, reply.fullHeight);
    if (reply.failure >= 0) {
        if (fd >= 0) ::close(fd);
        result.image = reply.failure <= int(DecodeFailure::cancelled) ? DecodeFailure(reply.failure)
                                                                       : DecodeFailure::corrupt;
        return result;
    }
    if (fd < 0) {
        result.image = DecodeFailure::corrupt;
        return result;
    }
    result.image = receivedImage(reply, fd);
    ::close(fd);
    return result;
}

int runDecoderWorker(int socket) {
    // The helper ends when the program's end of the socket closes, the program
    // killed included (not by a parent-death signal: that follows the thread
    // that started it, and pool threads come and go).
    const rlim_t bound = addressSpaceLimit();
    const rlimit memory{bound, bound};
    ::setrlimit(RLIMIT_AS, &memory);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // One heap for the helper's threads (Qt's image scaling runs on several):
    // a heap each kept their first pages for the helper's whole life.
    ::mallopt(M_ARENA_MAX, 1);
    int argc = 1;
    std::array<char*, 2> argv{const_cast<char*>("glimra-decoder"), nullptr};
    const QCoreApplication app(argc, argv.data());
    // Decode buffers are many megabytes: with a fixed threshold each one is
    // mapped and given back when freed, instead of glibc raising the threshold
    // after the first and keeping the next ones in a heap that never shrinks.
    ::mallopt(M_MMAP_THRESHOLD, kHelperMmapThreshold);
    std::array<char, sizeof(Request) + kMaxPathBytes> request{};
    for (;;) {
        const ssize_t got = receiveMessage(socket, request.data(), request.size());
        if (got <= 0) return 0;
        if (got < ssize_t(sizeof(Request))) return 1;
        Request header;
        std::memcpy(&header, request.data(), sizeof header);
        if (header.work != DecodeWork::photo && header.work != DecodeWork::posterFrame &&
            header.work != DecodeWork::videoThumbnail)
            return 1;
        const QString path = QFile::decodeName(QByteArray(request.data() + sizeof(Request), got - sizeof(Request)));
        if (!serve(socket, path, header.maxPixel, header.work)) return 1;
        // An idle helper holds no freed memory.
        ::malloc_trim(0);
    }
}

}  // namespace glimra
