#pragma once
// What a clean copy removes, by mode, over the private-metadata vocabulary: the
// one decision that the writer applies to every block and the check of the
// written copy applies again. Tags are judged by their top-level name.

#include "platform/exif_block.h"
#include "platform/metadata_filter.h"

#include <QString>

namespace glimra {

// In the order the menus list them.
enum class CleanCopyMode { noLocation, noPrivateData, noEXIF };

class PrivateMetadataFilter {
public:
    explicit PrivateMetadataFilter(CleanCopyMode mode) : m_mode(mode) {}
    CleanCopyMode mode() const { return m_mode; }

    // Whether a tag goes, by its bare name and the namespace it lives in (Exif
    // entries count as the "exif" namespace, IPTC data sets as "iptc").
    bool removes(const QString& tagName, const QString& nameSpace) const;
    // The same for an Exif entry: GPS entries go in every mode.
    bool keepsExifEntry(ExifGroup group, quint16 tag) const;
    // The same for an XMP property or an IPTC data set by its Exiv2 key.
    bool keepsItem(const QString& key, const QString& xmpNamespace) const;

    ExifEntryFilter exifFilter() const;
    MetadataKeep itemFilter() const;

    // JPEG comments and Photoshop captions are free text: they stay only in a
    // copy that loses nothing but its location.
    bool keepsFreeText() const { return m_mode == CleanCopyMode::noLocation; }

private:
    CleanCopyMode m_mode;
};

}  // namespace glimra
