#pragma once
// The checksum of a PNG chunk (CRC-32 of its type and data), for fixtures that
// write PNG chunks by hand.

#include <QByteArray>

namespace glimra::test {

inline quint32 pngCrc(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace glimra::test
