#pragma once
// The one reader of TIFF directories that every TIFF and Exif parser goes
// through (the orientation and DNG checks, the Exif block rebuild, the clean
// copy's TIFF rewrite, the Exif thumbnail strip). It says where each entry and
// value lies and leaves what a tag means to its caller. Every count, offset and
// size is checked against the data before anything is read, a directory gives
// at most kMaxTiffEntries entries, and a walk into linked directories stops at
// a loop or past kMaxTiffDirectoryDepth levels.

#include "platform/byte_source.h"

#include <QList>

#include <optional>

namespace glimra {

inline constexpr qint64 kTiffHeaderBytes = 8;
inline constexpr qint64 kTiffEntryBytes = 12;
inline constexpr quint16 kTiffMagic = 42;
// Real directories hold a few dozen entries; this bounds a hostile count.
inline constexpr quint32 kMaxTiffEntries = 4096;
// Exif, GPS and interoperability directories nest three deep; maker notes and
// sub-images a little more.
inline constexpr int kMaxTiffDirectoryDepth = 8;

inline constexpr quint16 kTiffTypeShort = 3;
inline constexpr quint16 kTiffTypeLong = 4;
inline constexpr quint16 kTiffTypeRational = 5;
inline constexpr quint16 kTiffTypeSignedRational = 10;
inline constexpr quint16 kTiffTypeDirectory = 13;

// Bytes of one value of a TIFF type (1 to 13); 0 for any other type.
qint64 tiffTypeSize(quint32 type);

struct TiffEntry {
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    quint32 field = 0;    // the last four bytes as a number: the value's offset when it does not fit
    qint64 position = 0;  // of the entry in the source

    // 0 for a type of unknown size.
    qint64 valueSize() const { return qint64(count) * tiffTypeSize(type); }
    bool valueInline() const { return valueSize() <= 4; }
};

struct TiffDirectory {
    qint64 start = 0;       // of the directory in the source
    quint32 declared = 0;   // the stored entry count
    QList<TiffEntry> entries;  // whole entries inside the data, in stored order, at most kMaxTiffEntries
    std::optional<quint32> next;  // the link to the following directory, when it lies inside the data

    qint64 nextPosition() const { return start + 2 + qint64(declared) * kTiffEntryBytes; }
    // Every declared entry and the link lie inside the data.
    bool whole() const { return qint64(entries.size()) == qint64(declared) && next.has_value(); }
    const TiffEntry* find(quint16 tag) const;
};

// A TIFF structure whose offsets count from `base` of a source: a file, an
// Exif block, a window of either.
class TiffStructure {
public:
    // The structure whose header lies at `base`: none when fewer than eight bytes
    // are there or they do not start with a byte order mark.
    static std::optional<TiffStructure> open(const ByteSource& source, qint64 base);
    // One whose byte order is known from elsewhere (a directory kept apart from its header).
    TiffStructure(const ByteSource& source, qint64 base, bool bigEndian)
        : m_source(&source), m_base(base), m_bigEndian(bigEndian) {}

    const ByteSource& source() const { return *m_source; }
    qint64 base() const { return m_base; }
    bool bigEndian() const { return m_bigEndian; }
    // From the header, when opened from one.
    quint16 magic() const { return m_magic; }
    quint32 firstDirectory() const { return m_firstDirectory; }

    // The directory at `offset` from base; none when its count lies outside the
    // data. A count larger than the data holds gives the entries that are there.
    std::optional<TiffDirectory> directory(qint64 offset) const;

    // Where the entry's value lies in the source: in the entry itself, or at the
    // offset it holds.
    qint64 valuePosition(const TiffEntry& entry) const;
    // The value's bytes as stored; none for a type of unknown size or a value
    // outside the data.
    std::optional<QByteArray> value(const TiffEntry& entry) const;
    // The unsigned number of `width` bytes (at most 4) at `position` of the
    // source; none outside the data.
    std::optional<quint32> number(qint64 position, int width) const;
    // The same, read from bytes in the structure's byte order that the caller has checked.
    quint32 numberIn(QByteArrayView bytes, qsizetype at, int width) const;

private:
    const ByteSource* m_source;
    qint64 m_base = 0;
    bool m_bigEndian = false;
    quint16 m_magic = 0;
    quint32 m_firstDirectory = 0;
};

// The numbers of a SHORT or LONG value as stored in `bytes`; none for another
// type or when the bytes are fewer than the count says.
std::optional<QList<quint32>> tiffNumbers(QByteArrayView bytes, quint16 type, quint32 count, bool bigEndian);

// The directories a walk has entered and not yet left: a pointer back to one of
// them is a loop, and a walk deeper than its bound stops.
class TiffDirectoryPath {
public:
    explicit TiffDirectoryPath(int maxDepth = kMaxTiffDirectoryDepth) : m_maxDepth(maxDepth) {}
    // False when the directory is already on the path or the path is full.
    bool enter(qint64 position);
    void leave() { m_path.removeLast(); }
    int depth() const { return int(m_path.size()); }

private:
    int m_maxDepth;
    QList<qint64> m_path;
};

}  // namespace glimra
