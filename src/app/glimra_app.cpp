#include "app/glimra_app.h"

#include <QFileInfo>
#include <QGuiApplication>

#include "app/viewer_window.h"
#include "media/image_cache.h"
#include "media/image_decoding.h"
#include "media/transparency_probe.h"
#include "model/viewer_model.h"
#include "platform/file_paths.h"
#include "settings/defaults_migration.h"

namespace glimra {

GlimraApp::GlimraApp(QObject* parent) : QObject(parent) { runDefaultsMigrations(); }

ViewerWindow* GlimraApp::openWindow() {
    auto* window = new ViewerWindow([this] { openWindow(); });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(kDefaultWidth, kDefaultHeight);
    window->show();
    return window;
}

void GlimraApp::launch(const QStringList& paths) {
    QStringList urls;
    for (const QString& path : paths) urls.append(standardizedPath(QFileInfo(path).absoluteFilePath()));
    // A photo opened on its own starts decoding while the window is being built:
    // the window asks the cache for it at the same bound and shares the decode.
    if (urls.size() == 1 && !isDirectory(urls.first())) {
        const int bound = targetPixelSize(QSizeF(kDefaultWidth, kDefaultHeight), qApp->devicePixelRatio());
        ImageCache::shared().load(urls.first(), bound);
        TransparencyProbe::shared().info(urls.first(), nullptr, {});
    }
    if (!urls.isEmpty()) ViewerModel::routeOpenedURLs(urls);
    openWindow();
}

}  // namespace glimra
