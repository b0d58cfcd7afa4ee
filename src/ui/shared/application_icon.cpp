#include "ui/shared/application_icon.h"

#include <QFile>

#include "platform/svg_document.h"

namespace glimra {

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

}  // namespace glimra
