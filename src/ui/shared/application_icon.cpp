#include "ui/shared/application_icon.h"

#include <QFile>
#include <QHash>

#include <cmath>

#include "platform/svg_document.h"

namespace glimra {

namespace {

// Window icon sizes: title bars, task switchers and docks pick among them.
constexpr int kWindowIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace

QByteArray applicationIconSvg() {
    QFile file(QStringLiteral(":/glimra/glimra-icon.svg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QImage applicationIconPicture(int pixels) {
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
    if (pixmap.isNull()) return {};
    pixmap.setDevicePixelRatio(qreal(pixels) / side);
    drawn.insert(pixels, pixmap);
    return pixmap;
}

QIcon applicationWindowIcon() {
    QIcon icon;
    for (const int side : kWindowIconSizes) {
        const QImage picture = applicationIconPicture(side);
        if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

}  // namespace glimra
