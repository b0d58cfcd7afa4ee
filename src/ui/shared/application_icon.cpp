/*
 * Supplies the icon as images, pixmaps and a window icon, preferring a PNG drawn beforehand and
 * falling back to rasterising the SVG. The image functions return null on failure and make no
 * pixmaps, so a worker thread can run them; pixmaps and icons are made from their results and
 * belong to the GUI thread. setApplicationWindowIconSoon splits its work along that line.
 */
#include "ui/shared/application_icon.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QThreadPool>

#include <cmath>
#include <utility>

#include "platform/background_work.h"
#include "platform/svg_document.h"
#include "platform/thread_priority.h"
#include "platform/worker_pools.h"

namespace glimra {

QByteArray applicationIconSvg() {
    QFile file(QStringLiteral(":/glimra/glimra-icon.svg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QImage readDrawnPicture(const QString& name) {
    // Read as the PNG it is: a reader left to find the format offers the file
    // to every image format plugin, which loads them all into the program.
    QFile file(QLatin1String(kDrawnPicturesFolder) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QString drawnApplicationIconName(int pixels) { return QStringLiteral("glimra-icon-%1.png").arg(pixels); }

// Asking for 48 looks for glimra-icon-48.png first; a size without a readable picture is drawn
// from the SVG.
QImage applicationIconPicture(int pixels) {
    if (pixels <= 0) return {};
    const QImage drawn = readDrawnPicture(drawnApplicationIconName(pixels));
    if (!drawn.isNull()) return drawn;
    return drawApplicationIcon(pixels);
}

QImage drawApplicationIcon(int pixels) {
    if (pixels <= 0) return {};
    const auto document = SvgDocument::fromData(applicationIconSvg());
    if (!document) return {};
    const auto size = document->intrinsicSize();
    if (!size || size->isEmpty()) return {};
    return document->rasterize(QSize(pixels, pixels), *size);
}

QPixmap applicationIconPixmap(int side, qreal devicePixelRatio) {
    // Drawn once per pixel size: the card asks on every question.
    static QHash<int, QPixmap> drawn;
    const int pixels = int(std::ceil(side * devicePixelRatio));
    if (const auto found = drawn.constFind(pixels); found != drawn.constEnd()) return *found;
    QPixmap pixmap = QPixmap::fromImage(applicationIconPicture(pixels));
    // A failure is not stored, so the next call tries again.
    if (pixmap.isNull()) return {};
    // Side 33 at 1.25 is 41.25, rounded up to 42 pixels; the ratio 42 / 33 then makes the pixmap
    // exactly 33 units wide.
    pixmap.setDevicePixelRatio(qreal(pixels) / side);
    drawn.insert(pixels, pixmap);
    return pixmap;
}

namespace {

// Sizes that cannot be drawn are left out, so the list can be shorter than kWindowIconSizes, or
// empty.
QList<QImage> windowIconPictures() {
    QList<QImage> pictures;
    for (const int side : kWindowIconSizes) {
        QImage picture = applicationIconPicture(side);
        if (!picture.isNull()) pictures.append(std::move(picture));
    }
    return pictures;
}

QIcon iconOf(const QList<QImage>& pictures) {
    QIcon icon;
    for (const QImage& picture : pictures) icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}

}  // namespace

QIcon applicationWindowIcon() { return iconOf(windowIconPictures()); }

void setApplicationWindowIconSoon() {
    static bool asked = false;
    // The flag is set before the work starts, so a drawing that fails is not tried again.
    if (std::exchange(asked, true)) return;
    static QThreadPool* pool = newWorkerPool(1);
    runInBackground(
        *pool, WorkPriority::utility, qApp,
        [] {
            lowerToUtilityPriority();
            // Images, not pixmaps, are handed over: QPixmap belongs to the GUI thread, so building
            // the icon is left to the second function.
            return windowIconPictures();
        },
        [](const QList<QImage>& pictures) {
            // Every window, the dialogs included, carries it, those already shown too.
            if (!pictures.isEmpty()) QApplication::setWindowIcon(iconOf(pictures));
        });
}

}  // namespace glimra
