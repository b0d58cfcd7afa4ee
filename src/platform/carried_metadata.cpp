/*
 * Moves a photo's Exif and IPTC from the original file into newly encoded bytes. Reading filters
 * the Exif tags into the object's Data, setImageSize adapts them to the new pixels, and writeInto
 * or exifBlock then serialises what Data holds, so the size has to be set before either of them.
 * Exiv2 rewrites JPEG and TIFF in memory; a PNG passes through it only for IPTC and gets its Exif
 * by a direct edit of its chunks. A failure while reading leaves the default metadata, and one
 * while writing gives no result.
 */
#include "platform/carried_metadata.h"

#include "platform/exiv2_setup.h"
#include "platform/regular_file.h"

#include <exiv2/exiv2.hpp>

#include <QSet>

#include <array>

namespace glimra {
namespace {

// The main image's tags that describe the photo rather than its old layout
// (sizes, strips, compression and the like are the writer's business).
const QSet<QString>& descriptiveImageTags() {
    static const QSet<QString> tags{
        QStringLiteral("ImageDescription"), QStringLiteral("Make"),         QStringLiteral("Model"),
        QStringLiteral("Orientation"),      QStringLiteral("XResolution"),  QStringLiteral("YResolution"),
        QStringLiteral("ResolutionUnit"),   QStringLiteral("Software"),     QStringLiteral("DateTime"),
        QStringLiteral("Artist"),           QStringLiteral("HostComputer"), QStringLiteral("Copyright"),
        QStringLiteral("DocumentName"),     QStringLiteral("WhitePoint"),   QStringLiteral("PrimaryChromaticities"),
    };
    return tags;
}

// Exif directory tags that point into the old file or hold the camera maker's
// private notes.
const QSet<QString>& leftBehindExifTags() {
    static const QSet<QString> tags{QStringLiteral("MakerNote"), QStringLiteral("InteroperabilityTag")};
    return tags;
}

// Image tags pass by an allow list and Photo tags by a deny list: Exif.Image.StripOffsets is
// dropped because it is not listed, Exif.Photo.ExposureTime is kept because it is not excluded.
// Groups other than these and GPSInfo, the thumbnail's among them, fail the last test.
bool isCarried(const Exiv2::Exifdatum& datum) {
    const QString group = QString::fromStdString(datum.groupName());
    const QString tag = QString::fromStdString(datum.tagName());
    if (group == QLatin1String("Image")) return descriptiveImageTags().contains(tag);
    if (group == QLatin1String("Photo")) return !leftBehindExifTags().contains(tag);
    return group == QLatin1String("GPSInfo");
}

// An empty array means failure: a short read is discarded whole, so that writeInto cannot hand on
// a truncated image.
QByteArray bytesOf(Exiv2::BasicIo& io) {
    io.open();
    io.seek(0, Exiv2::BasicIo::beg);
    QByteArray bytes(qsizetype(io.size()), Qt::Uninitialized);
    const long read = io.read(reinterpret_cast<Exiv2::byte*>(bytes.data()), long(bytes.size()));
    io.close();
    if (read != long(bytes.size())) return {};
    return bytes;
}

// Exiv2 reads straight from this buffer without copying it, so the bytes must outlive the image
// and stay unchanged while it is in use.
Exiv2::Image::AutoPtr openBytes(const QByteArray& bytes) {
    return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
}

// The PNG chunk checksum (CRC-32 of the type and data).
quint32 crc32(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // PNG's CRC starts with all bits set and is inverted at the end; both steps are needed to
    // match other readers. The four bytes "IEND" give 0xAE426082.
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& out, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

// The caller checks that four bytes exist at this offset. The quint8 cast keeps a byte such as
// 0x89 from being sign-extended over the higher bits.
quint32 readBigEndian(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | quint8(bytes[at + i]);
    return value;
}

const QByteArray kPngSignature("\x89PNG\r\n\x1A\n", 8);
constexpr qsizetype kChunkOverhead = 12;  // length, type, checksum

}  // namespace

struct CarriedMetadata::Data {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    // Set by read when at least one Photo tag was carried; setImageSize asks it so as not to
    // create an Exif directory the original lacked.
    bool hasExifDirectory = false;
};

CarriedMetadata::CarriedMetadata() : m_data(std::make_unique<Data>()) {
    // The cast chooses the stored type: Exiv2 writes uint16_t as an unsigned short, which this tag
    // requires, and a plain int as a signed long.
    m_data->exif["Exif.Image.Orientation"] = uint16_t(1);
}
// The destructor and moves are defined here because unique_ptr needs the complete Data. A
// moved-from object holds no Data and may only be destroyed or assigned to.
CarriedMetadata::~CarriedMetadata() = default;
CarriedMetadata::CarriedMetadata(CarriedMetadata&&) noexcept = default;
CarriedMetadata& CarriedMetadata::operator=(CarriedMetadata&&) noexcept = default;

CarriedMetadata CarriedMetadata::read(const RegularFile& file, const QByteArray& separateExif) {
    CarriedMetadata metadata;
    if (!file.isOpen()) return metadata;
    prepareExiv2();
    try {
        // The checked descriptor, not the name: the file read is the file sniffed.
        auto image = Exiv2::ImageFactory::open(file.descriptorPath().toStdString());
        if (!image.get()) return metadata;
        image->readMetadata();
        // A working copy, so that separateExif can be decoded into it when the image yields no
        // Exif. Any Exif in the image itself wins, and the two are not mixed.
        Exiv2::ExifData exif = image->exifData();
        if (exif.empty() && !separateExif.isEmpty())
            Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(separateExif.constData()),
                                      uint32_t(separateExif.size()));
        for (const Exiv2::Exifdatum& datum : exif) {
            if (!isCarried(datum)) continue;
            if (datum.groupName() == "Photo") metadata.m_data->hasExifDirectory = true;
            // Assigning by key leaves one entry per key; a tag that occurs twice ends with its
            // last value.
            metadata.m_data->exif[datum.key()] = datum.value();
        }
        metadata.m_data->iptc = image->iptcData();
    } catch (...) {
        // Unreadable metadata is no metadata; the edit is still saved.
        metadata = CarriedMetadata();
    }
    // The loop may have copied the original's orientation over the constructor's 1. An upright
    // image still marked 6 would be turned once more by viewers.
    metadata.m_data->exif["Exif.Image.Orientation"] = uint16_t(1);
    return metadata;
}

void CarriedMetadata::setImageSize(QSize size) {
    Exiv2::ExifData& exif = m_data->exif;
    exif["Exif.Image.Orientation"] = uint16_t(1);
    if (m_data->hasExifDirectory) {
        exif["Exif.Photo.PixelXDimension"] = uint32_t(size.width());
        exif["Exif.Photo.PixelYDimension"] = uint32_t(size.height());
    }
}

bool CarriedMetadata::hasGps() const {
    for (const Exiv2::Exifdatum& datum : m_data->exif)
        if (datum.groupName() == "GPSInfo") return true;
    return false;
}

bool CarriedMetadata::hasIptc() const { return !m_data->iptc.empty(); }

std::optional<QByteArray> CarriedMetadata::writeInto(const QByteArray& encoded, ContentType type) const {
    if (type != ContentType::jpeg && type != ContentType::tiff && type != ContentType::png) return std::nullopt;
    prepareExiv2();
    try {
        QByteArray bytes = encoded;
        // A PNG without IPTC skips Exiv2 and keeps its encoded bytes until the chunk edit.
        if (type != ContentType::png || hasIptc()) {
            auto image = openBytes(bytes);
            if (!image.get()) return std::nullopt;
            image->readMetadata();
            if (type == ContentType::png) {
                // Exif goes into our own eXIf chunk below; Exiv2 writes only the IPTC.
                image->clearExifData();
            } else {
                // Keep the writer's own tags (layout, colour profile) and add ours.
                Exiv2::ExifData merged = image->exifData();
                // On a shared key the carried value replaces the writer's; the writer's other tags
                // stay.
                for (const Exiv2::Exifdatum& datum : m_data->exif) merged[datum.key()] = datum.value();
                image->setExifData(merged);
            }
            // Replaces whatever IPTC the encoded bytes had, even when ours is empty.
            image->setIptcData(m_data->iptc);
            image->writeMetadata();
            bytes = bytesOf(image->io());
            if (bytes.isEmpty()) return std::nullopt;
        }
        // Comes last, so the chunk is added to the final bytes. An empty block adds no chunk but
        // still removes an existing eXIf.
        if (type == ContentType::png) return withPngExifChunk(bytes, exifBlock());
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

QByteArray CarriedMetadata::exifBlock() const {
    if (m_data->exif.empty()) return {};
    prepareExiv2();
    try {
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, m_data->exif);
        return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
    } catch (...) {
        return {};
    }
}

std::optional<QByteArray> withPngExifChunk(const QByteArray& png, const QByteArray& exif) {
    if (!png.startsWith(kPngSignature)) return std::nullopt;
    QByteArray out = kPngSignature;
    qsizetype at = kPngSignature.size();
    bool placed = false;
    while (at + kChunkOverhead <= png.size()) {
        const quint32 length = readBigEndian(png, at);
        // The loop condition guarantees the subtraction is not negative. A length beyond the
        // remaining bytes rejects the stream before anything is copied from it.
        if (length > quint32(png.size() - at - kChunkOverhead)) return std::nullopt;
        const QByteArray type = png.mid(at + 4, 4);
        // IHDR has 13 data bytes, so its chunk takes 12 + 13 = 25 and the next begins at 8 + 25 =
        // 33.
        const qsizetype chunkSize = kChunkOverhead + qsizetype(length);
        if (type != "eXIf") out += png.mid(at, chunkSize);
        at += chunkSize;
        // Right after the header chunk, before any image data.
        if (!placed && type == "IHDR") {
            placed = true;
            if (!exif.isEmpty()) {
                // The checksum covers type and data but not the length, so those two are joined
                // first and the length is written separately.
                const QByteArray body = QByteArray("eXIf") + exif;
                appendBigEndian(out, quint32(exif.size()));
                out += body;
                appendBigEndian(out, crc32(body));
            }
        }
        // Bytes after the end chunk are not copied.
        if (type == "IEND") break;
    }
    if (!placed) return std::nullopt;
    return out;
}

}  // namespace glimra
