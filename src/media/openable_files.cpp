#include "media/openable_files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include "media/media_extensions.h"
#include "platform/content_type.h"
#include "platform/file_paths.h"

namespace glimra {

bool isOpenableURL(const QString& path) {
    struct stat st {};
    const bool readable = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (readable && S_ISDIR(st.st_mode)) return true;
    if (isMediaFileName(fileNameOf(path))) return true;
    if (!readable || !S_ISREG(st.st_mode)) return false;
    // The program's own content types, as every decode decides: a type the
    // system knows as some image or video (icons, Matroska) is no file it reads.
    return contentTypeOfFile(path) != ContentType::unknown;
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
