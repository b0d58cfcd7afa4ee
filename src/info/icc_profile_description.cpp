/*
 * Finds the "desc" entry in an ICC profile's tag table and turns the data it points to into a
 * name. The outer function hands just that tag's bytes to one of two decoders, so the offsets a
 * decoder reads count from the start of the tag, not of the profile. Whatever does not fit its
 * bounds ends in an empty string, never in a partial name.
 */
#include "info/icc_profile_description.h"

namespace glimra {
namespace {

constexpr qsizetype kHeaderSize = 128;
constexpr qsizetype kTagEntrySize = 12;
// Real profiles have a few dozen tags.
constexpr quint32 kMaxTags = 1000;
// A description longer than this is no name.
constexpr qint64 kMaxDescriptionChars = 1024;

// There is no bounds check here, so the caller must know that at + bytes lies within b. At most 4
// bytes fit the result.
quint32 bigEndian(QByteArrayView b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | quint8(b[at + i]);
    return v;
}

bool fits(QByteArrayView b, qint64 at, qint64 size) { return at >= 0 && size >= 0 && at + size <= b.size(); }

// textDescriptionType: the ASCII part.
QString asciiDescription(QByteArrayView tag) {
    if (tag.size() < 12) return {};
    const qint64 count = bigEndian(tag, 8, 4);
    if (count > kMaxDescriptionChars || !fits(tag, 12, count)) return {};
    QByteArrayView text = tag.sliced(12, qsizetype(count));
    // A text without a closing NUL uses all count bytes.
    const qsizetype end = text.indexOf('\0');
    if (end >= 0) text = text.first(end);
    return QString::fromLatin1(text).trimmed();
}

// multiLocalizedUnicodeType: English when there is a record for it, else the first.
QString unicodeDescription(QByteArrayView tag) {
    if (tag.size() < 16) return {};
    const quint32 records = bigEndian(tag, 8, 4), recordSize = bigEndian(tag, 12, 4);
    // A record needs 12 bytes because its length is read at +4 and its offset at +8; longer
    // records are stepped over by their stated size.
    if (recordSize < 12 || records == 0 || !fits(tag, 16, qint64(records) * recordSize)) return {};
    qsizetype chosen = 16;
    for (quint32 r = 0; r < records; ++r) {
        const qsizetype at = 16 + qsizetype(r) * recordSize;
        if (tag.sliced(at, 2) == "en") {
            chosen = at;
            break;
        }
    }
    const qint64 length = bigEndian(tag, chosen + 4, 4), offset = bigEndian(tag, chosen + 8, 4);
    if (length > 2 * kMaxDescriptionChars || !fits(tag, offset, length)) return {};
    QString text;
    // An odd last byte is dropped: length 5 gives two characters.
    for (qint64 i = 0; i + 1 < length; i += 2) text.append(QChar(char16_t(bigEndian(tag, qsizetype(offset + i), 2))));
    return text.trimmed();
}

}  // namespace

QString iccProfileDescription(QByteArrayView profile) {
    if (profile.size() < kHeaderSize + 4) return {};
    const quint32 tags = bigEndian(profile, kHeaderSize, 4);
    if (tags > kMaxTags || !fits(profile, kHeaderSize + 4, qint64(tags) * kTagEntrySize)) return {};
    for (quint32 t = 0; t < tags; ++t) {
        const qsizetype entry = kHeaderSize + 4 + qsizetype(t) * kTagEntrySize;
        if (profile.sliced(entry, 4) != "desc") continue;
        const qint64 offset = bigEndian(profile, entry + 4, 4), size = bigEndian(profile, entry + 8, 4);
        if (!fits(profile, offset, size) || size < 8) return {};
        const QByteArrayView tag = profile.sliced(qsizetype(offset), qsizetype(size));
        // The table entry's name found the tag; this second "desc" is the type of its data.
        if (tag.startsWith("desc")) return asciiDescription(tag);
        if (tag.startsWith("mluc")) return unicodeDescription(tag);
        return {};
    }
    return {};
}

}  // namespace glimra
