#include "app/glimra_app.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>

#include "app/context_menus.h"
#include "app/viewer_window.h"
#include "media/folder_scan_ahead.h"
#include "media/image_cache.h"
#include "media/image_decoding.h"
#include "media/transparency_probe.h"
#include "model/viewer_model.h"
#include "platform/file_paths.h"
#include "ui/shared/application_icon.h"
#include "ui/viewer/photo_menu.h"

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
    window->resize(kDefaultWidth, kDefaultHeight);
    window->addQuitAction(m_delegate->quitAction());
    window->show();
    window->raise();
    window->activateWindow();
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
    // as soon as the listing names it; the window's open takes both over.
    if (urls.size() == 1) {
        const int bound = targetPixelSize(QSizeF(kDefaultWidth, kDefaultHeight), qApp->devicePixelRatio());
        if (!isDirectory(urls.first())) {
            decodeAhead(urls.first(), bound);
        } else {
            FolderScanAhead::shared().start(urls.first(), [bound](const FolderScan& scan) {
                if (!scan.files.isEmpty()) decodeAhead(scan.files.at(scan.index), bound);
            });
        }
    }
    // Every window, the dialogs included, carries the program's icon.
    QApplication::setWindowIcon(applicationWindowIcon());
    m_delegate->applicationOpenURLs(urls);
    openWindow();
    m_delegate->applicationDidFinishLaunching();
}

void GlimraApp::openRequested(const QStringList& paths) {
    if (paths.isEmpty()) {
        openWindow();
        return;
    }
    m_delegate->applicationOpenURLs(absolutePaths(paths));
}

}  // namespace glimra
