#pragma once
// The metadata of a TIFF written again for a clean copy: a new file in the
// original's byte order with one directory that holds only the tags describing
// the picture (size, samples, depth, photometric and ink set, compression and
// predictor, palette, extra samples, sample format, resolution, orientation,
// colour profile and the like), each value copied byte for byte, and the
// strips or tiles of the first image copied as they are. Exif, GPS, XMP, IPTC,
// texts, dates, sub-images and further pages are left out. Layouts whose image
// data lies elsewhere (old-style JPEG, BigTIFF) are refused, not guessed at.
//
// Pure functions over bytes, safe on any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace glimra {

struct TiffCleaning {
    enum class Outcome {
        cleaned,
        unreadable,  // not TIFF, or a directory, value or strip outside the file
        unsupported  // a TIFF whose picture cannot be carried over untouched
    };
    Outcome outcome = Outcome::unreadable;
    QByteArray bytes;  // the copy, when cleaned
};
TiffCleaning cleanTiffMetadata(QByteArrayView tiff);

// The first directory's picture tags and values with the image data its strips
// or tiles hold, in a form that compares: what a copy must keep exactly. Empty
// when the structure cannot be followed.
QByteArray tiffPicture(QByteArrayView tiff);

// The tags of a copy's directory that do not describe the picture, and any
// further directory; a structure that cannot be followed is itself a finding.
QStringList tiffTagFindings(QByteArrayView tiff);

}  // namespace glimra
