/*
 * Announces a photo's formats and answers requests for them. The constructor stores the address
 * and the offer flag, which formats, hasFormat and retrieveData all test, so they must stay in
 * step. A PNG request runs pngData, which reads the file anew, as no encoded bytes are kept here.
 */
#include "model/photo_mime_data.h"

#include <QBuffer>
#include <QImageWriter>
#include <QUrl>

#include <cmath>

#include "edit/photo_editor.h"
#include "media/image_decoding.h"

namespace glimra {

bool isCopyableSize(const QString& path) {
    const std::optional<QSizeF> size = PhotoEditor::pixelSize(path);
    return size && PhotoEditor::isWithinLimit(size->width(), size->height());
}

PhotoMimeData::PhotoMimeData(const QString& path, bool offerImage) : m_path(path), m_offerImage(offerImage) {
    setUrls({QUrl::fromLocalFile(path)});
}

QStringList PhotoMimeData::formats() const {
    QStringList types = QMimeData::formats();
    if (m_offerImage) types.append(kPngType);
    return types;
}

bool PhotoMimeData::hasFormat(const QString& mimeType) const {
    return (m_offerImage && mimeType == kPngType) || QMimeData::hasFormat(mimeType);
}

QByteArray PhotoMimeData::pngData(const QString& path) {
    // The size is tested again: the file may have changed since the copy.
    const std::optional<QSizeF> size = PhotoEditor::pixelSize(path);
    if (!size || !PhotoEditor::isWithinLimit(size->width(), size->height())) return {};
    // Rounded up so that a fractional size loses no pixel: 100.2 by 80 gives a bound of 101.
    const int longSide = int(std::ceil(std::max(size->width(), size->height())));
    const DecodedImage decoded = decodeImage(path, longSide);
    if (decoded.bitmap.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A failed write returns a fresh empty array, so bytes already in the buffer are not handed
    // on.
    if (!writer.write(decoded.bitmap)) return {};
    return bytes;
}

// The PNG branch ignores the requested type and returns a QByteArray; empty bytes become an
// invalid QVariant.
QVariant PhotoMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (m_offerImage && mimeType == kPngType) {
        const QByteArray bytes = pngData(m_path);
        if (bytes.isEmpty()) return {};
        return bytes;
    }
    return QMimeData::retrieveData(mimeType, type);
}

}  // namespace glimra
