#pragma once
// The per-window holder of the shown photo's metadata. The model makes one with
// the function that reads a photo's metadata off the main thread.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "info/photo_info.h"

namespace glimra {

class PhotoInfoStore : public QObject {
    Q_OBJECT
public:
    // Reads a photo's metadata; called off the main thread. None when the file
    // cannot be read.
    using ReadFunction = std::function<std::optional<PhotoInfo>(const QString& url)>;

    explicit PhotoInfoStore(ReadFunction read = {}, QObject* parent = nullptr);

    const std::optional<PhotoInfo>& info() const { return m_info; }
    const std::optional<QString>& photo() const { return m_photo; }
    bool unreadable() const { return m_unreadable; }

signals:
    void infoChanged();

private:
    ReadFunction m_read;
    std::optional<PhotoInfo> m_info;
    std::optional<QString> m_photo;
    bool m_unreadable = false;
};

}  // namespace glimra
