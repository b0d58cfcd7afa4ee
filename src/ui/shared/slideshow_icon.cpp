#include "ui/shared/slideshow_icon.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>

#include "platform/svg_document.h"

namespace glimra {

namespace {

const QString kName = QStringLiteral("slideshow-image-play.svg");
constexpr int kToolbarStrokeWidth = 14;
constexpr int kIconSide = 22;

}  // namespace

std::optional<QUrl> slideshowIconURL(const QString& resourceFolder) {
    const QString path = resourceFolder + u'/' + kName;
    if (!path.startsWith(u':') || !QFileInfo(path).isFile()) return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(path.mid(1));
    return url;
}

QString adjustSlideshowSVG(QString text, int width) {
    text.replace(QStringLiteral("stroke=\"white\""), QStringLiteral("stroke=\"black\""));
    text.replace(QStringLiteral("stroke:white"), QStringLiteral("stroke:black"));
    text.replace(QStringLiteral("stroke-width=\"2\""), QStringLiteral("stroke-width=\"%1\"").arg(width));
    return text;
}

std::optional<QIcon> slideshowToolbarIcon(const std::optional<QUrl>& url) {
    if (!url) return std::nullopt;
    QFile file(url->scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url->path() : url->toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    const auto document = SvgDocument::fromData(adjustSlideshowSVG(text, kToolbarStrokeWidth).toUtf8());
    if (!document) return std::nullopt;
    const std::optional<QSizeF> size = document->intrinsicSize();
    if (!size || size->isEmpty()) return std::nullopt;
    QIcon icon;
    for (const int scale : {1, 2}) {
        const QImage image = document->rasterize(QSize(kIconSide * scale, kIconSide * scale), *size);
        if (image.isNull()) return std::nullopt;
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace glimra
