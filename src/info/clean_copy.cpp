/*
 * Writes a copy of a photo without the metadata a mode names, keeping the image data as it was,
 * and checks the copy before it gets its final name. Both save functions go through writeChecked
 * and writeCleanCopy, which chooses a writer by the type found in the contents and writes under a
 * temporary name. The file is then read back by privateFindings, and a single finding deletes it.
 * Only after that is it published under its visible name and given the original's modification
 * time. The bool handed along the whole way says whether an embedded preview is still in the copy.
 */
#include "info/clean_copy.h"

#include "info/heif_metadata_patch.h"
#include "info/jpeg_metadata_rewrite.h"
#include "info/jpeg_thumbnail_stripper.h"
#include "info/photo_metadata_blocks.h"
#include "info/png_metadata_rewrite.h"
#include "info/private_metadata_tags.h"
#include "info/tiff_metadata_rewrite.h"
#include "media/media_extensions.h"
#include "media/photo_limits.h"
#include "media/temporary_files.h"
#include "platform/file_error.h"
#include "platform/file_paths.h"
#include "platform/image_source.h"
#include "platform/metadata_items.h"
#include "platform/regular_file.h"
#include "platform/safe_file_calls.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace glimra::CleanCopy {
namespace {

const QString kVideos = QStringLiteral("Videos cannot be copied this way.");
const QString kPsdSvg = QStringLiteral("PSD and SVG files cannot be copied without re-encoding.");
const QString kNotReadable = QStringLiteral("This file is not a readable photo.");
const QString kRaw = QStringLiteral("Camera RAW files cannot be copied without re-encoding.");
const QString kGifWebpBmp = QStringLiteral("GIF, WebP and BMP files cannot be copied without re-encoding.");
const QString kOtherFormat = QStringLiteral("This format cannot be copied without re-encoding.");
const QString kOpenFirst = QStringLiteral("Open a photo first.");
const QString kNoInformation = QStringLiteral("No information available for this photo.");
// The figure here is plain text, while the test itself is isWithinLimit; a change of the limit
// needs this sentence changed too.
const QString kTooLarge = QStringLiteral(
    "This photo is too large to be copied without re-encoding (more than 100 megapixels). The original is unchanged.");
const QString kStillPrivate =
    QStringLiteral("The copy still held location or owner data, so it was not saved. The original is unchanged.");
const QString kCannotReplaceOriginal = QStringLiteral("The original cannot be replaced.");
const QString kCouldNotSave = QStringLiteral("The copy could not be saved.");
const QString kCouldNotRead = QStringLiteral("The photo could not be read.");

// Metadata that a PNG or TIFF copy may hold: only what describes its pixels.
const QStringList kStructuralExifKeys{
    QStringLiteral("Orientation"), QStringLiteral("XResolution"), QStringLiteral("YResolution"),
    QStringLiteral("ResolutionUnit"), QStringLiteral("Compression"), QStringLiteral("PhotometricInterpretation"),
    QStringLiteral("SamplesPerPixel"), QStringLiteral("BitsPerSample"), QStringLiteral("ImageWidth"),
    QStringLiteral("ImageLength"), QStringLiteral("PlanarConfiguration"), QStringLiteral("RowsPerStrip"),
    QStringLiteral("StripOffsets"), QStringLiteral("StripByteCounts"), QStringLiteral("Predictor"),
    QStringLiteral("ExtraSamples"), QStringLiteral("SampleFormat"), QStringLiteral("PixelXDimension"),
    QStringLiteral("PixelYDimension"), QStringLiteral("ColorSpace"), QStringLiteral("TileWidth"),
    QStringLiteral("TileLength"), QStringLiteral("TileOffsets"), QStringLiteral("TileByteCounts"),
    QStringLiteral("NewSubfileType"), QStringLiteral("FillOrder")};
// Serves both the greyed-out reason in availability and the error of a writer that removed
// nothing, so the two read the same.
QString noneToRemoveText(Mode mode) {
    switch (mode) {
    case Mode::noLocation: return QStringLiteral("No GPS location in this photo");
    case Mode::noPrivateData: return QStringLiteral("No private EXIF in this photo");
    case Mode::noEXIF: return QStringLiteral("No EXIF in this photo");
    }
    return {};
}

// Splits at the last dot, so "a.tar.gz" gives "a.tar". A dot in first place does not count:
// ".photo" is all stem and has no extension.
QString stemOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Keeps the case, so a copy of "IMG.JPG" ends in "JPG" as well.
QString extensionAsWritten(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

std::optional<QByteArray> readWhole(const QString& path) {
    const RegularFile file(path);
    if (!file.isOpen() || file.size() > kMaxFileBytes) return std::nullopt;
    QByteArray bytes = file.readAll(kMaxFileBytes);
    // A file that shrank, or a read that stopped early, gives fewer bytes than the size said; a
    // partial photo is treated as unreadable.
    if (bytes.size() != file.size()) return std::nullopt;
    return bytes;
}

std::optional<SaveError> writeNew(const QString& temporary, const QByteArray& bytes) {
    auto file = TemporaryFile::createAt(temporary);
    if (!file) return SaveError::cannotWrite(file.error());
    if (const auto error = file.value().writeAndSync(bytes)) return SaveError::cannotWrite(*error);
    // The checks that follow open the file again by its path, so it has to outlast this object.
    file.value().release();
    return std::nullopt;
}

// The decoded picture at the decoder's own precision (16 bits, alpha, palette
// indices and colours, colour profile), upright, as a digest; none when it
// cannot be decoded.
std::optional<QByteArray> pictureDigest(const QString& path) {
    const auto opened = ImageSource::open(path);
    if (!opened) return std::nullopt;
    DecodeResult<QImage> decoded = (*opened)->decodeFullImage();
    if (!decoded || decoded->isNull()) return std::nullopt;
    const QImage& image = *decoded;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Shape and format go in first: a 2 by 8 and a 4 by 4 picture can have the same bytes in the
    // same order.
    const qint32 facts[] = {qint32(image.format()), image.width(), image.height()};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(facts), sizeof facts));
    // In a palette picture the pixels are only indices, so the same rows with another table would
    // be another picture.
    for (const QRgb colour : image.colorTable())
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&colour), sizeof colour));
    hash.addData(image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray());
    // Only the bytes that hold pixels are hashed, since QImage pads its rows to four bytes and the
    // padding has no defined content. A row of 5 pixels at 24 bits is (120 + 7) / 8 = 15 bytes,
    // though the row takes 16.
    const qsizetype rowBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes));
    return hash.result();
}

// The copy, read back from the disk, has the original's picture chunks or tags
// with its image data, and decodes to the original's pixels.
bool holdsPicture(const QString& copy, QByteArrayView original, const QByteArray& originalPicture, ContentType type) {
    // Expects PNG or TIFF: every type other than PNG is read as TIFF here.
    const auto written = readWhole(copy);
    if (!written) return false;
    const QByteArray data = type == ContentType::png ? pngPictureChunks(*written) : tiffPicture(*written);
    const QByteArray originalData = type == ContentType::png ? pngPictureChunks(original) : tiffPicture(original);
    // Two empty results would compare as equal, so data without any picture chunks or tags is
    // refused first. The decode comes last because it costs the most.
    return !data.isEmpty() && data == originalData && pictureDigest(copy) == originalPicture;
}

// PNG and TIFF copies keep the original's picture untouched: the chunks or tags
// that describe it and its image data are copied byte for byte around new
// metadata, and the copy is then held to being the same picture twice over:
// the same picture chunks or tags and data read back from the disk, and the
// same decoded pixels at full precision.
Expected<bool, SaveError> writeLosslessCopy(const QString& original, ContentType type, const QString& temporary) {
    // The size is tested before the file is read whole, and well before pictureDigest decodes it
    // at full size. The mode is not passed in: PNG and TIFF copies come out the same in every
    // mode, and there is no answer for a photo with nothing to remove.
    const auto size = photoPixelSize(original);
    if (!size || !isWithinLimit(size->width(), size->height())) return unexpected(SaveError::unsupported(kTooLarge));
    const auto bytes = readWhole(original);
    if (!bytes) return unexpected(SaveError::unreadable());
    const auto opened = ImageSource::open(original);
    if (!opened) return unexpected(SaveError::unreadable());
    const auto properties = (*opened)->properties(0);
    if (!properties) return unexpected(SaveError::unreadable());
    QByteArray copy;
    if (type == ContentType::png) {
        // The orientation is the one piece of metadata a PNG copy carries.
        PngCleaning cleaned = cleanPngMetadata(*bytes, properties->orientation.value_or(1));
        if (cleaned.outcome == PngCleaning::Outcome::unreadable) return unexpected(SaveError::unreadable());
        if (cleaned.outcome == PngCleaning::Outcome::unsupported)
            return unexpected(SaveError::unsupported(kOtherFormat));
        copy = std::move(cleaned.bytes);
    } else {
        TiffCleaning cleaned = cleanTiffMetadata(*bytes);
        if (cleaned.outcome == TiffCleaning::Outcome::unreadable) return unexpected(SaveError::unreadable());
        if (cleaned.outcome == TiffCleaning::Outcome::unsupported)
            return unexpected(SaveError::unsupported(kOtherFormat));
        copy = std::move(cleaned.bytes);
    }
    // A picture that no decoder here reads is not called the same.
    const auto picture = pictureDigest(original);
    // The original's digest is taken before anything is written, so a failure here leaves no file
    // behind.
    if (!picture) return unexpected(SaveError::unreadable());
    if (const auto error = writeNew(temporary, copy)) return unexpected(*error);
    if (!holdsPicture(temporary, *bytes, *picture, type)) {
        // The copy is already on the disk at this point and must not stay there once it has failed
        // the comparison.
        QFile::remove(temporary);
        return unexpected(SaveError::cannotWrite());
    }
    // No preview is reported as kept for these two formats.
    return false;
}

// The Exif item of a HEIC file without what the mode removes: the offset and
// any header before the TIFF structure stay as they were.
std::optional<QByteArray> cleanHeifExif(const QByteArray& item, const PrivateMetadataFilter& filter, int& removed) {
    constexpr qint64 kMaxHeaderOffset = 64;
    if (item.size() < 4) return std::nullopt;
    // The item begins with a four-byte big-endian offset, counted from the end of those four bytes
    // to the TIFF header. Bytes 00 00 00 06 give 6, so the TIFF structure starts at byte 4 + 6 =
    // 10. The first byte is widened before the shift so that a high value cannot turn negative.
    const qint64 skip = qint64(quint8(item[0])) << 24 | quint8(item[1]) << 16 | quint8(item[2]) << 8 | quint8(item[3]);
    // The offset comes from the file, so it is checked against a small bound and the item's real
    // length before the slice is taken.
    if (skip > kMaxHeaderOffset || 4 + skip > item.size()) return std::nullopt;
    const MemoryByteSource tiff(QByteArrayView(item).sliced(qsizetype(4 + skip)));
    const auto block = rebuildExifBlock(tiff, 0, filter.exifFilter());
    if (!block) return std::nullopt;
    removed += block->filteredOut;
    // The offset and header are put back unchanged, so the offset still points at the start of the
    // rebuilt TIFF structure.
    return item.left(qsizetype(4 + skip)) + block->tiff;
}

// An XMP packet with no properties, for an item that must keep some data.
const QByteArray kEmptyXmp =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>"
    "</x:xmpmeta>";

Expected<bool, SaveError> writeHeifCopy(const QString& original, Mode mode, const QString& temporary) {
    const auto bytes = readWhole(original);
    if (!bytes) return unexpected(SaveError::unreadable());
    const PrivateMetadataFilter filter(mode);
    const HeifMetadataItems items = readHeifMetadataItems(*bytes);
    if (!items.refusal.isEmpty()) return unexpected(SaveError::unsupported(kOtherFormat));
    int removed = 0;
    HeifMetadataPatch patch;
    // The patch gets a block only for an item that the file has. An Exif item that cannot be
    // rebuilt ends the copy; it is not carried over as it stands.
    if (items.exifItem) {
        patch.exif = cleanHeifExif(items.exif, filter, removed);
        if (!patch.exif) return unexpected(SaveError::unreadable());
    }
    if (items.xmpItem) {
        const FilteredMetadata xmp = filterXmpPacket(items.xmp, filter.itemFilter());
        removed += xmp.removed;
        patch.xmp = xmp.bytes.isEmpty() ? kEmptyXmp : xmp.bytes;
    }
    // The count covers Exif and XMP together, so one removed entry in either is enough to go on.
    if (removed < 1) return unexpected(SaveError::nothingToRemove(noneToRemoveText(mode)));
    const HeifPatchResult patched = patchHeifMetadata(*bytes, patch);
    if (!patched.patched) return unexpected(SaveError::unsupported(kOtherFormat));
    if (const auto error = writeNew(temporary, patched.bytes)) return unexpected(*error);
    // The preview question is put to the original, as this path does not take thumbnail images
    // out.
    return heicHasThumbnail(original);
}

Expected<bool, SaveError> writeJpegCopy(const QString& original, Mode mode, const QString& temporary) {
    const auto bytes = readWhole(original);
    if (!bytes) return unexpected(SaveError::unreadable());
    const JpegCleaning cleaned = cleanJpegMetadata(*bytes, PrivateMetadataFilter(mode));
    if (!cleaned.ok) return unexpected(SaveError::unreadable());
    // A copy that would differ in nothing is refused, so the user is told instead of getting a
    // duplicate.
    if (cleaned.removed < 1) return unexpected(SaveError::nothingToRemove(noneToRemoveText(mode)));
    // Tries to drop the embedded thumbnail too; previewKept is true when that could not be done or
    // confirmed.
    const auto [finished, previewKept] = finishJPEGCopy(cleaned.bytes);
    // The compressed image must be the original's, byte for byte.
    if (jpegImageData(finished) != jpegImageData(*bytes)) return unexpected(SaveError::cannotWrite());
    // Everything up to here happened in memory, so the refusals above leave nothing on the disk.
    if (const auto error = writeNew(temporary, finished)) return unexpected(*error);
    return previewKept;
}

// A stat of what the path names, links followed.
std::optional<std::pair<dev_t, ino_t>> realFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    // Device and inode together identify a file, so two hard links to it compare as equal although
    // their paths differ.
    return std::pair{st.st_dev, st.st_ino};
}

// Writes the copy under a hidden name in folder, reads it back and checks it.
Expected<std::pair<QString, bool>, SaveError> writeChecked(const QString& original, Mode mode, const QString& folder,
                                                          const QString& extension) {
    // The hidden file goes into the folder where the copy will end up, and keeps the extension
    // because heicHasThumbnail and supportByName go by it.
    const QString temporary = folder + QLatin1Char('/') + temporaryName(kCopyPrefix, extension);
    const auto previewKept = writeCleanCopy(original, mode, temporary);
    if (!previewKept) return unexpected(previewKept.error());
    return std::pair{temporary, *previewKept};
}

}  // namespace

// The leading space and dash are part of the suffix, as it is joined straight to the stem.
QString nameSuffix(Mode mode) {
    switch (mode) {
    case Mode::noLocation: return QStringLiteral(" - no GPS location");
    case Mode::noPrivateData: return QStringLiteral(" - no private EXIF");
    case Mode::noEXIF: return QStringLiteral(" - no EXIF");
    }
    return {};
}

SaveError SaveError::cannotWrite(const FileError& error) {
    // The reason is added only when there is one, so the sentence does not end in a stray space.
    // The error code travels beside the text.
    SaveError made{Kind::cannotWrite,
                   error.reason.isEmpty() ? error.description : error.description + QLatin1Char(' ') + error.reason};
    made.code = error.code;
    return made;
}

// Text set by the caller wins where there is some; an unreadable photo always gets the fixed
// sentence.
QString SaveError::description() const {
    switch (kind) {
    case Kind::unsupported: case Kind::nothingToRemove: return text;
    case Kind::cannotWrite: return text.isEmpty() ? kCouldNotSave : text;
    case Kind::unreadable: return kCouldNotRead;
    }
    return kCouldNotSave;
}

// Decides from the name alone, without opening the file. An empty result means the name settles
// nothing and the contents have to be looked at; it does not mean that the photo can be copied.
std::optional<Support> supportByName(const QString& path) {
    const QString extension = lowercasedExtensionOf(path);
    if (isVideoExtension(extension)) return Support{std::nullopt, kVideos};
    if (extension == QLatin1String("psd") || extension == QLatin1String("svg")) return Support{std::nullopt, kPsdSvg};
    return std::nullopt;
}

Support support(const QString& path) {
    if (std::optional<Support> byName = supportByName(path)) return *byName;
    const ContentType type = contentTypeOfFile(path);
    // From here on the contents decide, so a photo with a wrong extension is handled as what it
    // really is.
    if (type == ContentType::unknown) return {std::nullopt, kNotReadable};
    if (isMovieType(type)) return {std::nullopt, kVideos};
    switch (type) {
    case ContentType::png: case ContentType::tiff: case ContentType::jpeg: case ContentType::heic:
        return {type, {}};
    case ContentType::heif: return {ContentType::heic, {}};  // written as HEIC data under its own name
    case ContentType::gif: case ContentType::webp: case ContentType::bmp: return {std::nullopt, kGifWebpBmp};
    case ContentType::psd: case ContentType::svg: return {std::nullopt, kPsdSvg};
    default: break;
    }
    // RAW types have no case of their own above; they fall through the default to this test.
    if (isRawType(type)) return {std::nullopt, kRaw};
    return {std::nullopt, kOtherFormat};
}

Availability availability(const std::optional<QString>& path, Mode mode, const std::optional<PhotoInfo>& info) {
    if (!path || path->isEmpty()) return {false, kOpenFirst};
    return availability(mode, support(*path), info);
}

Availability availability(Mode mode, const Support& s, const std::optional<PhotoInfo>& info) {
    // The order picks the reason shown: an unsupported format first, then information not yet
    // read, then nothing to remove in this mode.
    if (!s.isCopyable()) return {false, s.reason};
    if (!info) return notKnownYet();
    bool available = false;
    switch (mode) {
    case Mode::noLocation: available = info->hasLocation; break;
    case Mode::noPrivateData: available = !info->privateItems.isEmpty(); break;
    // A location alone is enough for this mode, even when no Exif was reported.
    case Mode::noEXIF: available = info->hasLocation || info->hasEXIF; break;
    }
    return available ? Availability{true, {}} : Availability{false, noneToRemoveText(mode)};
}

Availability notKnownYet() { return {false, kNoInformation}; }

Expected<bool, SaveError> writeCleanCopy(const QString& original, Mode mode, const QString& temporary) {
    // The type is worked out again from the file itself, so the choice of writer does not depend
    // on what a caller found earlier.
    const Support s = support(original);
    if (!s.isCopyable()) return unexpected(SaveError::unsupported(s.reason));
    const ContentType type = *s.copyableAs;
    Expected<bool, SaveError> written = type == ContentType::jpeg ? writeJpegCopy(original, mode, temporary)
                                        : type == ContentType::heic
                                            ? writeHeifCopy(original, mode, temporary)
                                            : writeLosslessCopy(original, type, temporary);
    // The writers deal with their own failures, so the check below runs only on a complete file.
    if (!written) return written;
    // Every copy is read back from the disk before anyone calls it clean.
    const QStringList findings = privateFindings(temporary, type, mode);
    if (!findings.isEmpty()) {
        // One finding is enough to delete the copy; the user gets a single sentence and not the
        // list.
        QFile::remove(temporary);
        return unexpected(SaveError::cannotWrite(kStillPrivate));
    }
    return written;
}

// Returns what the mode should have removed but the copy still holds; an empty list means it
// passed. Checks for the format come first, then each metadata block is decoded and judged entry
// by entry, and at the end the program's own reader has its say. A copy that cannot be read back
// counts as a finding, so a failed check does not pass as an empty list.
QStringList privateFindings(const QString& copy, ContentType type, Mode mode) {
    const auto bytes = readWhole(copy);
    if (!bytes) return {QStringLiteral("the copy cannot be read back")};
    // PNG and TIFF copies are held to the strictest mode: they keep no metadata.
    const PrivateMetadataFilter filter(type == ContentType::png || type == ContentType::tiff ? Mode::noEXIF : mode);
    QStringList findings;
    if (type == ContentType::jpeg) findings = jpegPrivateFindings(*bytes, filter);
    if (type == ContentType::heic) {
        const HeifMetadataItems items = readHeifMetadataItems(*bytes);
        // Any other refusal means that the items could not be examined, which counts against the
        // copy.
        if (!items.refusal.isEmpty() && items.refusal != QLatin1String("no item tables")) findings << items.refusal;
    }
    if (type == ContentType::png) findings << pngChunkFindings(*bytes);
    if (type == ContentType::tiff) findings << tiffTagFindings(*bytes);

    const MemoryByteSource source(*bytes);
    const PhotoMetadataBlocks blocks = readPhotoMetadataBlocks(source, type);
    // The same filter that decided what to remove now decides what may stay.
    const auto keep = filter.itemFilter();
    const bool structural = type == ContentType::png || type == ContentType::tiff;
    auto judge = [&](const QList<MetadataItem>& items) {
        for (const MetadataItem& item : items) {
            // Width, resolution, orientation and the like describe the pixels, and the strict
            // filter used for PNG and TIFF is not asked about them.
            if (structural && kStructuralExifKeys.contains(metadataTagName(item.key))) continue;
            // Judged above by tag number: the directory may hold only what describes the picture.
            if (type == ContentType::tiff && item.key.startsWith(QLatin1String("Exif.Image."))) continue;
            if (!keep(item.key, item.xmpNamespace)) findings << item.key;
        }
    };
    if (blocks.exif) {
        judge(decodeExifItems(*blocks.exif));
        // Counts in every mode, because the filter is not consulted here.
        if (blocks.exif->hasMakerNote) findings << QStringLiteral("a maker note");
        if (structural && (!blocks.exif->xmp.isEmpty() || !blocks.exif->iptc.isEmpty() || !blocks.exif->photoshop.isEmpty()))
            findings << QStringLiteral("metadata inside the TIFF directory");
    }
    if (!blocks.xmp.isEmpty()) {
        // Zero bytes used as padding after the packet are cut off before it is parsed.
        QByteArrayView packet(blocks.xmp);
        while (!packet.isEmpty() && packet.back() == '\0') packet.chop(1);
        // A packet that cannot be parsed cannot be judged, so it is itself a finding.
        if (!isAcceptableXmpPacket(packet)) findings << QStringLiteral("unreadable XMP");
        else judge(decodeXmpItems(packet));
    }
    // Runs the filter over the records again; if it would still remove one, the copy holds
    // something it should not.
    if (!blocks.iptc.isEmpty() && filterIptcRecords(blocks.iptc, keep).removed > 0) findings << QStringLiteral("IPTC");

    // The program's own reader, as the info panel would show the copy.
    const std::optional<PhotoInfo> info = PhotoInfo::read(copy);
    if (!info) {
        findings << QStringLiteral("the copy cannot be read as a photo");
    } else {
        if (info->hasLocation) findings << QStringLiteral("location");
        // In noLocation mode other private entries are allowed to stay, so they are not held
        // against the copy.
        if (filter.mode() != Mode::noLocation && !info->privateItems.isEmpty())
            findings << info->privateItems;
        if (filter.mode() == Mode::noEXIF && info->hasEXIF) findings << QStringLiteral("Exif rows");
    }
    return findings;
}

// For PNG and TIFF only, as holdsPicture compares their chunks or tags. An original that cannot be
// read or decoded gives false.
bool samePicture(const QString& original, const QString& copy, ContentType type) {
    const auto bytes = readWhole(original);
    const auto picture = pictureDigest(original);
    return bytes && picture && holdsPicture(copy, *bytes, *picture, type);
}

// Returns the bytes to save and whether a preview is still in them. The stripped version is used
// only if it renders to the same pixels as the input; in every doubtful case the input comes back
// unchanged with true.
std::pair<QByteArray, bool> finishJPEGCopy(const QByteArray& written) {
    const ThumbnailStripResult strip = stripExifThumbnail(written);
    switch (strip.kind) {
    case ThumbnailStripResult::Kind::failed: return {written, true};
    case ThumbnailStripResult::Kind::nothingToStrip: return {written, false};
    case ThumbnailStripResult::Kind::stripped: break;
    }
    const auto before = renderRGBA(written), after = renderRGBA(strip.bytes);
    // Without both pictures there is nothing to compare, so the thumbnail stays and is reported.
    if (!before || !after) return {written, true};
    const bool same = QCryptographicHash::hash(*before, QCryptographicHash::Sha256) ==
                      QCryptographicHash::hash(*after, QCryptographicHash::Sha256);
    return same ? std::pair{strip.bytes, false} : std::pair{written, true};
}

std::optional<QByteArray> renderRGBA(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Pixels are compared as they are stored, without the rotation an orientation tag asks for.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    // The size is checked before the pixels are decoded. The product is taken in 64 bits: 50000 by
    // 50000 is 2.5 billion, more than an int holds.
    if (size.width() <= 0 || size.height() <= 0 || qint64(size.width()) * size.height() > kMaxPhotoPixels)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    // One fixed format of four bytes a pixel makes the two renderings comparable byte by byte and
    // each row exactly width * 4 long.
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QByteArray pixels;
    pixels.reserve(qsizetype(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return pixels;
}

bool heicHasThumbnail(const QString& path) {
    const QString extension = lowercasedExtensionOf(path);
    if (extension != QLatin1String("heic") && extension != QLatin1String("heif")) return false;
    const auto bytes = readWhole(path);
    // Looks for the four letters of the thumbnail reference anywhere in the file, without walking
    // its boxes. An unreadable file gives false.
    return bytes && bytes->contains("thmb");
}

void copyFileDates(const QString& original, const QString& copy) {
    struct stat st {};
    if (::stat(QFile::encodeName(original).constData(), &st) != 0) return;
    // The access time is left alone and only the modification time is carried over. The result of
    // the call is not looked at, so a date that cannot be set does not fail the save.
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0);
}

Result saveCopy(const QString& original, Mode mode) {
    const QString folder = parentPath(original);
    const auto written = writeChecked(original, mode, folder, extensionAsWritten(fileNameOf(original)));
    if (!written) return unexpected(written.error());
    const auto& [temporary, previewKept] = *written;
    const QString name = fileNameOf(original);
    // For "IMG_1.JPG" in noLocation mode the parts are "IMG_1", " - no GPS location" and "JPG".
    const auto published = publishUnderFreeName(temporary, stemOf(name), nameSuffix(mode), extensionAsWritten(name));
    if (!published) {
        // Every numbered name taken: the plain sentence, no errno behind it.
        if (published.error().code == EEXIST) return unexpected(SaveError::cannotWrite());
        return unexpected(SaveError::cannotWrite(published.error()));
    }
    // Dates are set after publishing, because the final name is known only then.
    copyFileDates(original, *published);
    return Saved{*published, previewKept};
}

Result saveCopyTo(const QString& original, Mode mode, const QString& destination) {
    // The same file by spelling, or through a link, a hard link or a bind mount.
    const auto source = realFile(original), target = realFile(destination);
    // A destination that does not exist yet has no device and inode, so then only the spelling of
    // the paths is compared.
    if (standardizedPath(destination) == standardizedPath(original) || (source && target && *source == *target))
        return unexpected(SaveError::cannotWrite(kCannotReplaceOriginal));
    const QString originalExtension = extensionAsWritten(fileNameOf(original));
    // Compared without regard to case, so "a.JPG" may be saved as "b.jpg" but not as "b.png"; the
    // data is not converted, and another extension would misname it.
    if (lowercasedExtensionOf(destination) != lowercasedExtensionOf(original))
        return unexpected(SaveError::cannotWrite(QStringLiteral("The copy keeps the format of the original (.") +
                                                 originalExtension + QStringLiteral(").")));
    const QString folder = parentPath(destination);
    // The copy is written and checked in full before the destination is touched, so a failure up
    // to here leaves the file there as it was.
    const auto written = writeChecked(original, mode, folder, extensionAsWritten(fileNameOf(destination)));
    if (!written) return unexpected(written.error());
    const auto& [temporary, previewKept] = *written;
    // The user chose to replace the file there.
    if (const int error = publishReplacing(temporary, destination))
        return unexpected(SaveError::cannotWrite(
            FileError::fromErrno(error, quotedName(fileNameOf(destination)) + QStringLiteral(" couldn’t be saved."))));
    copyFileDates(original, destination);
    return Saved{standardizedPath(destination), previewKept};
}

}  // namespace glimra::CleanCopy
