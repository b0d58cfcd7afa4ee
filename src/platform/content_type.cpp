/*
 * Decides a file's type from its first bytes and translates between types, extensions and MIME
 * names through one table. sniffContentType tries fixed signatures first, then ISO media brands,
 * then the TIFF family, and last the weaker BMP and SVG tests; the first match wins, so a new
 * test's place matters. The extension is consulted only once the bytes look like TIFF. Both lookup
 * directions and the extension hash read the same rows, so a new type needs its row there as well
 * as a test here.
 */
#include "platform/content_type.h"

#include "platform/regular_file.h"
#include "platform/tiff_structure.h"

#include <QByteArrayView>
#include <QHash>

#include <array>

namespace glimra {
namespace {

// Enough for every signature below, including the brands of an ISO media header
// and the root tag of an SVG file after a long XML prologue.
constexpr qint64 kSniffBytes = 4096;

struct TypeRow {
    ContentType type;
    const char* extensions;  // space separated
    const char* mime;
};

// The one table. Order does not matter for lookups; detection order lives in
// sniffContentType.
constexpr std::array kTypes{
    TypeRow{ContentType::jpeg, "jpg jpeg", "image/jpeg"},
    TypeRow{ContentType::png, "png apng", "image/png"},
    TypeRow{ContentType::gif, "gif", "image/gif"},
    TypeRow{ContentType::tiff, "tif tiff", "image/tiff"},
    TypeRow{ContentType::bmp, "bmp", "image/bmp"},
    TypeRow{ContentType::webp, "webp", "image/webp"},
    TypeRow{ContentType::heic, "heic", "image/heic"},
    TypeRow{ContentType::heif, "heif", "image/heif"},
    TypeRow{ContentType::psd, "psd", "image/vnd.adobe.photoshop"},
    TypeRow{ContentType::svg, "svg", "image/svg+xml"},
    TypeRow{ContentType::dng, "dng", "image/x-adobe-dng"},
    TypeRow{ContentType::cr2, "cr2", "image/x-canon-cr2"},
    TypeRow{ContentType::cr3, "cr3", "image/x-canon-cr3"},
    TypeRow{ContentType::nef, "nef", "image/x-nikon-nef"},
    TypeRow{ContentType::arw, "arw", "image/x-sony-arw"},
    TypeRow{ContentType::raf, "raf", "image/x-fuji-raf"},
    TypeRow{ContentType::orf, "orf", "image/x-olympus-orf"},
    TypeRow{ContentType::rw2, "rw2", "image/x-panasonic-rw2"},
    TypeRow{ContentType::quickTimeMovie, "mov", "video/quicktime"},
    TypeRow{ContentType::mpeg4Movie, "mp4", "video/mp4"},
    TypeRow{ContentType::m4vMovie, "m4v", "video/x-m4v"},
};

// Built once, on first use: "jpg jpeg" becomes two keys for one type. An extension should stand in
// one row only, since a later insert replaces an earlier one.
const QHash<QString, ContentType>& extensionTable() {
    static const QHash<QString, ContentType> table = [] {
        QHash<QString, ContentType> t;
        for (const TypeRow& row : kTypes)
            for (const QString& ext : QString::fromLatin1(row.extensions).split(QLatin1Char(' ')))
                t.insert(ext, row.type);
        return t;
    }();
    return table;
}

// The size is compared first because sliced must not be asked for a range beyond the view; a file
// shorter than the signature simply does not match.
bool startsWith(QByteArrayView bytes, QByteArrayView prefix, qsizetype at = 0) {
    return bytes.size() >= at + prefix.size() && bytes.sliced(at, prefix.size()) == prefix;
}

// ISO base media files (HEIF, CR3, MP4, QuickTime) name their kind in the brands
// of the leading "ftyp" box.
ContentType isoMediaType(QByteArrayView head) {
    // The box must hold at least its major brand.
    if (head.size() < 12 || !startsWith(head, "ftyp", 4)) return ContentType::unknown;
    const quint32 boxSize = quint32(quint8(head[0])) << 24 | quint32(quint8(head[1])) << 16 |
                            quint32(quint8(head[2])) << 8 | quint32(quint8(head[3]));
    // Bytes 12 to 15 are the minor version, so compatible brands start at 16. A 24-byte box gives
    // those at 16 and 20. Sizes below 16, including the special values 0 and 1, leave only the
    // major brand, and a large size is cut to the bytes read.
    const qsizetype end = qMin<qsizetype>(head.size(), qMax<quint32>(boxSize, 16));
    QList<QByteArrayView> brands{head.sliced(8, 4)};
    for (qsizetype at = 16; at + 4 <= end; at += 4) brands.append(head.sliced(at, 4));
    auto has = [&](const char* brand) { return brands.contains(QByteArrayView(brand, 4)); };
    const QByteArrayView major = brands.first();
    if (major == "crx ") return ContentType::cr3;
    if (major == "heic" || major == "heix" || major == "heim" || major == "heis") return ContentType::heic;
    // These major brands name only the container, so the compatible ones decide: mif1 with heic is
    // HEIC, mif1 with avif is unsupported, and mif1 with neither is HEIF. HEVC brands are asked
    // first and win if both kinds are listed.
    if (major == "mif1" || major == "msf1" || major == "heif") {
        if (has("heic") || has("heix")) return ContentType::heic;
        if (has("avif") || has("avis")) return ContentType::unknown;
        return ContentType::heif;
    }
    if (major == "qt  ") return ContentType::quickTimeMovie;
    if (major == "M4V " || major == "M4VH" || major == "M4VP") return ContentType::m4vMovie;
    if (major == "isom" || major == "iso2" || major == "iso4" || major == "iso5" || major == "iso6" ||
        major == "mp41" || major == "mp42" || major == "avc1" || major == "MSNV" || major == "M4A " ||
        major == "dash" || major == "3gp4" || major == "3gp5")
        return ContentType::mpeg4Movie;
    return ContentType::unknown;
}

bool looksLikeSvg(QByteArrayView head) {
    qsizetype at = 0;
    if (startsWith(head, "\xEF\xBB\xBF")) at = 3;
    while (at < head.size() && QChar::isSpace(uchar(head[at]))) ++at;
    // The first character after the byte order mark and white space must open a tag, so binary
    // data that happens to contain "<svg" is refused.
    if (at >= head.size() || head[at] != '<') return false;
    return QByteArray(head.data(), head.size()).toLower().contains("<svg");
}

}  // namespace

ContentType contentTypeForExtension(const QString& extension) {
    return extensionTable().value(extension, ContentType::unknown);
}

ContentType sniffContentType(const RegularFile& file, const QString& extension) {
    const QByteArray bytes = file.read(0, kSniffBytes);
    const QByteArrayView head(bytes);
    if (startsWith(head, "\xFF\xD8\xFF")) return ContentType::jpeg;
    if (startsWith(head, "\x89PNG\r\n\x1A\n")) return ContentType::png;
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return ContentType::gif;
    if (startsWith(head, "RIFF") && startsWith(head, "WEBP", 8)) return ContentType::webp;
    if (startsWith(head, "8BPS")) return ContentType::psd;
    if (startsWith(head, "FUJIFILMCCD-RAW")) return ContentType::raf;
    if (const ContentType iso = isoMediaType(head); iso != ContentType::unknown) return iso;

    // TIFF and the raw formats built on it: the raw kinds first.
    if (startsWith(head, "IIRO") || startsWith(head, "IIRS") || startsWith(head, "MMOR")) return ContentType::orf;
    if (startsWith(head, "IIU\0")) return ContentType::rw2;
    if (startsWith(head, "II*\0") || startsWith(head, "MM\0*")) {
        // The CR2 mark at offset 8 settles the type whatever the file is called.
        if (startsWith(head, "CR\x02", 8)) return ContentType::cr2;
        const ContentType named = contentTypeForExtension(extension);
        // RAF and CR3 are not TIFF inside and their own signatures were tested above, so those
        // extensions are ignored here. A TIFF signature named nef gives NEF, while one named jpg
        // goes on to the DNG check.
        if (isRawType(named) && named != ContentType::raf && named != ContentType::cr3) return named;
        // Passes the file, not the first bytes, to look for the DNG version; this is how a DNG
        // with another extension is told from a plain TIFF.
        if (tiffHasDngVersion(file)) return ContentType::dng;
        return ContentType::tiff;
    }

    // "BM" alone is too weak: also ask for a known bitmap header size.
    if (startsWith(head, "BM") && head.size() >= 18) {
        // The header size is little-endian at offsets 14 to 17, hence the 18 bytes asked for
        // above: 28 00 00 00 gives 40. Text that merely starts with "BM" falls through.
        const quint32 dib = quint8(head[14]) | quint8(head[15]) << 8 | quint8(head[16]) << 16 | quint32(quint8(head[17])) << 24;
        if (dib == 12 || dib == 40 || dib == 52 || dib == 56 || dib == 64 || dib == 108 || dib == 124)
            return ContentType::bmp;
    }
    if (looksLikeSvg(head)) return ContentType::svg;
    return ContentType::unknown;
}

QString lowercasedExtensionOf(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 marks a hidden file, not an extension: ".jpg" gives "", "a.b.JPG" gives
    // "jpg". Dots in directory names do not count, as the name is cut out first.
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}

ContentType contentTypeOfFile(const QString& path) {
    const RegularFile file(path);
    if (!file.isOpen()) return ContentType::unknown;
    return sniffContentType(file, lowercasedExtensionOf(path));
}

// sniffContentType relies on this list to believe a raw extension; a TIFF-based kind missing here
// would be reported as DNG or TIFF.
bool isRawType(ContentType type) {
    switch (type) {
    case ContentType::dng: case ContentType::cr2: case ContentType::cr3: case ContentType::nef:
    case ContentType::arw: case ContentType::raf: case ContentType::orf: case ContentType::rw2:
        return true;
    default:
        return false;
    }
}

bool isMovieType(ContentType type) {
    return type == ContentType::quickTimeMovie || type == ContentType::mpeg4Movie || type == ContentType::m4vMovie;
}

QString mimeTypeName(ContentType type) {
    for (const TypeRow& row : kTypes)
        if (row.type == type) return QString::fromLatin1(row.mime);
    return {};
}

ContentType contentTypeForMimeName(const QString& mimeType) {
    // The comparison is exact and case-sensitive, so "image/JPEG" or a name with parameters gives
    // unknown.
    for (const TypeRow& row : kTypes)
        if (mimeType == QLatin1String(row.mime)) return row.type;
    return ContentType::unknown;
}

}  // namespace glimra
