/*
 * Works out from $APPIMAGE and the executable's path which file was started and whether it sits on
 * a mounted volume, reading both afresh on each call.
 */
#include "platform/run_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/file_paths.h"

namespace glimra {

QString runningAppImagePath() {
    const QString path = qEnvironmentVariable("APPIMAGE");
    // A relative value would resolve against the current directory, so it counts as no AppImage.
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return {};
    const QFileInfo info(path);
    return info.isFile() ? path : QString();
}

QString runningProgramPath() {
    const QString appImage = runningAppImagePath();
    return appImage.isEmpty() ? QCoreApplication::applicationFilePath() : appImage;
}

bool isOnMountedVolume(const QString& executablePath, const QString& appImagePath) {
    if (!appImagePath.isEmpty()) return true;
    const QString path = standardizedPath(executablePath);
    // The closing slash limits matches to whole folder names: /mnt/usb/app matches, /mnt2/app does
    // not.
    for (const char* mounts : {"/media/", "/run/media/", "/mnt/"}) {
        if (path.startsWith(QLatin1String(mounts))) return true;
    }
    return false;
}

bool runsFromMountedVolume() {
    return isOnMountedVolume(QCoreApplication::applicationFilePath(), runningAppImagePath());
}

}  // namespace glimra
