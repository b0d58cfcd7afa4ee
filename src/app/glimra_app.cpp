#include "app/glimra_app.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>

#include "app/context_menus.h"
#include "app/viewer_window.h"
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

void GlimraApp::launch(const QStringList& paths) {
    // Every window, the dialogs included, carries the program's icon.
    QApplication::setWindowIcon(applicationWindowIcon());
    const QStringList urls = absolutePaths(paths);
    // A photo opened on its own starts decoding while the window is being built:
    // the window asks the cache for it at the same bound and shares the decode.
    if (urls.size() == 1 && !isDirectory(urls.first())) {
        const int bound = targetPixelSize(QSizeF(kDefaultWidth, kDefaultHeight), qApp->devicePixelRatio());
        ImageCache::shared().load(urls.first(), bound);
        TransparencyProbe::shared().info(urls.first(), nullptr, {});
    }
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
