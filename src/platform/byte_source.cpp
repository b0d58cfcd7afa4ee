/*
 * Checks ranges once in the base class, so each kind of source implements only readClamped and can
 * rely on a valid, non-empty range.
 */
#include "platform/byte_source.h"

#include "platform/regular_file.h"

#include <algorithm>

namespace glimra {

QByteArray ByteSource::read(qint64 offset, qint64 length) const {
    const qint64 total = size();
    if (offset < 0 || length <= 0 || offset >= total) return {};
    return readClamped(offset, std::min(length, total - offset));
}

std::optional<QByteArray> ByteSource::readExactly(qint64 offset, qint64 length) const {
    if (length == 0 && offset >= 0 && offset <= size()) return QByteArray();
    // Compared by subtraction because offset + length could overflow. An offset past the end makes
    // the right side negative and fails as well.
    if (offset < 0 || length < 0 || length > size() - offset) return std::nullopt;
    QByteArray bytes = readClamped(offset, length);
    if (bytes.size() != length) return std::nullopt;  // the file shrank meanwhile
    return bytes;
}

qint64 FileByteSource::size() const { return m_file.size(); }

QByteArray FileByteSource::readClamped(qint64 offset, qint64 length) const { return m_file.read(offset, length); }

QByteArray MemoryByteSource::readClamped(qint64 offset, qint64 length) const {
    return m_bytes.sliced(qsizetype(offset), qsizetype(length)).toByteArray();
}

// m_length is computed from m_offset, so the members must stay declared in that order. Offset 90
// and length 50 over 100 bytes leave a window of 10.
ByteSourceSlice::ByteSourceSlice(const ByteSource& source, qint64 offset, qint64 length)
    : m_source(source),
      m_offset(std::clamp<qint64>(offset, 0, source.size())),
      m_length(std::clamp<qint64>(length, 0, source.size() - m_offset)) {}

QByteArray ByteSourceSlice::readClamped(qint64 offset, qint64 length) const {
    return m_source.read(m_offset + offset, length);
}

}  // namespace glimra
