/*
 * Carries a termination signal out of the handler and into the Qt event loop as an ordinary Qt
 * signal. The state is file-wide because a handler receives no object: it sets the flag and writes
 * the signal number, and readPipe drains the numbers, clears the flag and emits the last one.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace glimra {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

int s_pipe[2] = {-1, -1};
// Set by the handler, cleared once the main thread has taken the request.
volatile sig_atomic_t s_requested = 0;
struct sigaction s_previous[kSignals.size()];

void handleSignal(int signalNumber) {
    if (s_requested) {
        // Still not taken: the event loop is stuck. End now the default way.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
        // The signal is blocked while its handler runs, so the raised one takes effect as this
        // returns.
        return;
    }
    s_requested = 1;
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (s_pipe[0] >= 0) return;  // another instance owns the handlers
    // Non-blocking ends keep the handler from hanging on a full buffer and let readPipe's loop
    // stop once all is read.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) != 0) {
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    s_requested = 0;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &s_previous[i]);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier) return;
    // The old handlers return before the descriptors close, so a later signal does not write to a
    // closed one.
    for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &s_previous[i], nullptr);
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    int last = 0;
    while (::read(s_pipe[0], &byte, 1) == 1) last = byte;
    if (last == 0) return;
    s_requested = 0;
    emit terminationRequested(last);
}

}  // namespace glimra
