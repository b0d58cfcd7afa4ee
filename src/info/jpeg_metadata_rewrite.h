#pragma once
// The metadata of a JPEG written again for a clean copy, segment by segment:
// the Exif block is rebuilt without the entries the mode removes, XMP and IPTC
// lose the same items, and the segments that can carry private data beyond
// them (extended XMP, other Photoshop resources, vendor application segments,
// comments where the mode removes free text, multi-picture data and whatever
// follows the end of the image) are left out. The frame, the tables, the scan
// data, the colour profile and the JFIF and Adobe segments are copied byte for
// byte, so the compressed image is untouched.
//
// Pure functions over bytes, safe on any thread.

#include "info/private_metadata_filter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace glimra {

struct JpegCleaning {
    bool ok = false;     // false: the file's structure could not be followed
    QByteArray bytes;    // the rewritten file
    int removed = 0;     // the items the mode removed (nothing to do when 0)
};
JpegCleaning cleanJpegMetadata(QByteArrayView bytes, const PrivateMetadataFilter& filter);

// What a clean copy of this mode must no longer hold, found again in its
// bytes: segments of the kinds above and every item the mode removes, each
// named for the log. Empty when the copy is clean; a file that cannot be
// followed is itself a finding.
QStringList jpegPrivateFindings(QByteArrayView bytes, const PrivateMetadataFilter& filter);

// The entropy-coded data of every scan with the tables and frame before it:
// what must stay byte for byte in a copy (tests and the copy's check compare it).
QByteArray jpegImageData(QByteArrayView bytes);

}  // namespace glimra
