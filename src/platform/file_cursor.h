#pragma once
// Sequential reads over a file in large chunks, for walks over formats that
// come in small pieces (GIF sub-blocks, bitmap run-length codes): reading each
// piece alone would cost a system call.

#include "platform/regular_file.h"

#include <QByteArray>

namespace glimra {

class FileCursor {
public:
    explicit FileCursor(const RegularFile& file, qint64 at = 0) : m_file(file), m_pos(at) {}
    qint64 pos() const { return m_pos; }
    bool atEnd() { return !ensure(1); }
    // The next n bytes, or fewer at the end of the file.
    QByteArray take(qint64 n) {
        ensure(n);
        const qint64 start = m_pos - m_bufferStart;
        const qint64 count = qMax<qint64>(0, qMin<qint64>(n, m_buffer.size() - start));
        m_pos += n;
        return m_buffer.mid(qsizetype(start), qsizetype(count));
    }
    // The next byte, -1 at the end of the file.
    int byte() {
        if (!ensure(1)) {
            ++m_pos;
            return -1;
        }
        return quint8(m_buffer[qsizetype(m_pos++ - m_bufferStart)]);
    }
    void skip(qint64 n) { m_pos += n; }

private:
    static constexpr qint64 kReadChunk = 64 * 1024;

    bool ensure(qint64 n) {
        if (m_pos >= m_bufferStart && m_pos + n <= m_bufferStart + m_buffer.size()) return true;
        m_bufferStart = m_pos;
        m_buffer = m_file.read(m_pos, qMax(n, kReadChunk));
        return m_buffer.size() >= n;
    }
    const RegularFile& m_file;
    qint64 m_pos;
    qint64 m_bufferStart = 0;
    QByteArray m_buffer;
};

}  // namespace glimra
