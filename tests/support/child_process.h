#pragma once
// Runs a piece of a test in a forked child: for work that must run without
// root's rights (tests run as root, which ignores file permissions), under a
// file size limit, or that the test kills at a chosen point.

#include <functional>

namespace glimra::test {

struct ChildOutcome {
    bool exited = false;  // ended through exit; code holds its status
    int code = -1;
    int signal = 0;       // the signal that ended it, when it did not exit
    bool timedOut = false;
};

// Forks; the child runs work and exits with its result without running any of
// the parent's exit handlers. The parent waits for the child's end up to the
// deadline, five times it under AddressSanitizer (then kills it and says so).
// Call while no other thread of the test holds a lock the child needs (tests
// run one per process).
ChildOutcome runInChild(const std::function<int()>& work, int deadlineMs = 60'000);

// The user and group nobody (65534), without supplementary groups. For use in
// the child only; false when the switch failed.
bool dropToUnprivilegedUser();
inline constexpr unsigned kUnprivilegedId = 65534;

// The whole process (every thread) acts as nobody while this lives: for work
// that runs on the program's worker threads, which a forked child lacks. Only
// the effective ids change, so root's rights come back when it goes.
class UnprivilegedScope {
public:
    UnprivilegedScope();
    ~UnprivilegedScope();
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
    // The switch took place.
    bool active() const { return m_active; }

private:
    unsigned m_user;
    unsigned m_group;
    bool m_active = false;
};

}  // namespace glimra::test
