#pragma once
// The metadata an edited photo takes over from its original, read and written
// through Exiv2: the main image's descriptive tags (camera, dates, author,
// resolution), the Exif and GPS directories, and IPTC. Maker notes, the embedded
// thumbnail and the tags that describe the old image's layout are left behind;
// the orientation becomes 1 (the pixels are stored upright) and the Exif pixel
// dimensions become the new size.

#include "platform/content_type.h"

#include <QByteArray>
#include <QSize>

#include <memory>
#include <optional>

namespace glimra {

class RegularFile;

class CarriedMetadata {
public:
    CarriedMetadata();
    ~CarriedMetadata();
    CarriedMetadata(CarriedMetadata&&) noexcept;
    CarriedMetadata& operator=(CarriedMetadata&&) noexcept;

    // What the file holds of the above; only the orientation 1 when it holds
    // nothing readable (Exiv2 refuses many files and every failure counts so).
    // separateExif is the file's Exif block where its image source found one
    // apart from the image: Exiv2 0.27 misses the Exif items of many HEIC files.
    static CarriedMetadata read(const RegularFile& file, const QByteArray& separateExif = {});

    // The metadata for an image of this size: orientation 1, and the Exif pixel
    // dimensions when the original had an Exif directory.
    void setImageSize(QSize size);

    bool hasGps() const;
    bool hasIptc() const;

    // Encoded JPEG, TIFF or PNG bytes with the metadata added (PNG: Exif in our
    // own eXIf chunk before the image data, IPTC as the usual raw-profile text);
    // none when the bytes cannot be rewritten.
    std::optional<QByteArray> writeInto(const QByteArray& encoded, ContentType type) const;
    // The Exif block as a TIFF structure (what HEIC's Exif item holds).
    QByteArray exifBlock() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Adds an eXIf chunk holding the Exif block right after the header chunk of a
// PNG stream, dropping any eXIf it had; none when the bytes are not a PNG.
std::optional<QByteArray> withPngExifChunk(const QByteArray& png, const QByteArray& exif);

}  // namespace glimra
