#pragma once
// The identity of a viewer window's photo load. A change of any field ends the
// running load and starts it afresh.

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace glimra {

// One photo load: the current file and its content version. The stamp is always
// empty, so a load restarts exactly when the file or its version changes. Also
// tags the pixel size shown in the status row.
struct PhotoLoadKey {
    std::optional<QString> url;
    int version = 0;
    QString stamp;

    friend bool operator==(const PhotoLoadKey&, const PhotoLoadKey&) = default;
};

inline size_t qHash(const PhotoLoadKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.url.value_or(QString()), key.url.has_value(), key.version, key.stamp);
}

}  // namespace glimra
