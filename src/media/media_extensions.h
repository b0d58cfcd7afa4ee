#pragma once
// The program's one test of what counts as a photo or a video: the lower-cased
// file-name extension. The Open dialog, folder listing, probes, caches and media
// kinds all ask these sets.

#include <QSet>
#include <QString>

namespace glimra {

// The 20 photo extensions, lower case.
const QSet<QString>& imageExtensions();
// The 3 video extensions, lower case.
const QSet<QString>& videoExtensions();

// Lower-cased extension of a file name (full Unicode lower-casing); "" when none.
QString lowercasedExtension(const QString& fileName);

inline bool isImageExtension(const QString& ext) { return imageExtensions().contains(ext); }
inline bool isVideoExtension(const QString& ext) { return videoExtensions().contains(ext); }
inline bool isMediaFileName(const QString& name) {
    const QString ext = lowercasedExtension(name);
    return isImageExtension(ext) || isVideoExtension(ext);
}

}  // namespace glimra
