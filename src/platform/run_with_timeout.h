#pragma once
// Runs work that may take too long (drawing an SVG file, measuring one) on a pool
// of its own and waits a limited time for it. Work that overruns keeps running to
// its end on that pool and its late result is dropped; because the pool is its
// own, stuck work can never hold up the decoding of other images.

#include <QRunnable>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace glimra {

inline constexpr std::chrono::milliseconds kWorkTimeLimit{2000};

// Starts the task on the time-limited pool. The pool is made on first use and
// lives until the process ends; at the end its work is waited for only briefly.
void startTimeLimited(std::function<void()> task);

// Runs the work once on the time-limited pool and blocks the caller until it has
// finished or the limit has passed; none on time-out. Call off the main thread.
template <typename T>
std::optional<T> runWithTimeout(std::function<std::optional<T>()> work,
                                std::chrono::milliseconds limit = kWorkTimeLimit) {
    struct Box {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<T> result;
    };
    auto box = std::make_shared<Box>();
    startTimeLimited([box, work = std::move(work)] {
        std::optional<T> result = work();
        const std::lock_guard lock(box->mutex);
        box->result = std::move(result);
        box->finished = true;
        box->done.notify_all();
    });
    std::unique_lock lock(box->mutex);
    if (!box->done.wait_for(lock, limit, [&] { return box->finished; })) return std::nullopt;
    return std::move(box->result);
}

}  // namespace glimra
