#include "ui/viewer/dropped_file.h"

#include <QMimeData>
#include <QUrl>

namespace glimra {

std::optional<QString> droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    // Whether the file still exists is the open's question: a stat here could
    // hang the pointer on a dead network mount.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    }
    return std::nullopt;
}

}  // namespace glimra
