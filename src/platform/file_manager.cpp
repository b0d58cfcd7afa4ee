#include "platform/file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "platform/file_paths.h"

namespace glimra {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");

void openFolderOf(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(parentPath(path))); }

}  // namespace

void revealInFileManager(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous: starting a file manager on demand can take seconds.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher* done) {
        if (done->isError()) openFolderOf(path);
        done->deleteLater();
    });
}

QStringList emailCommand(const QString& path) { return {QStringLiteral("xdg-email"), QStringLiteral("--attach"), path}; }

bool emailFile(const QString& path) {
    QStringList command = emailCommand(path);
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command);
}

}  // namespace glimra
