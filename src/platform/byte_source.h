#pragma once
// Random access to the bytes of a file or of a buffer, for the readers of
// container formats (Exif, ISO media, PNG chunks). Every read is clamped to the
// end first, so a hostile length in a file never turns into a huge allocation.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace glimra {

class RegularFile;

// The unsigned big-endian number of `size` bytes (at most 8) at `at`; the
// caller has checked that they lie in `bytes`.
inline quint64 bigEndianAt(QByteArrayView bytes, qsizetype at, int size) {
    quint64 value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | quint8(bytes[at + i]);
    return value;
}

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual qint64 size() const = 0;
    // Up to `length` bytes at `offset`; fewer at the end, none outside.
    QByteArray read(qint64 offset, qint64 length) const;
    // Exactly `length` bytes at `offset`, or none.
    std::optional<QByteArray> readExactly(qint64 offset, qint64 length) const;

protected:
    // Called with 0 <= offset, 0 < length and offset + length <= size().
    virtual QByteArray readClamped(qint64 offset, qint64 length) const = 0;
};

class FileByteSource final : public ByteSource {
public:
    // The file must outlive the source.
    explicit FileByteSource(const RegularFile& file) : m_file(file) {}
    qint64 size() const override;

protected:
    QByteArray readClamped(qint64 offset, qint64 length) const override;

private:
    const RegularFile& m_file;
};

class MemoryByteSource final : public ByteSource {
public:
    // The bytes must outlive the source.
    explicit MemoryByteSource(QByteArrayView bytes) : m_bytes(bytes) {}
    qint64 size() const override { return m_bytes.size(); }
    QByteArrayView bytes() const { return m_bytes; }

protected:
    QByteArray readClamped(qint64 offset, qint64 length) const override;

private:
    QByteArrayView m_bytes;
};

// A window [offset, offset + length) of another source, read as a source of
// its own (an embedded JPEG, a box's payload).
class ByteSourceSlice final : public ByteSource {
public:
    ByteSourceSlice(const ByteSource& source, qint64 offset, qint64 length);
    qint64 size() const override { return m_length; }

protected:
    QByteArray readClamped(qint64 offset, qint64 length) const override;

private:
    const ByteSource& m_source;
    qint64 m_offset;
    qint64 m_length;
};

}  // namespace glimra
