#include "app/glimra_app.h"

#include <QFileInfo>

#include "app/viewer_window.h"
#include "model/viewer_model.h"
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
    for (const QString& path : paths) urls.append(QFileInfo(path).absoluteFilePath());
    if (!urls.isEmpty()) ViewerModel::routeOpenedURLs(urls);
    openWindow();
}

}  // namespace glimra
