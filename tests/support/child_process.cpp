#include "support/child_process.h"

#include <cerrno>
#include <csignal>
#include <grp.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glimra::test {

namespace {

// The deadline is a limit for hung children, not a speed target: under
// AddressSanitizer work runs several times slower (the tests' own limits
// grow five times there too).
int hangLimitMs(int deadlineMs) {
#if defined(__SANITIZE_ADDRESS__)
    return deadlineMs * 5;
#else
    return deadlineMs;
#endif
}

}  // namespace

ChildOutcome runInChild(const std::function<int()>& work, int deadlineMs) {
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) ::_exit(work());

    ChildOutcome outcome;
    // A pidfd becomes readable when the child ends: a wait with a deadline.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd entry{pidfd, POLLIN, 0};
        int ready;
        do {
            ready = ::poll(&entry, 1, hangLimitMs(deadlineMs));
        } while (ready < 0 && errno == EINTR);
        ::close(pidfd);
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            outcome.timedOut = true;
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

bool dropToUnprivilegedUser() {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
           ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
}

UnprivilegedScope::UnprivilegedScope() : m_user(::geteuid()), m_group(::getegid()) {
    // The group first: once the user is nobody it may no longer change it.
    if (::setresgid(-1, kUnprivilegedId, -1) != 0) return;
    if (::setresuid(-1, kUnprivilegedId, -1) != 0) {
        ::setresgid(-1, m_group, -1);
        return;
    }
    m_active = true;
}

UnprivilegedScope::~UnprivilegedScope() {
    if (!m_active) return;
    ::setresuid(-1, m_user, -1);
    ::setresgid(-1, m_group, -1);
}

}  // namespace glimra::test
