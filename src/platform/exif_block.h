#pragma once
// Exif data as it reaches the metadata library: never the file's own TIFF
// structure, but a small block rebuilt from it. The first directory and the
// Exif, GPS and interoperability directories are read with bounds on every
// count, offset and size, and each entry that reads cleanly is copied into a
// fresh block whose offsets are right by construction. Loops between
// directories, offsets outside the data and huge counts cannot survive the
// copy; the maker note (a vendor structure the library would parse) and the
// image data pointers are left out, and only their presence is kept.

#include "platform/byte_source.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace glimra {

// The largest value of one entry that is copied; larger ones are left out.
inline constexpr qint64 kMaxExifValueBytes = 64 * 1024;
// The rebuilt block stops growing here: entries beyond it are left out.
inline constexpr qint64 kMaxRebuiltExifBytes = 1024 * 1024;
// XMP, IPTC, Photoshop and colour profile data kept in a TIFF's first directory are taken out
// up to this size each.
inline constexpr qint64 kMaxEmbeddedBlockBytes = 4 * 1024 * 1024;

// Where one directory lies: in a TIFF structure starting at `base` of the
// source (offsets in the data count from there).
struct TiffDirectoryPlace {
    const ByteSource* source = nullptr;
    qint64 base = 0;
    bool bigEndian = false;
    qint64 offset = 0;  // of the directory, from base
};

// The places of a TIFF structure's first directory; none when the header at
// `base` is not TIFF. Accepts the variants of some raw formats (Panasonic's
// 0x55 and Olympus' "RO"/"RS" in place of 42).
std::optional<TiffDirectoryPlace> tiffFirstDirectory(const ByteSource& source, qint64 base);

// Where an entry of a directory keeps its data: the position in the source and
// the size; none when the tag is absent or its data lies outside the source.
struct TiffEntryData {
    qint64 position = 0;
    qint64 size = 0;
};
std::optional<TiffEntryData> tiffEntryData(const TiffDirectoryPlace& place, quint16 tag);

// The directory an entry belongs to.
enum class ExifGroup { image, photo, gps, interop };
// Which entries a rebuilt block keeps (the clean copy's choice); true keeps.
using ExifEntryFilter = std::function<bool(ExifGroup group, quint16 tag)>;

struct ExifBlock {
    QByteArray tiff;  // the rebuilt block: TIFF header, IFD0, Exif, GPS, interoperability
    bool hasMakerNote = false;
    bool hasThumbnail = false;  // IFD0 links on to a further directory
    // Entries of the first directory that hold other metadata blocks.
    QByteArray xmp;        // tag 700
    QByteArray iptc;       // tag 33723
    QByteArray photoshop;  // tag 34377 (image resources)
    QByteArray iccProfile;  // tag 34675
    int leftOut = 0;       // entries that could not be read or were too large
    int filteredOut = 0;   // entries the filter refused (the maker note among them)
};

struct ExifDirectoryPlaces {
    TiffDirectoryPlace ifd0;
    // Where the Exif and GPS directories are kept apart from the first
    // directory (Canon CR3 stores each in a TIFF of its own); else the first
    // directory's pointers are followed.
    std::optional<TiffDirectoryPlace> exif;
    std::optional<TiffDirectoryPlace> gps;
};

// The rebuilt block; none when not even the first directory can be read. With a
// filter, only the entries it keeps are copied; a directory left empty goes
// with its pointer.
std::optional<ExifBlock> rebuildExifBlock(const ExifDirectoryPlaces& places, const ExifEntryFilter& keep = {});
// The same for a TIFF structure starting at `base` of the source.
std::optional<ExifBlock> rebuildExifBlock(const ByteSource& source, qint64 base = 0, const ExifEntryFilter& keep = {});

}  // namespace glimra
