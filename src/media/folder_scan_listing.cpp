// Listing a folder's own level by file-name extension.

#include <QFile>

#include <dirent.h>

#include <memory>

#include "media/folder_scan.h"
#include "media/media_extensions.h"
#include "platform/file_paths.h"

namespace glimra {

namespace {

// Posted every this many files, so the sink's lock is taken rarely.
constexpr int kListingProgressStep = 100;

}  // namespace

QStringList listFolderMedia(const QString& folder, ProgressSink& sink, const CancelFlag& cancel) {
    QStringList result;
    // readdir reads names only: an entry is chosen by its name, never stat'ed here.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()), ::closedir);
    if (!dir) return result;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (const dirent* entry = ::readdir(dir.get())) {
        if (cancel.isCancelled()) return result;
        // Hidden entries (and "." and "..") are not part of the folder's list.
        if (entry->d_name[0] == '.') continue;
        const std::optional<QString> name = decodedFileName(entry->d_name);
        if (!name || !isMediaFileName(*name)) continue;
        result.append(prefix + *name);
        if (result.size() % kListingProgressStep == 0)
            sink.post({ScanProgress::Stage::listing, int(result.size()), std::nullopt, 0});
    }
    sink.post({ScanProgress::Stage::listing, int(result.size()), std::nullopt, 0});
    return result;
}

}  // namespace glimra
