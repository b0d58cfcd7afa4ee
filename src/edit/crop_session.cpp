#include "edit/crop_session.h"

namespace glimra {

CropSession::CropSession(QSizeF imageSize, QObject* parent) : QObject(parent), m_imageSize(imageSize) {}

}  // namespace glimra
