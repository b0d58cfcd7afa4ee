#include "app/glimra_app.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <utility>

#include "app/context_menus.h"
#include "app/viewer_window.h"
#include "media/folder_scan_ahead.h"
#include "media/image_cache.h"
#include "media/image_decoding.h"
#include "media/transparency_probe.h"
#include "model/viewer_model.h"
#include "platform/file_paths.h"
#include "platform/launch_timing.h"
#include "ui/shared/application_icon.h"
#include "ui/shared/first_photo_gate.h"
#include "ui/shared/window_metrics.h"
#include "ui/viewer/photo_menu.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {

QStringList absolutePaths(const QStringList& paths) {
    QStringList urls;
    for (const QString& path : paths) urls.append(standardizedPath(QFileInfo(path).absoluteFilePath()));
    return urls;
}

GlimraApp::GlimraApp(QObject* parent) : GlimraApp(AppDelegateServices::standard(), parent) {}

GlimraApp::GlimraApp(AppDelegateServices services, QObject* parent)
    : QObject(parent), m_delegate(new AppDelegate(std::move(services), this)) {
    setPhotoMenuMaker(makeContextPhotoMenu);
}

ViewerWindow* GlimraApp::openWindow() {
    auto* window = new ViewerWindow(m_delegate->windows(), [this] { openWindow(); });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(kDefaultWindowSize);
    window->addQuitAction(m_delegate->quitAction());
    markLaunchStep("window built");
    if (launchTimingEnabled()) {
        connect(window->rootView()->viewer(), &ViewerView::photoPainted, window, [] {
            static bool once = false;
            if (!std::exchange(once, true)) markLaunchStep("first photo painted");
        });
    }
    window->show();
    window->raise();
    window->activateWindow();
    markLaunchStep("window shown");
    return window;
}

namespace {

// Starts the decode a new window will ask for (at the same bound, so that it
// shares it) and the photo's transparency facts. From any thread.
void decodeAhead(const QString& url, int bound) {
    ImageCache::shared().load(url, bound);
    TransparencyProbe::shared().info(url, nullptr, {});
}

}  // namespace

void GlimraApp::launch(const QStringList& paths) {
    const QStringList urls = absolutePaths(paths);
    // What was opened starts before the window is built: a photo opened on its
    // own starts decoding, and a folder is listed and its first photo decoded
    // as soon as the listing names it (before the sort); the window's open takes
    // both over.
    if (urls.size() == 1) {
        const int bound = targetPixelSize(QSizeF(kDefaultWindowSize), qApp->devicePixelRatio());
        if (!isDirectory(urls.first())) {
            decodeAhead(urls.first(), bound);
        } else {
            FolderScanAhead::shared().start(urls.first(), [bound](const QString& first) { decodeAhead(first, bound); });
        }
    }
    markLaunchStep("first photo's decode or folder listing started");
    // What the first photo does not need waits until it is on screen: with
    // nothing opened, until the window is; a photo that never paints (a video,
    // a damaged file) lets it go after a while.
    holdFirstPhotoGate();
    afterFirstPhoto(this, [] { setApplicationWindowIconSoon(); });
    m_delegate->applicationOpenURLs(urls);
    markLaunchStep("opened paths routed");
    ViewerWindow* window = openWindow();
    m_delegate->applicationDidFinishLaunching();
    markLaunchStep("launch sequence (updates, sweep, monitors)");
    if (urls.isEmpty()) {
        QTimer::singleShot(0, this, releaseFirstPhotoGate);
    } else {
        connect(window->rootView()->viewer(), &ViewerView::photoPainted, this, releaseFirstPhotoGate,
                Qt::SingleShotConnection);
        QTimer::singleShot(kFirstPhotoWait, this, releaseFirstPhotoGate);
    }
}

void GlimraApp::openRequested(const QStringList& paths) {
    if (paths.isEmpty()) {
        openWindow();
        return;
    }
    m_delegate->applicationOpenURLs(absolutePaths(paths));
}

}  // namespace glimra
