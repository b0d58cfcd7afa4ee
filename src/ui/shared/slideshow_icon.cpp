#include "ui/shared/slideshow_icon.h"

#include <QFileInfo>

namespace glimra {

namespace {

const QString kName = QStringLiteral("slideshow-image-play.svg");

}  // namespace

std::optional<QUrl> slideshowIconURL(const QString& resourceFolder) {
    const QString path = resourceFolder + u'/' + kName;
    if (!path.startsWith(u':') || !QFileInfo(path).isFile()) return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(path.mid(1));
    return url;
}

}  // namespace glimra
