/*
 * Runs an open through its stages and drops results that come too late. An open begins with
 * supersede(), which cancels the previous job and strip and raises the generation; startJob() and
 * startStrip() then stamp that number on their work, so they must be called after it. Results and
 * queued steps count only while their job is not cancelled. Separate timers drive the loading
 * screen, the progress polling and the holds tied to the first image, and both supersede() and
 * cancel() let go of those holds.
 */
#include "model/open_session.h"

#include <QMetaObject>

#include <cmath>

namespace glimra {

namespace {

// Timers can fire a hair before the uptime clock reaches their due time.
constexpr double kTimerSlack = 0.001;

}  // namespace

// The first reason stays: a job superseded and later cancelled still reports superseded. Clearing
// the step also frees what it captured, which may be the job itself; such a cycle would keep both
// alive.
void OpenSession::Job::cancel(Failure why) {
    if (!cancelled) failure = why;
    cancelled = true;
    scanCancel.cancel();
    graceTimer.cancel();
    afterFirstImage = nullptr;
}

void OpenSession::StripJob::cancel() {
    cancelled = true;
    requests.clear();
}

OpenSession::OpenSession(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_progress(new OpenProgress(this)) {}

OpenSession::~OpenSession() {
    if (m_job) m_job->cancel(Failure::cancelled);
}

double OpenSession::uptimeNow() const {
    const double now = m_clock.uptime();
    return std::isfinite(now) ? now : 0.0;
}

void OpenSession::setOpeningName(const QString& name) {
    if (m_openingName == name) return;
    m_openingName = name;
    emit openingNameChanged();
}

void OpenSession::setAwaitingOpen(bool awaiting) {
    if (m_awaitingOpen == awaiting) return;
    m_awaitingOpen = awaiting;
    emit awaitingOpenChanged();
}

void OpenSession::setLoading(LoadingState loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    emit loadingChanged();
}

// Leaves m_job pointing at the cancelled job until startJob() replaces it, and leaves the loading
// screen alone so that one already up carries over to the new open.
int OpenSession::supersede() {
    if (m_job) m_job->cancel(Failure::superseded);
    releaseFirstImageHold();
    cancelStrip();
    m_stripPending = false;
    m_generation += 1;
    m_failure.reset();
    closeProgress();
    return m_generation;
}

void OpenSession::refuse(Failure why) {
    m_failure = why;
    emit failed(why);
}

std::shared_ptr<OpenSession::Job> OpenSession::startJob() {
    auto job = std::make_shared<Job>();
    job->generation = m_generation;
    m_job = job;
    return job;
}

void OpenSession::closeProgress() {
    if (m_progressSink) {
        m_progressSink->close();
        m_progressSink.reset();
    }
    m_progressTimer.cancel();
}

void OpenSession::beginLoading() {
    m_showTimer.cancel();
    m_hideTimer.cancel();
    const double now = uptimeNow();
    // A screen already up stays up, and its minimum time starts again.
    setLoading(m_loading.isShowing() ? LoadingState::showing(now) : LoadingState::waiting(now));
    m_showTimer = m_clock.schedule(kLoadingShowDelay, this, [this] {
        const double now = uptimeNow();
        // The check is made once, so a timer firing early would leave the screen hidden for good:
        // due after 0.5 s but fired at 0.4995 s, it passes because the limit is 0.499 s.
        if (m_loading.isWaiting() && now - m_loading.since >= kLoadingShowDelay - kTimerSlack) {
            setLoading(LoadingState::showing(now));
        }
        // The screen starts with current numbers.
        if (m_loading.isShowing() && m_progressSink) {
            if (auto value = m_progressSink->take()) m_progress->apply(*value);
        }
    });
}

// Each tick schedules the next one; the chain ends when closeProgress() cancels the timer.
void OpenSession::followProgress(std::shared_ptr<ProgressSink> sink) {
    m_progressSink = sink;
    m_progressTimer = m_clock.schedule(kProgressPollSeconds, this, [this, sink] {
        if (auto value = sink->take()) m_progress->apply(*value);
        followProgress(sink);
    });
}

void OpenSession::listingArrived() {
    m_scanInFlight = false;
    setAwaitingOpen(false);
    if (m_progressSink) {
        if (auto last = m_progressSink->take()) m_progress->apply(*last);
    }
    closeProgress();
}

// Works on a copy so that setLoading() can compare old with new and signal the change. A returned
// remainder keeps the screen up until the hide timer ends it.
void OpenSession::finishLoading() {
    m_showTimer.cancel();
    LoadingState state = m_loading;
    const std::optional<double> remaining = state.finish(uptimeNow());
    setLoading(state);
    if (remaining) {
        m_hideTimer = m_clock.schedule(*remaining, this, [this] { setLoading(LoadingState::done()); });
    }
}

// The job must be the running one, since resumeFirstImageWait() looks only at m_job.
void OpenSession::waitForFirstImage(const std::shared_ptr<Job>& job, bool windowDraws, std::function<void()> then) {
    job->afterFirstImage = std::move(then);
    if (m_awaitingFirstImage && windowDraws) {
        job->graceTimer = m_clock.schedule(kFirstImageGraceSeconds, this, [this] { resumeFirstImageWait(); });
    } else {
        resumeFirstImageWait();
    }
}

void OpenSession::resumeFirstImageWait() {
    if (!m_job || !m_job->afterFirstImage) return;
    std::shared_ptr<Job> job = m_job;
    // Moved out first, so the image's arrival and the grace timer cannot both run the step. From
    // here a cancel can no longer clear it, hence the check of the flag when it runs.
    std::function<void()> then = std::move(job->afterFirstImage);
    job->afterFirstImage = nullptr;
    job->graceTimer.cancel();
    // Goes on from the event loop, never from inside the caller's step.
    QMetaObject::invokeMethod(
        this,
        [job, then] {
            if (!job->cancelled) then();
        },
        Qt::QueuedConnection);
}

void OpenSession::setAwaitingFirstImage(bool awaiting) {
    m_awaitingFirstImage = awaiting;
    if (awaiting) return;
    releaseFirstImageHold();
    resumeFirstImageWait();
}

void OpenSession::holdWhileAwaitingFirstImage(std::shared_ptr<void> hold) {
    // With no image awaited the hold is not kept, so the work it held back can go on.
    if (!m_awaitingFirstImage) return;
    m_firstImageHold = std::move(hold);
    m_firstImageHoldTimer = m_clock.schedule(kFirstImageGraceSeconds, this, [this] { releaseFirstImageHold(); });
}

void OpenSession::releaseFirstImageHold() {
    m_firstImageHoldTimer.cancel();
    m_firstImageHold.reset();
}

std::shared_ptr<OpenSession::StripJob> OpenSession::startStrip(int count) {
    cancelStrip();
    auto strip = std::make_shared<StripJob>();
    strip->generation = m_generation;
    strip->remaining = count;
    m_strip = strip;
    return strip;
}

void OpenSession::cancelStrip() {
    if (!m_strip) return;
    m_strip->cancel();
    m_strip.reset();
}

// The order matters: the scan flag is read before it is cleared, and the job is gone before the
// wait for the image ends, so its step is not resumed. The failure is announced last, when the
// screen is already down.
void OpenSession::cancel() {
    setAwaitingOpen(false);
    releaseFirstImageHold();
    const bool listingCut = m_scanInFlight;
    if (m_job) {
        m_job->cancel(Failure::cancelled);
        m_job.reset();
    }
    m_scanInFlight = false;
    setAwaitingFirstImage(false);
    closeProgress();
    dismissScreen();
    if (listingCut) refuse(Failure::cancelled);
}

void OpenSession::dismissScreen() {
    m_showTimer.cancel();
    m_hideTimer.cancel();
    setLoading(LoadingState::done());
}

}  // namespace glimra
