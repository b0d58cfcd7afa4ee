#pragma once
// The identity of a viewer window's photo: which file, which content version and
// which bytes on disk. A change of any field ends the running load and starts it
// afresh.

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace glimra {

// One photo load: the current file, its content version (raised by a save over
// it or a rescan that saw it change) and its change stamp (fileStamp), read off
// the main thread once the load has started; empty until then. A file rewritten
// under the same name and version is a new key as soon as its new stamp is
// read. Also tags the pixel size shown in the status row.
struct PhotoLoadKey {
    std::optional<QString> url;
    int version = 0;
    QString stamp;

    // The same file and version, whatever is known of its stamp.
    bool sameFile(const PhotoLoadKey& other) const { return url == other.url && version == other.version; }

    friend bool operator==(const PhotoLoadKey&, const PhotoLoadKey&) = default;
};

inline size_t qHash(const PhotoLoadKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.url.value_or(QString()), key.url.has_value(), key.version, key.stamp);
}

}  // namespace glimra
