#pragma once
// Inside the thumbnail loader: one queued or running request per file version,
// and one waiter per caller awaiting it.

#include "media/thumbnail_loader.h"

#include <QMutex>

#include <vector>

namespace glimra {

namespace thumbnail_detail {

// Cancellation may come from any thread, so the completion and the two flags sit
// behind a lock; the lock is never held while a completion runs.
struct Waiter {
    explicit Waiter(ThumbnailLoader::Completion completion) : m_completion(std::move(completion)) {}

    void cancel() {
        ThumbnailLoader::Completion dropped;
        std::function<void()> gaveUp;
        QMutexLocker lock(&m_lock);
        if (m_cancelled) return;
        m_cancelled = true;
        dropped = std::move(m_completion);
        m_completion = nullptr;
        gaveUp = std::move(m_gaveUp);
        m_gaveUp = nullptr;
        lock.unlock();
        if (gaveUp) gaveUp();
    }
    // Runs once when the waiter is given up after it was attached to a request.
    void setGaveUp(std::function<void()> gaveUp) {
        QMutexLocker lock(&m_lock);
        if (!m_cancelled) m_gaveUp = std::move(gaveUp);
    }
    bool isCancelled() const {
        QMutexLocker lock(&m_lock);
        return m_cancelled;
    }
    bool isPending() const {
        QMutexLocker lock(&m_lock);
        return !m_cancelled && !m_answered;
    }
    void markAnswered() {
        QMutexLocker lock(&m_lock);
        m_answered = true;
    }
    // Takes the completion for its one run; empty when cancelled or already taken.
    ThumbnailLoader::Completion takeForAnswer() {
        QMutexLocker lock(&m_lock);
        m_answered = true;
        if (m_cancelled) return nullptr;
        ThumbnailLoader::Completion taken = std::move(m_completion);
        m_completion = nullptr;
        return taken;
    }

private:
    mutable QMutex m_lock;
    ThumbnailLoader::Completion m_completion;
    std::function<void()> m_gaveUp;
    bool m_cancelled = false;
    bool m_answered = false;
};

}  // namespace thumbnail_detail

struct ThumbnailLoader::Entry {
    QString key;  // path, "|", stamp
    QString path;
    QString stamp;
    int priority = 0;  // smaller is sooner
    std::vector<std::shared_ptr<Waiter>> waiters;
    bool wanted = false;   // a prefetch list asks for it
    bool running = false;  // its decode has started
    bool dead = false;     // abandoned; skipped when its bucket reaches it
    CancelFlag cancel;     // raised when its running decode is no longer wanted

    bool hasLiveWaiter() const {
        for (const auto& waiter : waiters)
            if (!waiter->isCancelled()) return true;
        return false;
    }
};

}  // namespace glimra
