#pragma once
// An open in progress in a viewer window: the name being opened, the loading
// screen's phase and its progress, the running listing job and the first strip of
// thumbnails, and why the last open gave nothing. A part of the viewer model: it
// owns these fields and publishes each change; views observe it. The model
// decides what an open's results do to the file list.
//
// Every open has a generation; its jobs carry it and are dropped once a newer
// open supersedes them (their cancel flag stops the listing where it is).

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/scan_progress.h"
#include "model/loading_state.h"
#include "platform/cancel_flag.h"
#include "platform/clock.h"

namespace glimra {

class OpenSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString openingName READ openingName NOTIFY openingNameChanged)
    Q_PROPERTY(bool awaitingOpen READ awaitingOpen WRITE setAwaitingOpen NOTIFY awaitingOpenChanged)
    Q_PROPERTY(glimra::OpenProgress* progress READ progress CONSTANT)

public:
    // The loading screen waits this long before it shows, and its numbers are
    // taken from the listing this often.
    static constexpr double kLoadingShowDelay = 0.5;
    static constexpr double kProgressPollSeconds = 0.1;
    // A single file's folder is listed once its photo is on screen, or after this.
    static constexpr double kFirstImageGraceSeconds = 1.5;

    // Why an open ended without showing what it was asked for.
    enum class Failure {
        missing,     // the path did not exist; the window kept what it showed
        superseded,  // a newer open took its place
        cancelled,   // the user cancelled it on the loading screen
    };
    Q_ENUM(Failure)

    // The listing of one open (and, for a single file, its later stages).
    struct Job {
        // The open it serves.
        int generation = 0;
        bool cancelled = false;
        std::optional<Failure> failure;
        // Handed to the scan, which stops once it is raised.
        CancelFlag scanCancel;
        // A single file's listing waits for its first image, at most 1.5 s.
        TimerHandle graceTimer;
        std::function<void()> afterFirstImage;

        void cancel(Failure why);
    };

    // The first strip of thumbnails: one request per file, done when all answered.
    struct StripJob {
        int generation = 0;
        bool cancelled = false;
        int remaining = 0;
        // Dropping a hold gives its request up.
        std::vector<std::shared_ptr<void>> requests;

        void cancel();
    };

    explicit OpenSession(Clock& clock, QObject* parent = nullptr);
    // A window closed in the middle of an open stops its listing and frees the
    // job, whatever its waiting step holds on to.
    ~OpenSession() override;

    const QString& openingName() const { return m_openingName; }
    LoadingState loading() const { return m_loading; }
    // The window waits for an open it was made for: it shows nothing meanwhile.
    bool awaitingOpen() const { return m_awaitingOpen; }
    OpenProgress* progress() const { return m_progress; }
    ProgressSink* progressSink() const { return m_progressSink.get(); }
    // The open's listing has not arrived in full.
    bool scanInFlight() const { return m_scanInFlight; }
    // The open's item has not been drawn yet.
    bool awaitingFirstImage() const { return m_awaitingFirstImage; }
    // The first strip waits for the first image.
    bool stripPending() const { return m_stripPending; }
    bool stripRunning() const { return m_strip != nullptr; }
    int generation() const { return m_generation; }
    // The listing job of the running open, if any.
    const std::shared_ptr<Job>& job() const { return m_job; }
    // Why the newest open that ended gave nothing; cleared by the next open.
    std::optional<Failure> failure() const { return m_failure; }

    // A job's result counts only while it is the running open's.
    bool isCurrent(const Job& job) const { return !job.cancelled && job.generation == m_generation; }
    bool isCurrent(const StripJob& strip) const { return !strip.cancelled && strip.generation == m_generation; }

    // A new open: the running one is cancelled as superseded (its listing stops,
    // its strip is given up, its progress is no longer taken). Returns the new
    // generation.
    int supersede();
    // An open that found nothing to open; the running one goes on.
    void refuse(Failure why);
    // The listing job of the open now running.
    std::shared_ptr<Job> startJob();
    void setOpeningName(const QString& name);
    void setAwaitingOpen(bool awaiting);
    void setScanInFlight(bool inFlight) { m_scanInFlight = inFlight; }

    // The loading screen: shown only for an open that takes longer than 0.5 s,
    // fed from the listing's hand-off ten times a second, and kept at least 0.7 s.
    void beginLoading();
    // Takes progress from the sink until the next open or the listing's end.
    void followProgress(std::shared_ptr<ProgressSink> sink);
    // The listing arrived: its last numbers are taken and the hand-off closes.
    void listingArrived();
    void finishLoading();

    // Runs then once the first image is on screen, or after the grace time when
    // a window will draw it, or at once without one; never inside the caller's step.
    void waitForFirstImage(const std::shared_ptr<Job>& job, bool windowDraws, std::function<void()> then);
    void setAwaitingFirstImage(bool awaiting);
    void setStripPending(bool pending) { m_stripPending = pending; }
    // Holds other work back (the filmstrip's decodes) while the first image is
    // awaited: let go once it shows, when the open ends, or after the grace time,
    // so that a photo that takes long to decode does not keep the strip empty.
    void holdWhileAwaitingFirstImage(std::shared_ptr<void> hold);
    bool holdsOtherWork() const { return m_firstImageHold != nullptr; }

    // The first strip of the running open; a running one is given up.
    std::shared_ptr<StripJob> startStrip(int count);
    void cancelStrip();
    // The strip's last request answered.
    void stripDone() { m_strip.reset(); }

    // The user cancelled: the listing stops, the screen goes at once.
    void cancel();
    // The single file is shown; its folder's listing goes on: only the screen goes.
    void dismissScreen();

signals:
    void openingNameChanged();
    void loadingChanged();
    void awaitingOpenChanged();
    // An open ended without showing what it was asked for.
    void failed(glimra::OpenSession::Failure why);

private:
    friend struct ViewerModelTestAccess;
    void setLoading(LoadingState loading);
    void resumeFirstImageWait();
    void closeProgress();
    void releaseFirstImageHold();
    double uptimeNow() const;

    Clock& m_clock;
    QString m_openingName;
    LoadingState m_loading;
    bool m_awaitingOpen = false;
    OpenProgress* m_progress;
    std::shared_ptr<ProgressSink> m_progressSink;
    TimerHandle m_progressTimer;
    TimerHandle m_showTimer;
    TimerHandle m_hideTimer;
    std::shared_ptr<Job> m_job;
    std::shared_ptr<StripJob> m_strip;
    std::shared_ptr<void> m_firstImageHold;
    TimerHandle m_firstImageHoldTimer;
    bool m_scanInFlight = false;
    bool m_awaitingFirstImage = false;
    bool m_stripPending = false;
    int m_generation = 0;
    std::optional<Failure> m_failure;
};

}  // namespace glimra
