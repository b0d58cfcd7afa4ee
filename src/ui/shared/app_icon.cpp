/*
 * Draws the SVG resource into a square pixmap and keeps the result by pixel count, with one parsed
 * document shared between sizes.
 */
#include "ui/shared/app_icon.h"

#include <QFile>
#include <QHash>

#include <cmath>

#include "platform/svg_document.h"

namespace glimra {

namespace {

const QString kResource = QStringLiteral(":/glimra/glimra-icon.svg");

std::shared_ptr<SvgDocument> iconDocument() {
    // Loaded on first use; a failed load is kept as null and not tried again.
    static std::shared_ptr<SvgDocument> document = [] {
        QFile file(kResource);
        if (!file.open(QIODevice::ReadOnly)) return std::shared_ptr<SvgDocument>();
        return SvgDocument::fromData(file.readAll());
    }();
    return document;
}

}  // namespace

QPixmap applicationIconPixmap(int side, qreal devicePixelRatio) {
    // Drawn once per pixel size: the card asks on every question.
    static QHash<int, QPixmap> drawn;
    const int pixels = int(std::ceil(side * devicePixelRatio));
    if (const auto found = drawn.constFind(pixels); found != drawn.constEnd()) return *found;
    const std::shared_ptr<SvgDocument> document = iconDocument();
    if (!document) return {};
    const std::optional<QSizeF> size = document->intrinsicSize();
    if (!size) return {};
    QPixmap pixmap = QPixmap::fromImage(document->rasterize(QSize(pixels, pixels), *size));
    if (pixmap.isNull()) return {};
    // Rounding up changes the ratio: side 50 at 1.25 gives 63 pixels, and 63 / 50 = 1.26 keeps the
    // pixmap exactly 50 wide.
    pixmap.setDevicePixelRatio(qreal(pixels) / side);
    drawn.insert(pixels, pixmap);
    return pixmap;
}

}  // namespace glimra
