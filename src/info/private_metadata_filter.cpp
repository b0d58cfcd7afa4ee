/*
 * Judges a metadata tag against the chosen cleaning mode. Exif entries and Exiv2 keys are both
 * reduced to a bare tag name plus a namespace and then meet the same rules in removes, so the
 * block writer and the check of the copy cannot disagree. GPS entries are turned away before that
 * step, whatever the mode.
 */
#include "info/private_metadata_filter.h"

#include "info/private_metadata_tags.h"

namespace glimra {
namespace {

const QLatin1StringView kOrientation("Orientation");
const QLatin1StringView kExifNamespace("exif");
const QLatin1StringView kIptcNamespace("iptc");

// The namespaces whose every tag is Exif-type metadata.
bool isExifTypeNamespace(const QString& nameSpace) {
    const QString lower = nameSpace.toLower();
    return lower.contains(QLatin1String("exif")) || lower.contains(QLatin1String("tiff")) ||
           lower.contains(QLatin1String("gps"));
}

}  // namespace

bool PrivateMetadataFilter::removes(const QString& tagName, const QString& nameSpace) const {
    const bool location = isLocationTagName(tagName);
    // Location tags count as private too, so noPrivateData removes at least what noLocation does.
    const bool isPrivate = location || privateTagLabel(tagName).has_value();
    switch (m_mode) {
    case CleanCopyMode::noLocation: return location;
    case CleanCopyMode::noPrivateData: return isPrivate;
    case CleanCopyMode::noEXIF:
        if (isExifTypeNamespace(nameSpace)) return tagName != kOrientation;
        return isPrivate || isDateTimeTagName(tagName);
    }
    return true;
}

bool PrivateMetadataFilter::keepsExifEntry(ExifGroup group, quint16 tag) const {
    if (group == ExifGroup::gps) return false;
    return !removes(metadataTagName(exifTagKey(group, tag)), kExifNamespace);
}

bool PrivateMetadataFilter::keepsItem(const QString& key, const QString& xmpNamespace) const {
    // The name alone would not do: "Exif.GPSInfo.GPSImgDirection" becomes "ImgDirection", which
    // holds no location part, and noLocation would keep it.
    if (key.startsWith(QLatin1String("Exif.GPSInfo."))) return false;
    QString nameSpace = xmpNamespace;
    if (key.startsWith(QLatin1String("Exif."))) nameSpace = kExifNamespace;
    else if (key.startsWith(QLatin1String("Iptc."))) nameSpace = kIptcNamespace;
    return !removes(metadataTagName(key), nameSpace);
}

ExifEntryFilter PrivateMetadataFilter::exifFilter() const {
    // The filter is captured by value, so the callable may outlive this object.
    return [filter = *this](ExifGroup group, quint16 tag) { return filter.keepsExifEntry(group, tag); };
}

MetadataKeep PrivateMetadataFilter::itemFilter() const {
    return [filter = *this](const QString& key, const QString& ns) { return filter.keepsItem(key, ns); };
}

}  // namespace glimra
