#include "media/openable_files.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <sys/stat.h>

#include "media/media_extensions.h"
#include "platform/file_paths.h"

namespace glimra {

bool isOpenableURL(const QString& path) {
    struct stat st {};
    const bool readable = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (readable && S_ISDIR(st.st_mode)) return true;
    if (isMediaFileName(fileNameOf(path))) return true;
    if (!readable || !S_ISREG(st.st_mode)) return false;
    QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(path, QMimeDatabase::MatchDefault);
    if (!type.isValid() || type.isDefault()) return false;
    const auto conformsTo = [&](const QString& prefix) {
        if (type.name().startsWith(prefix)) return true;
        for (const QString& parent : type.allAncestors())
            if (parent.startsWith(prefix)) return true;
        return false;
    };
    return conformsTo(QStringLiteral("image/")) || conformsTo(QStringLiteral("video/"));
}

QString openPanelStartFolder() {
    for (const auto location : {QStandardPaths::PicturesLocation, QStandardPaths::DownloadLocation,
                                QStandardPaths::DocumentsLocation, QStandardPaths::DesktopLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // Without an XDG entry some of these fall back to home itself; only a real
        // folder of that kind counts.
        if (folder.isEmpty() || QDir::cleanPath(folder) == QDir::cleanPath(QDir::homePath())) continue;
        if (pathExists(folder)) return folder;
    }
    return QDir::homePath();
}

}  // namespace glimra
