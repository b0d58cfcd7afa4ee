#pragma once
// A job's cancel flag: whoever started the work keeps a copy and raises it when
// the result is no longer wanted (a newer open, a step past the photo, a tile
// scrolled away); the work asks it between stages and stops early. Copies share
// one flag; any thread may raise or ask it.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace glimra {

class CancelFlag {
public:
    // A fresh flag, not raised. A default argument of this type is a flag nobody
    // else holds: work given it runs to its end.
    CancelFlag() : m_state(std::make_shared<State>()) {}

    // A flag for one piece of work that several callers share (one decode that
    // many wait for): raised once every caller that joined it has raised its own
    // flag, and raised for good from then on.
    static CancelFlag joint() {
        CancelFlag flag;
        flag.m_state->joint = true;
        return flag;
    }
    // Adds a caller to a joint flag.
    void join(const CancelFlag& caller) const {
        const std::lock_guard lock(m_state->mutex);
        m_state->callers.push_back(caller);
    }

    void cancel() const { m_state->raised.store(true, std::memory_order_relaxed); }

    bool isCancelled() const {
        if (m_state->raised.load(std::memory_order_relaxed)) return true;
        if (!m_state->joint) return false;
        const std::lock_guard lock(m_state->mutex);
        if (m_state->callers.empty()) return false;
        for (const CancelFlag& caller : m_state->callers)
            if (!caller.isCancelled()) return false;
        m_state->raised.store(true, std::memory_order_relaxed);
        return true;
    }

    friend bool operator==(const CancelFlag& a, const CancelFlag& b) { return a.m_state == b.m_state; }

private:
    struct State {
        std::atomic<bool> raised{false};
        bool joint = false;
        std::mutex mutex;
        std::vector<CancelFlag> callers;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace glimra
