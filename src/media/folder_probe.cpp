#include "media/folder_probe.h"

#include "media/media_extensions.h"
#include "platform/file_paths.h"
#include "platform/background_work.h"
#include "platform/worker_pools.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <dirent.h>

#include <algorithm>

namespace glimra {
namespace {

// One check per recent folder at once, with room for a few that hang on a dead
// mount; a check stuck in the kernel holds its thread until the mount answers.
constexpr int kProbeThreads = 16;

QThreadPool& probePool() {
    static QThreadPool* pool = newWorkerPool(kProbeThreads);
    return *pool;
}

}  // namespace

bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool folderHasPhotos(const QString& path) {
    // readdir gives names without a stat per item, which matters on a slow share.
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir) return false;
    bool found = false;
    while (const dirent* item = ::readdir(dir)) {
        if (item->d_name[0] == '.') continue;  // hidden, and the . and .. entries
        const std::optional<QString> name = decodedFileName(item->d_name);
        if (name && isMediaFileName(*name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

FolderAnswer FolderProbe::check(const QString& path, const PathTest& exists, const PathTest& hasPhotos) {
    if (!exists || !exists(path)) return FolderAnswer::missing;
    return hasPhotos && hasPhotos(path) ? FolderAnswer::ready : FolderAnswer::noPhotos;
}

void FolderProbe::startCheck(const QString& path, PathTest exists, PathTest hasPhotos, QObject* context,
                             std::function<void(FolderAnswer)> done) {
    QPointer<QObject> target(context);
    // The caller's handler goes to the worker and straight back inside one
    // posted call, so nothing of the caller is used or destroyed off the main thread.
    auto back = std::make_shared<std::function<void(FolderAnswer)>>(
        [target, done = std::move(done)](FolderAnswer answer) {
            if (target && done) done(answer);
        });
    probePool().start([back, path, exists = std::move(exists), hasPhotos = std::move(hasPhotos)]() mutable {
        const FolderAnswer answer = check(path, exists, hasPhotos);
        postToMainThread([back = std::move(back), answer] { (*back)(answer); });
    });
}

void FolderProbe::answer(const QString& path, double timeout, PathTest exists, PathTest hasPhotos, Clock& clock,
                         QObject* context, std::function<void(FolderAnswer)> done) {
    auto once = FolderAnswerOnce::start(timeout, clock, context, std::move(done));
    startCheck(path, std::move(exists), std::move(hasPhotos), context,
               [once](FolderAnswer answer) { once->hand(answer); });
}

std::shared_ptr<FolderAnswerOnce> FolderAnswerOnce::start(double timeout, Clock& clock, QObject* context,
                                                          std::function<void(FolderAnswer)> done) {
    auto once = std::shared_ptr<FolderAnswerOnce>(new FolderAnswerOnce);
    once->m_context = context;
    once->m_done = std::move(done);
    // The deadline holds the waiter alive until it fires: the check may never end.
    once->m_deadline = clock.schedule(std::max(timeout, 0.0), context,
                                      [once] { once->hand(FolderAnswer::unanswered); });
    return once;
}

void FolderAnswerOnce::hand(FolderAnswer answer) {
    if (m_handed) return;
    m_handed = true;
    m_deadline.cancel();
    auto done = std::move(m_done);
    m_done = nullptr;
    if (m_context && done) done(answer);
}

}  // namespace glimra
