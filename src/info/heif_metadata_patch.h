#pragma once
// New Exif and XMP data for a HEIC or HEIF file without touching its coded
// images: Exiv2 cannot write these files and libheif cannot copy coded data,
// so the file's own item tables are patched. New data that fits the item's
// place is written there (the rest of the place zeroed) and the item's length
// corrected; larger data goes into a new data box at the end of the file and
// the item's offset and length point there. Only the plain layout is patched:
// one Exif item and at most one XMP item, each stored in one extent at a file
// offset of this file; anything else is refused with its reason, and every
// patched file is read again before it is given back.
//
// Pure functions over bytes, safe on any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace glimra {

// The metadata items of a file as the patch sees them.
struct HeifMetadataItems {
    QString refusal;  // not empty: the layout cannot be patched safely
    std::optional<quint32> exifItem, xmpItem;
    QByteArray exif;  // the Exif item's data: the offset of the TIFF header, then the rest
    QByteArray xmp;
};
HeifMetadataItems readHeifMetadataItems(QByteArrayView file);

struct HeifMetadataPatch {
    // The replacement data of each item; none leaves it as it is.
    std::optional<QByteArray> exif;
    std::optional<QByteArray> xmp;
};

struct HeifPatchResult {
    bool patched = false;
    QByteArray bytes;  // patched: the new file
    QString refusal;   // otherwise: why, in short English (for the log, never shown)
};
HeifPatchResult patchHeifMetadata(QByteArrayView file, const HeifMetadataPatch& patch);

}  // namespace glimra
