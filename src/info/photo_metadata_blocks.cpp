/*
 * Gathers Exif, XMP, IPTC, the colour profile and pixel facts from a photo by walking its
 * container. readPhotoMetadataBlocks picks a walk by content type, and the BlockReader fills a
 * result it holds by reference, so what was found before a walk stops is kept. Exif bytes from the
 * different wrappings end in rebuildExifBlock, and Photoshop resources go through
 * walkImageResources wherever they are embedded. Where a raw file embeds a JPEG that carries the
 * metadata, a second BlockReader walks a slice of the same source into a result of its own, from
 * which only chosen blocks are copied.
 */
#include "info/photo_metadata_blocks.h"

#include "platform/iso_media.h"
#include "platform/jpeg_segments.h"
#include "platform/metadata_items.h"

#include <QMap>

#include <zlib.h>

#include <algorithm>

namespace glimra {
namespace {

// Walks stop after this many segments or chunks. PNG files may split their
// pixels into many chunks and keep text after them, hence the large number.
constexpr int kMaxPngChunks = 200000;
constexpr int kMaxRiffChunks = 10000;
constexpr int kMaxImageResources = 10000;
// Compressed text is inflated up to this size at most.
constexpr qint64 kMaxInflatedBytes = 8 * 1024 * 1024;
// A text chunk is read only up to this size, compressed or not.
constexpr qint64 kMaxTextChunkBytes = 8 * 1024 * 1024;
// An Exif item of ISO media is at most this large (JPEG's segment bound, with room).
constexpr qint64 kMaxExifItemBytes = 1024 * 1024;
// A stated side beyond this is taken as this (it is only shown).
constexpr quint32 kMaxStatedSide = 1'000'000;

constexpr QByteArrayView kPngSignature("\x89PNG\r\n\x1A\n", 8);

// psd() takes these four resources directly; the other containers use only the IPTC one, through
// iptcFromImageResources.
constexpr quint16 kIptcResource = 0x0404;
constexpr quint16 kIccResource = 0x040F;
constexpr quint16 kExifResource = 0x0422;
constexpr quint16 kXmpResource = 0x0424;
constexpr quint16 kPanasonicJpegTag = 0x002E;
// Fuji RAF: where the header says the embedded JPEG lies.
constexpr qint64 kRafJpegPointer = 84;

const QByteArray kCanonMetadataUuid = QByteArray::fromHex("85c0b687820f11e08111f4ce462b6a48");
const QByteArray kXmpUuid = QByteArray::fromHex("be7acfcb97a942e89c71999491e3afac");

// Folds the bytes in from the most significant one: 01 02 read as two bytes gives 258. The caller
// must have checked that the range lies within b, and four bytes are the most the result holds.
quint32 bigEndian(QByteArrayView b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | quint8(b[at + i]);
    return v;
}

// RIFF states sizes with the least significant byte first. The quint8 casts keep a signed char of
// 0x80 or more from spreading its sign over the higher bits.
quint32 littleEndian32(QByteArrayView b, qsizetype at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

// Inflates a zlib stream in pieces of 16 KB and gives a result only when the stream reached its
// proper end within maxBytes. Damaged, cut short or oversized input gives none, never a partial
// text.
std::optional<QByteArray> inflateBounded(QByteArrayView compressed, qint64 maxBytes) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    QByteArray out;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        // Checked after each piece, so the output passes the limit by one buffer at most. The
        // status is overwritten because this piece may have ended the stream, and Z_STREAM_END
        // would let the oversized result through below.
        if (out.size() > maxBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        // A full buffer may mean that zlib still holds output, so running out of input counts as
        // the end only when there was room left. The status stays Z_OK here, which the check after
        // the loop turns into none.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // input ended early
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

// Takes TIFF bytes with or without the JPEG Exif signature in front, as the wrappings differ in
// this. The signature must go first because offsets inside a TIFF count from its own first byte.
std::optional<ExifBlock> exifFromTiffBytes(QByteArrayView tiff) {
    if (tiff.startsWith(kJpegExifSignature)) tiff = tiff.sliced(kJpegExifSignature.size());
    const MemoryByteSource source(tiff);
    return rebuildExifBlock(source);
}

// Any other count gives an empty model, and segment() then still accepts a later frame header.
QString colourModelOfComponents(int components) {
    switch (components) {
    case 1: return QStringLiteral("Gray");
    case 3: return QStringLiteral("RGB");
    case 4: return QStringLiteral("CMYK");
    default: return {};
    }
}

// The start-of-frame markers run from C0 to CF, but C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic coding conditions) lie in that range without being frame headers.
bool isStartOfFrame(quint8 marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Holds references only, so the source and the blocks must outlive it. The public walks expect
// freshly made blocks: where a field is tested before it is set, the first usable block wins, and
// where it is not, the last one does.
class BlockReader {
public:
    BlockReader(const ByteSource& source, PhotoMetadataBlocks& blocks) : m_source(source), m_blocks(blocks) {}

    void jpeg() {
        QMap<int, QByteArray> iccChunks;
        JpegWalk walk(m_source);
        while (const auto piece = walk.next()) {
            // The walk ends where the compressed picture begins, so segments behind the first scan
            // are not looked at.
            if (piece->is(JpegPiece::Kind::segment, kJpegStartOfScan) || piece->marker == kJpegEndOfImage) break;
            if (piece->kind != JpegPiece::Kind::segment) continue;
            const quint8 marker = piece->marker;
            // Payloads are fetched only for the markers that segment() handles.
            if (marker == kJpegApp1 || marker == kJpegApp2 || marker == kJpegApp13 || isStartOfFrame(marker))
                segment(marker, walk.payloadOf(*piece), iccChunks);
        }
        // The profile's chunks in their sequence order, when all are there.
        if (!iccChunks.isEmpty() && iccChunks.firstKey() == 1 && iccChunks.lastKey() == iccChunks.size()) {
            // The map iterates in ascending key order, and its keys are distinct, so a first key
            // of 1 and a last key equal to the count leave no gap. Keys 1, 2, 3 pass; keys 1, 3
            // fail, as 3 is not the count of 2.
            QByteArray icc;
            for (const QByteArray& chunk : iccChunks) icc += chunk;
            if (icc.size() <= kMaxIccProfileBytes) m_blocks.format.iccProfile = icc;
        }
    }

    void png() {
        if (m_source.read(0, kPngSignature.size()) != kPngSignature) return;
        qint64 at = kPngSignature.size();
        for (int i = 0; i < kMaxPngChunks; ++i) {
            const QByteArray head = m_source.read(at, 8);
            if (head.size() < 8) break;
            const qint64 length = bigEndian(head, 0, 4);
            const QByteArray type = head.mid(4, 4);
            if (type == "IEND") break;
            if (type == "IHDR" || type == "iCCP" || type == "sRGB" || type == "eXIf" || type == "tEXt" ||
                type == "zTXt" || type == "iTXt") {
                // A chunk over the limit, or one that cannot be read whole, is passed over and the
                // walk goes on behind it.
                if (length <= kMaxTextChunkBytes) {
                    if (const auto data = m_source.readExactly(at + 8, length)) pngChunk(type, *data);
                }
            }
            // The stated length leaves out the length field, the type and the check sum, four
            // bytes each. A 13-byte IHDR at 8 puts the next chunk at 33. The step is at least 12,
            // so even empty chunks move the walk forward.
            at += 12 + length;
        }
    }

    void webp() {
        const QByteArray head = m_source.read(0, 12);
        if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WEBP") return;
        // WebP pictures are decoded to 8-bit RGB, so these facts need no chunk to be read.
        m_blocks.format.colorModel = QStringLiteral("RGB");
        m_blocks.format.depth = 8;
        qint64 at = 12;
        for (int i = 0; i < kMaxRiffChunks; ++i) {
            const QByteArray chunk = m_source.read(at, 8);
            if (chunk.size() < 8) break;
            const qint64 length = littleEndian32(chunk, 4);
            const QByteArray type = chunk.left(4);
            if (type == "EXIF" || type == "XMP " || type == "ICCP") {
                // The size is compared with the limit of its kind before anything is read; a
                // larger chunk is skipped.
                const qint64 cap = type == "EXIF" ? kMaxExifItemBytes : type == "XMP " ? kMaxXmpPacketBytes : kMaxIccProfileBytes;
                if (length <= cap) {
                    if (const auto data = m_source.readExactly(at + 8, length)) {
                        if (type == "EXIF" && !m_blocks.exif) m_blocks.exif = exifFromTiffBytes(*data);
                        if (type == "XMP " && m_blocks.xmp.isEmpty()) m_blocks.xmp = *data;
                        if (type == "ICCP") m_blocks.format.iccProfile = *data;
                    }
                }
            }
            // RIFF pads an odd payload with one byte that its length does not count: a 5-byte
            // chunk at 12 is followed by one at 12 + 8 + 5 + 1 = 26.
            at += 8 + length + (length & 1);
        }
    }

    void tiff(ContentType type) {
        const auto first = tiffFirstDirectory(m_source, 0);
        if (!first) return;
        if (type == ContentType::rw2) {
            // Panasonic keeps the camera's Exif in the JPEG preview it embeds.
            if (const auto preview = tiffEntryData(*first, kPanasonicJpegTag)) {
                // The slice lets the inner walk treat the preview as a file of its own, with
                // positions from 0. The inner format facts are not copied, as they describe the
                // preview. A preview without Exif falls through to the file's own directory.
                const ByteSourceSlice jpegBytes(m_source, preview->position, preview->size);
                PhotoMetadataBlocks inner;
                BlockReader(jpegBytes, inner).jpeg();
                if (inner.exif) {
                    m_blocks.exif = inner.exif;
                    m_blocks.xmp = inner.xmp;
                    return;
                }
            }
        }
        m_blocks.exif = rebuildExifBlock(ExifDirectoryPlaces{*first, std::nullopt, std::nullopt});
        // XMP, IPTC and the profile are taken out of the rebuilt block below, so without it there
        // is nothing more to find.
        if (!m_blocks.exif) return;
        m_blocks.xmp = m_blocks.exif->xmp;
        m_blocks.iptc = m_blocks.exif->iptc;
        // IPTC stored directly in the directory comes first; the copy inside the Photoshop
        // resources is only the fallback.
        if (m_blocks.iptc.isEmpty()) m_blocks.iptc = iptcFromImageResources(m_blocks.exif->photoshop);
        // Only plain TIFF gets its profile from here; for the raw formats the format facts stay
        // unset.
        if (type == ContentType::tiff && m_blocks.exif->iccProfile.size() <= kMaxIccProfileBytes)
            m_blocks.format.iccProfile = m_blocks.exif->iccProfile;
    }

    void psd() {
        // The 26-byte header and the four-byte length of the colour mode data that follows it,
        // fetched together.
        const QByteArray header = m_source.read(0, 30);
        if (header.size() < 30 || !header.startsWith("8BPS")) return;
        m_blocks.format.depth = int(bigEndian(header, 22, 2));
        switch (bigEndian(header, 24, 2)) {
        // Bitmap and duotone count as Gray, and an indexed picture as RGB, since its palette holds
        // RGB colours. A mode not listed leaves the model empty.
        case 0: case 1: case 8: m_blocks.format.colorModel = QStringLiteral("Gray"); break;
        case 2: case 3: m_blocks.format.colorModel = QStringLiteral("RGB"); break;
        case 4: m_blocks.format.colorModel = QStringLiteral("CMYK"); break;
        case 9: m_blocks.format.colorModel = QStringLiteral("Lab"); break;
        default: break;
        }
        // The image resources follow the colour mode data. With a 768-byte palette that is 26 + 4
        // + 768 = 798. The length is widened to 64 bits before adding, so a huge value cannot
        // wrap.
        const qint64 resourcesAt = 26 + 4 + qint64(bigEndian(header, 26, 4));
        const QByteArray length = m_source.read(resourcesAt, 4);
        if (length.size() < 4) return;
        const qint64 size = bigEndian(length, 0, 4);
        // The section holds the text blocks and the profile together, hence the sum of both
        // limits, 12 MiB. Beyond it the resources are left out, but the depth and colour model
        // found above stay.
        if (size > kMaxTextChunkBytes + kMaxIccProfileBytes) return;
        const auto resources = m_source.readExactly(resourcesAt + 4, size);
        if (!resources) return;
        // The views point into resources, which ends with this method, so what is kept is copied.
        // The walk's result is not needed: resources visited before a malformed one still count.
        walkImageResources(*resources, [this](quint16 id, QByteArrayView data) {
            if (id == kExifResource && !m_blocks.exif) m_blocks.exif = exifFromTiffBytes(data);
            if (id == kXmpResource && data.size() <= kMaxXmpPacketBytes) m_blocks.xmp = data.toByteArray();
            if (id == kIptcResource) m_blocks.iptc = data.toByteArray();
            if (id == kIccResource && data.size() <= kMaxIccProfileBytes) m_blocks.format.iccProfile = data.toByteArray();
        });
    }

    void isoMedia() {
        const auto meta = readIsoMeta(m_source);
        if (!meta) return;
        m_blocks.hasThumbnailReference = meta->hasReference("thmb");
        for (const IsoItemInfo& item : meta->items) {
            if (item.type == "Exif" && !m_blocks.exif) {
                const auto data = readIsoItemData(m_source, *meta, item.id, kMaxExifItemBytes);
                const auto tiff = data ? tiffOfExifItem(*data) : std::nullopt;
                // An Exif item that cannot be read does not end the search; a later one may still
                // serve.
                if (!tiff) continue;
                m_blocks.exif = exifFromTiffBytes(*tiff);
            } else if (isXmpItem(item) && item.contentEncoding.isEmpty() && m_blocks.xmp.isEmpty()) {
                // Only items without a content encoding come here, because the bytes are kept as
                // they are stored. A failed read leaves the packet empty, so the next XMP item is
                // tried.
                m_blocks.xmp = readIsoItemData(m_source, *meta, item.id, kMaxXmpPacketBytes).value_or(QByteArray());
            }
        }
        if (meta->primaryItem) isoPixelFormat(*meta, *meta->primaryItem);
    }

    void canonRaw() {
        const IsoBoxList top = readIsoBoxes(m_source, 0, m_source.size());
        for (const IsoBox& box : top.boxes) {
            // The XMP packet lies in a uuid box at the top level, while the camera's metadata box
            // is looked for inside moov, so a file without moov can still give XMP.
            if (box.type == "uuid" && box.uuid == kXmpUuid && box.size - box.headerSize <= kMaxXmpPacketBytes)
                m_blocks.xmp = m_source.read(box.payload(), box.size - box.headerSize);
        }
        const auto moov = findIsoBox(top.boxes, "moov");
        if (!moov) return;
        for (const IsoBox& box : readIsoBoxes(m_source, moov->payload(), moov->end()).boxes) {
            if (box.type != "uuid" || box.uuid != kCanonMetadataUuid) continue;
            const QList<IsoBox> parts = readIsoBoxes(m_source, box.payload(), box.end()).boxes;
            // Each named part holds a TIFF structure of its own, so the directory is looked up
            // from the part's payload, not from the start of the file. A missing part gives none.
            auto place = [&](const char* name) -> std::optional<TiffDirectoryPlace> {
                const auto part = findIsoBox(parts, name);
                if (!part) return std::nullopt;
                return tiffFirstDirectory(m_source, part->payload());
            };
            const auto ifd0 = place("CMT1");
            // CMT1 is required as the first directory; CMT2 or CMT4 may be absent and then only
            // leave their place empty.
            if (ifd0) m_blocks.exif = rebuildExifBlock(ExifDirectoryPlaces{*ifd0, place("CMT2"), place("CMT4")});
        }
    }

    void fujiRaw() {
        // Two big-endian numbers stand here: the position of the embedded JPEG, then its length.
        const QByteArray pointer = m_source.read(kRafJpegPointer, 8);
        if (pointer.size() < 8) return;
        const ByteSourceSlice jpegBytes(m_source, bigEndian(pointer, 0, 4), bigEndian(pointer, 4, 4));
        PhotoMetadataBlocks inner;
        BlockReader(jpegBytes, inner).jpeg();
        // The format facts stay behind, as they describe the embedded JPEG and not the raw
        // picture.
        m_blocks.exif = inner.exif;
        m_blocks.xmp = inner.xmp;
        m_blocks.iptc = inner.iptc;
    }

private:
    void segment(quint8 marker, const QByteArray& data, QMap<int, QByteArray>& iccChunks) {
        const QByteArrayView payload(data);
        if (marker == kJpegApp1 && payload.startsWith(kJpegExifSignature)) {
            // APP1 carries both Exif and XMP, told apart by the signature. A block that cannot be
            // rebuilt leaves exif unset, so a later segment gets its chance.
            if (!m_blocks.exif) m_blocks.exif = exifFromTiffBytes(payload.sliced(kJpegExifSignature.size()));
        } else if (marker == kJpegApp1 && payload.startsWith(kJpegXmpSignature)) {
            if (m_blocks.xmp.isEmpty()) m_blocks.xmp = data.mid(kJpegXmpSignature.size());
        } else if (marker == kJpegApp2 && payload.startsWith(kJpegIccSignature) &&
                   payload.size() >= kJpegIccSignature.size() + 2) {
            // Two bytes follow the signature: this chunk's number and the count of chunks. The
            // count is skipped, as jpeg() judges completeness by the numbers alone. A repeated
            // number replaces the earlier chunk.
            const int sequence = quint8(data[kJpegIccSignature.size()]);
            iccChunks.insert(sequence, data.mid(kJpegIccSignature.size() + 2));
        } else if (marker == kJpegApp13 && payload.startsWith(kJpegPhotoshopSignature)) {
            // A segment whose resources hold no IPTC leaves the field empty, and the next one is
            // tried.
            if (m_blocks.iptc.isEmpty())
                m_blocks.iptc = iptcFromImageResources(payload.sliced(kJpegPhotoshopSignature.size()));
        } else if (isStartOfFrame(marker) && data.size() >= 6 && m_blocks.format.colorModel.isEmpty()) {
            // A frame header opens with the precision, then height and width in two bytes each,
            // then the component count at index 5; hence the six bytes asked for.
            m_blocks.format.depth = quint8(data[0]);
            m_blocks.format.colorModel = colourModelOfComponents(quint8(data[5]));
        }
    }

    void pngChunk(const QByteArray& type, const QByteArray& data) {
        if (type == "IHDR" && data.size() >= 13) {
            // Width and height fill the first eight bytes, so the bit depth is at 8 and the colour
            // type at 9.
            const int bitDepth = quint8(data[8]), colourType = quint8(data[9]);
            // Types 0 and 4 are grey without and with alpha; the others, palette pictures
            // included, count as RGB.
            m_blocks.format.colorModel = (colourType == 0 || colourType == 4) ? QStringLiteral("Gray") : QStringLiteral("RGB");
            m_blocks.format.depth = colourType == 3 ? 8 : bitDepth;  // palette entries hold 8-bit components
        } else if (type == "iCCP") {
            const qsizetype nameEnd = data.indexOf('\0');
            // One byte for the compression method follows the name's terminator, so the stream
            // starts two past it: with the name "icc" the terminator is at 3 and the stream at 5.
            if (nameEnd < 0 || nameEnd + 2 > data.size()) return;
            if (auto icc = inflateBounded(QByteArrayView(data).sliced(nameEnd + 2), kMaxIccProfileBytes))
                m_blocks.format.iccProfile = *icc;
        } else if (type == "sRGB") {
            m_blocks.format.profileName = QStringLiteral("sRGB IEC61966-2.1");
        } else if (type == "eXIf") {
            if (!m_blocks.exif) m_blocks.exif = exifFromTiffBytes(data);
        } else {
            pngText(type, data);
        }
    }

    // tEXt, zTXt and iTXt: XMP under its keyword, and the hexadecimal "raw
    // profiles" that some tools write for Exif, IPTC and XMP.
    void pngText(const QByteArray& type, const QByteArray& data) {
        const qsizetype keywordEnd = data.indexOf('\0');
        if (keywordEnd <= 0) return;
        const QByteArray keyword = data.left(keywordEnd);
        // Decided before any inflating, so ordinary comments cost nothing more than the chunk's
        // read.
        const bool wanted = keyword == "XML:com.adobe.xmp" || keyword.startsWith("Raw profile type ");
        if (!wanted) return;
        std::optional<QByteArray> text;
        if (type == "tEXt") {
            text = data.mid(keywordEnd + 1);
        } else if (type == "zTXt") {
            // As in iCCP, the compression method byte after the terminator is skipped.
            if (keywordEnd + 2 <= data.size()) text = inflateBounded(QByteArrayView(data).sliced(keywordEnd + 2), kMaxInflatedBytes);
        } else {  // iTXt: compression flag and method, language and translated keyword, then the text
            // For "XML:com.adobe.xmp" the terminator is at 17, the flag at 18, the method at 19
            // and the language starts at 20. With language and translated keyword both empty,
            // their terminators are at 20 and 21 and the text starts at 22.
            if (keywordEnd + 3 > data.size()) return;
            const bool compressed = data[keywordEnd + 1] != 0;
            const qsizetype languageEnd = data.indexOf('\0', keywordEnd + 3);
            // A missing language terminator must not start the second search, which would then run
            // from the beginning of the chunk; -1 rejects the chunk below.
            const qsizetype translatedEnd = languageEnd < 0 ? -1 : data.indexOf('\0', languageEnd + 1);
            if (translatedEnd < 0) return;
            const QByteArrayView body = QByteArrayView(data).sliced(translatedEnd + 1);
            text = compressed ? inflateBounded(body, kMaxInflatedBytes) : std::optional(body.toByteArray());
        }
        if (!text) return;
        if (keyword == "XML:com.adobe.xmp") {
            if (m_blocks.xmp.isEmpty()) m_blocks.xmp = *text;
            return;
        }
        const QByteArray profile = keyword.mid(int(qstrlen("Raw profile type "))).toLower();
        const QByteArray bytes = rawProfileBytes(*text);
        if (bytes.isEmpty()) return;
        // An "app1" profile may begin with the JPEG Exif signature, which exifFromTiffBytes
        // removes.
        if ((profile == "exif" || profile == "app1") && !m_blocks.exif) m_blocks.exif = exifFromTiffBytes(bytes);
        else if (profile == "iptc" && m_blocks.iptc.isEmpty())
            m_blocks.iptc = bytes.startsWith(kImageResourceSignature) ? iptcFromImageResources(bytes) : bytes;
        else if (profile == "xmp" && m_blocks.xmp.isEmpty()) m_blocks.xmp = bytes;
    }

    // "\nexif\n     1234\n4578696600..." : a name, the byte count, hexadecimal digits.
    static QByteArray rawProfileBytes(const QByteArray& text) {
        const QList<QByteArray> lines = text.trimmed().split('\n');
        if (lines.size() < 3) return {};
        bool ok = false;
        const qint64 count = lines[1].trimmed().toLongLong(&ok);
        // Two digits stand for one byte, so text within the inflation limit of 8 MiB can hold 4
        // MiB of data at most.
        if (!ok || count <= 0 || count > kMaxInflatedBytes / 2) return {};
        QByteArray hex;
        for (qsizetype i = 2; i < lines.size(); ++i) hex += lines[i].trimmed();
        // fromHex skips characters that are not hexadecimal digits instead of failing, so damage
        // shows only as a wrong size. A stated count of 1234 needs 2468 digits; otherwise the
        // profile is dropped.
        const QByteArray bytes = QByteArray::fromHex(hex);
        return bytes.size() == count ? bytes : QByteArray();
    }

    // The order of the steps matters for the depth: the codec configuration sets it first, and a
    // pixi property of the primary item replaces it at the end.
    void isoPixelFormat(const IsoMeta& meta, quint32 primary) {
        for (const IsoBox& colr : meta.itemProperties(primary, "colr")) {
            // The box opens with a four-character colour type, and only these two are followed by
            // an ICC profile. In a box of 560 bytes with an 8-byte header, 548 bytes of profile
            // remain.
            const QByteArray head = m_source.read(colr.payload(), 4);
            if ((head == "prof" || head == "rICC") && colr.size - colr.headerSize - 4 <= kMaxIccProfileBytes)
                m_blocks.format.iccProfile = m_source.read(colr.payload() + 4, colr.size - colr.headerSize - 4);
        }
        // A grid keeps its coding properties on its tiles.
        quint32 coded = primary;
        // A primary item without a codec configuration is taken as built from others, and the
        // first item it refers to stands for all. Without such a reference the primary item stays,
        // and the two codec loops find nothing.
        if (meta.itemProperties(primary, "hvcC").isEmpty() && meta.itemProperties(primary, "av1C").isEmpty()) {
            for (const IsoReference& r : meta.references)
                if (r.type == "dimg" && r.from == primary && !r.to.isEmpty()) coded = r.to.first();
        }
        m_blocks.format.colorModel = QStringLiteral("RGB");
        for (const IsoBox& hvcC : meta.itemProperties(coded, "hvcC")) {
            const QByteArray config = m_source.read(hvcC.payload(), 18);
            if (config.size() < 18) continue;
            // The low two bits of byte 16 give the chroma format, 0 being monochrome. The low
            // three bits of byte 17 give the luma depth less 8, so 2 means 10 bits.
            if ((quint8(config[16]) & 0x03) == 0) m_blocks.format.colorModel = QStringLiteral("Gray");
            m_blocks.format.depth = (quint8(config[17]) & 0x07) + 8;
        }
        for (const IsoBox& av1C : meta.itemProperties(coded, "av1C")) {
            const QByteArray config = m_source.read(av1C.payload(), 3);
            if (config.size() < 3) continue;
            // Bit 0x40 marks high bit depth, 0x20 chooses 12 over 10 bits and counts only together
            // with it, and 0x10 marks monochrome: 0x60 gives 12, 0x40 gives 10, 0x20 alone gives
            // 8.
            const quint8 flags = quint8(config[2]);
            if (flags & 0x10) m_blocks.format.colorModel = QStringLiteral("Gray");
            m_blocks.format.depth = (flags & 0x40) ? ((flags & 0x20) ? 12 : 10) : 8;
        }
        // Asked of the primary item and not of the tile, so a grid reports its whole size.
        for (const IsoBox& ispe : meta.itemProperties(primary, "ispe")) {
            const QByteArray size = m_source.read(ispe.payload(), 12);  // version, flags, width, height
            if (size.size() < 12) continue;
            // Limited before the conversion to int, where a value such as 0xFFFFFFFF would turn
            // negative; it becomes 1,000,000 instead.
            m_blocks.format.width = int(std::min<quint32>(bigEndian(size, 4, 4), kMaxStatedSide));
            m_blocks.format.height = int(std::min<quint32>(bigEndian(size, 8, 4), kMaxStatedSide));
        }
        for (const IsoBox& pixi : meta.itemProperties(primary, "pixi")) {
            const QByteArray bits = m_source.read(pixi.payload(), 6);  // version, flags, channel count, first depth
            // The first channel's depth stands for all; a channel count of zero leaves the codec's
            // value.
            if (bits.size() >= 6 && quint8(bits[4]) > 0) m_blocks.format.depth = quint8(bits[5]);
        }
    }

    const ByteSource& m_source;
    PhotoMetadataBlocks& m_blocks;
};

}  // namespace

// Resources are visited as they are reached, so a false result does not undo the earlier visits.
// The views passed on point into data and last no longer than it does.
bool walkImageResources(QByteArrayView data, const std::function<void(quint16 id, QByteArrayView data)>& visit) {
    qsizetype at = 0;
    for (int i = 0; i < kMaxImageResources && at + 8 <= data.size(); ++i) {
        if (data.sliced(at, 4) != kImageResourceSignature) return false;
        const quint16 id = quint16(bigEndian(data, at + 4, 2));
        const qsizetype nameLength = quint8(data[at + 6]);
        // The length byte and the name together are padded to an even size: a name of 0 characters
        // takes 2 bytes, 3 take 4, and 4 take 6.
        qsizetype pos = at + 6 + ((nameLength + 2) & ~qsizetype(1));
        if (pos + 4 > data.size()) return false;
        const qint64 size = bigEndian(data, pos, 4);
        pos += 4;
        // Compared with what is left, in 64 bits, so a size near 4 GiB cannot wrap past the check.
        if (size > data.size() - pos) return false;
        visit(id, data.sliced(pos, qsizetype(size)));
        at = pos + qsizetype(size + (size & 1));
    }
    // An odd-sized last resource without its padding byte puts the position one past the end,
    // which still counts as filled. A leftover too short for a resource, or reaching the limit
    // with data remaining, gives false; empty data gives true.
    return at >= data.size();
}

QByteArray iptcFromImageResources(QByteArrayView resources) {
    QByteArray iptc;
    walkImageResources(resources, [&iptc](quint16 id, QByteArrayView data) {
        // The first IPTC resource with content wins, also when the walk later meets a malformed
        // resource.
        if (id == kIptcResource && iptc.isEmpty()) iptc = data.toByteArray();
    });
    return iptc;
}

PhotoMetadataBlocks readPhotoMetadataBlocks(const ByteSource& source, ContentType type) {
    PhotoMetadataBlocks blocks;
    BlockReader reader(source, blocks);
    switch (type) {
    case ContentType::jpeg: reader.jpeg(); break;
    case ContentType::png: reader.png(); break;
    case ContentType::webp: reader.webp(); break;
    case ContentType::tiff: case ContentType::dng: case ContentType::cr2: case ContentType::nef:
    case ContentType::arw: case ContentType::orf: case ContentType::rw2:
        reader.tiff(type);
        break;
    case ContentType::psd: reader.psd(); break;
    case ContentType::heic: case ContentType::heif: reader.isoMedia(); break;
    case ContentType::cr3: reader.canonRaw(); break;
    case ContentType::raf: reader.fujiRaw(); break;
    // These two are not walked at all; the facts are fixed, and no metadata is looked for.
    case ContentType::gif: case ContentType::bmp:
        blocks.format.colorModel = QStringLiteral("RGB");
        blocks.format.depth = 8;
        break;
    // Any other type gives blocks with nothing set, the same as a file in which nothing was found.
    default: break;
    }
    return blocks;
}

}  // namespace glimra
