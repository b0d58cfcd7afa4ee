#pragma once
// Asks, with a hard time limit, whether a folder is still there and holds anything
// to show. The check runs on a pool of its own, so a drive that hangs (a network
// share, an unplugged card reader) never blocks the main thread or image decoding:
// after the limit the caller hears "unanswered" and the stuck check is left to end
// on its own.

#include "platform/clock.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace glimra {

enum class FolderAnswer { ready, noPhotos, missing, unanswered };

// A test on a path, run off the main thread.
using PathTest = std::function<bool(const QString& path)>;

// True when the path is a folder, following symbolic links.
bool folderExists(const QString& path);

// True when the folder holds a photo or video at its top level. Only the name's
// extension counts; hidden names are skipped and sub-folders are not entered. A
// folder that cannot be listed holds nothing. Slow on a slow volume: call it off
// the main thread.
bool folderHasPhotos(const QString& path);

class FolderProbe {
public:
    // Starts one check of the path and calls `done` once, on the main thread, with
    // its answer, or with unanswered when `timeout` seconds of the clock pass first.
    // Nothing is called when the context is gone by then.
    static void answer(const QString& path, double timeout, PathTest exists, PathTest hasPhotos, Clock& clock,
                       QObject* context, std::function<void(FolderAnswer)> done);

    // The check alone on the probe pool, without a deadline: `done` runs on the
    // main thread whenever the check ends (never, on a mount that hangs for good).
    static void startCheck(const QString& path, PathTest exists, PathTest hasPhotos, QObject* context,
                           std::function<void(FolderAnswer)> done);

    // The check itself: missing, else ready or noPhotos.
    static FolderAnswer check(const QString& path, const PathTest& exists, const PathTest& hasPhotos);
};

// Hands the first of several racing answers to one caller (the check against its
// deadline) and drops the rest. Main thread only.
class FolderAnswerOnce {
public:
    // With its deadline running: unanswered after `timeout` seconds of the clock
    // unless an answer came first. `done` is not called once the context is gone.
    static std::shared_ptr<FolderAnswerOnce> start(double timeout, Clock& clock, QObject* context,
                                                   std::function<void(FolderAnswer)> done);
    void hand(FolderAnswer answer);

private:
    bool m_handed = false;
    TimerHandle m_deadline;
    QPointer<QObject> m_context;
    std::function<void(FolderAnswer)> m_done;
};

}  // namespace glimra
