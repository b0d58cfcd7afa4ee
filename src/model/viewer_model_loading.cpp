// The loading screen of an open: never shown for an open that is done within
// 0.5 s, and once shown kept at least 0.7 s so it does not flash. It is fed from
// the listing's progress hand-off ten times a second, ends when the window has
// drawn the open's item, and cancels an open on request.

#include <cmath>

#include "model/viewer_model.h"
#include "model/viewer_model_tasks.h"

namespace glimra {

namespace {

// Timers can fire a hair before the uptime clock reaches their due time.
constexpr double kTimerSlack = 0.001;

}  // namespace

double ViewerModel::uptimeNow() const {
    const double now = m_clock.uptime();
    return std::isfinite(now) ? now : 0.0;
}

void ViewerModel::beginLoading() {
    m_showTimer.cancel();
    m_hideTimer.cancel();
    const double now = uptimeNow();
    // A screen already up stays up, and its minimum time starts again.
    setLoading(m_loading.isShowing() ? LoadingState::showing(now) : LoadingState::waiting(now));
    m_showTimer = m_clock.schedule(kLoadingShowDelay, this, [this] {
        const double now = uptimeNow();
        if (m_loading.isWaiting() && now - m_loading.since >= kLoadingShowDelay - kTimerSlack) {
            setLoading(LoadingState::showing(now));
        }
        // The screen starts with current numbers.
        if (m_loading.isShowing() && m_progressSink) {
            if (auto value = m_progressSink->take()) m_openProgress->apply(*value);
        }
    });
}

void ViewerModel::pollProgress(std::shared_ptr<ProgressSink> sink) {
    m_progressTask = m_clock.schedule(kProgressPollSeconds, this, [this, sink] {
        if (auto value = sink->take()) m_openProgress->apply(*value);
        pollProgress(sink);
    });
}

void ViewerModel::finishLoading() {
    m_showTimer.cancel();
    LoadingState state = m_loading;
    const std::optional<double> remaining = state.finish(uptimeNow());
    setLoading(state);
    if (remaining) {
        m_hideTimer = m_clock.schedule(*remaining, this, [this] { setLoading(LoadingState::done()); });
    }
}

void ViewerModel::firstImageDidAppear() {
    if (!m_awaitingFirstImage) return;
    setAwaitingFirstImage(false);
    if (m_stripPending) {
        m_stripPending = false;
        prefetchStrip();
    }
    // A folder's own result ends its loading; a single file's screen goes now,
    // while its folder is still listed in the background.
    if (m_scanInFlight && listState() == ListState::complete) return;
    finishLoading();
}

void ViewerModel::cancelOpen() {
    if (listState() == ListState::previewOnly || listState() == ListState::nameOrdered) {
        // A single file is shown; its folder's listing goes on and still arrives.
        setAwaitingOpen(false);
        setAwaitingFirstImage(false);
        if (m_stripPending) {
            m_stripPending = false;
            prefetchStrip();
        }
    } else {
        // The window keeps the list it showed before the open.
        setAwaitingOpen(false);
        if (m_scanTask) {
            m_scanTask->cancel();
            m_scanTask.reset();
        }
        m_scanInFlight = false;
        setAwaitingFirstImage(false);
        if (m_progressSink) {
            m_progressSink->close();
            m_progressSink.reset();
        }
        m_progressTask.cancel();
    }
    m_showTimer.cancel();
    m_hideTimer.cancel();
    setLoading(LoadingState::done());
}

}  // namespace glimra
