#pragma once
// The state of a crop in progress, owned by the window's model while the crop
// runs. The model only creates it and tests whether one is set.

#include <QObject>
#include <QSizeF>

namespace glimra {

class CropSession : public QObject {
    Q_OBJECT
public:
    // imageSize: the photo's size in pixels as shown.
    explicit CropSession(QSizeF imageSize, QObject* parent = nullptr);

    QSizeF imageSize() const { return m_imageSize; }

private:
    QSizeF m_imageSize;
};

}  // namespace glimra
