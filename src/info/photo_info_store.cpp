#include "info/photo_info_store.h"

namespace glimra {

PhotoInfoStore::PhotoInfoStore(ReadFunction read, QObject* parent) : QObject(parent), m_read(std::move(read)) {}

}  // namespace glimra
