#pragma once
// What Copy puts on the clipboard for a photo: the file's address at once
// (text/uri-list) and, when the photo is within the editing size limit, a PNG
// of it made only when a program asks for it. A failed request gives nothing.

#include <QMimeData>
#include <QString>

namespace glimra {

class PhotoMimeData : public QMimeData {
    Q_OBJECT
public:
    static inline const QString kPngType = QStringLiteral("image/png");

    // offerImage: the picture is offered too (a photo within the size limit).
    PhotoMimeData(const QString& path, bool offerImage);

    const QString& path() const { return m_path; }
    bool offersImage() const { return m_offerImage; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    // The photo at full size as PNG; empty when it is over the limit or cannot
    // be read.
    static QByteArray pngData(const QString& path);

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString m_path;
    bool m_offerImage;
};

// The photo's size passes the editing limit (each side 1 to 1,000,000 pixels,
// 100,000,000 in all); false when it cannot be read.
bool isCopyableSize(const QString& path);

}  // namespace glimra
