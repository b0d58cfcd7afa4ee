#include "ui/shared/drag_item_provider.h"

#include "platform/content_type.h"
#include "platform/regular_file.h"

#include <memory>

namespace glimra {

namespace {

// Larger files travel by URL only: a drop target should not make us hold a
// whole video in memory.
constexpr qint64 kMaxOfferedBytes = qint64(512) * 1024 * 1024;

class FileDragData : public QMimeData {
public:
    FileDragData(const QUrl& url, std::shared_ptr<RegularFile> file, QString contentType)
        : m_file(std::move(file)), m_contentType(std::move(contentType)) {
        setUrls({url});
    }

    QStringList formats() const override {
        QStringList list = QMimeData::formats();
        if (m_file) list << m_contentType;
        return list;
    }

    bool hasFormat(const QString& mimeType) const override {
        return (m_file && mimeType == m_contentType) || QMimeData::hasFormat(mimeType);
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        // Read from the descriptor opened when the drag began: the file that was checked.
        if (m_file && mimeType == m_contentType) return m_file->readAll(kMaxOfferedBytes);
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    std::shared_ptr<RegularFile> m_file;
    QString m_contentType;
};

}  // namespace

QMimeData* dragItemProvider(const std::optional<QUrl>& fileUrl) {
    if (!fileUrl || !fileUrl->isLocalFile()) return new QMimeData;
    const QString path = fileUrl->toLocalFile();
    auto file = std::make_shared<RegularFile>(path);
    QString contentType;
    if (file->isOpen() && file->size() <= kMaxOfferedBytes)
        contentType = mimeTypeName(sniffContentType(*file, lowercasedExtensionOf(path)));
    if (contentType.isEmpty()) file.reset();
    return new FileDragData(*fileUrl, std::move(file), contentType);
}

}  // namespace glimra
