/*
 * Makes the toolbar icon by one of two routes: reading the SVG, recolouring its text and
 * rasterizing it, or loading pictures already drawn. Both yield one QImage per entry of kScales,
 * in that order, or an empty list, so a caller never gets a partial set. Turning the images into a
 * QIcon is a separate step because QPixmap belongs to the main thread.
 */
#include "ui/shared/slideshow_icon.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>

#include "platform/svg_document.h"
#include "ui/shared/application_icon.h"

namespace glimra {

namespace {

const QString kName = QStringLiteral("slideshow-image-play.svg");
// In the drawing's own units: 14 of 200 comes to about 1.5 units on a 22-unit icon, where the
// original 2 would be about 0.2.
constexpr int kToolbarStrokeWidth = 14;
constexpr int kIconSide = 22;
constexpr int kScales[] = {1, 2};

}  // namespace

std::optional<QUrl> slideshowIconURL(const QString& resourceFolder) {
    const QString path = resourceFolder + u'/' + kName;
    // Only resource paths pass; a folder on disk gives none even if the file is there, since the
    // result is a qrc URL.
    if (!path.startsWith(u':') || !QFileInfo(path).isFile()) return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(path.mid(1));
    return url;
}

QString adjustSlideshowSVG(QString text, int width) {
    text.replace(QStringLiteral("stroke=\"white\""), QStringLiteral("stroke=\"black\""));
    text.replace(QStringLiteral("stroke:white"), QStringLiteral("stroke:black"));
    // The closing quote is part of the match, so a width of "20" or "2.5" is left alone.
    text.replace(QStringLiteral("stroke-width=\"2\""), QStringLiteral("stroke-width=\"%1\"").arg(width));
    return text;
}

QList<QImage> slideshowToolbarPictures(const std::optional<QUrl>& url) {
    if (!url) return {};
    // QFile does not open qrc URLs, so the scheme is turned back into the ":/" form.
    QFile file(url->scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url->path() : url->toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    const auto document = SvgDocument::fromData(adjustSlideshowSVG(text, kToolbarStrokeWidth).toUtf8());
    if (!document) return {};
    const std::optional<QSizeF> size = document->intrinsicSize();
    if (!size || size->isEmpty()) return {};
    QList<QImage> pictures;
    for (const int scale : kScales) {
        QImage image = document->rasterize(QSize(kIconSide * scale, kIconSide * scale), *size);
        if (image.isNull()) return {};
        // Makes the 44-pixel image count as 22 units, like the 22-pixel one.
        image.setDevicePixelRatio(scale);
        pictures.append(image);
    }
    return pictures;
}

QString drawnSlideshowToolbarName(int scale) { return QStringLiteral("slideshow-toolbar-%1x.png").arg(scale); }

QList<QImage> drawnSlideshowToolbarPictures() {
    QList<QImage> pictures;
    for (const int scale : kScales) {
        QImage image = readDrawnPicture(drawnSlideshowToolbarName(scale));
        if (image.isNull()) return {};
        image.setDevicePixelRatio(scale);
        pictures.append(image);
    }
    return pictures;
}

QIcon slideshowToolbarIconOf(const QList<QImage>& pictures) {
    QIcon icon;
    for (const QImage& image : pictures) {
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(image.devicePixelRatio());
        icon.addPixmap(pixmap);
    }
    return icon;
}

std::optional<QIcon> slideshowToolbarIcon(const std::optional<QUrl>& url) {
    const QList<QImage> pictures = slideshowToolbarPictures(url);
    if (pictures.isEmpty()) return std::nullopt;
    return slideshowToolbarIconOf(pictures);
}

}  // namespace glimra
