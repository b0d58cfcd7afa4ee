#pragma once
// The identities of the viewer window's per-slide work (the photo load's own is
// in model/). A change of any field ends the running work and starts it afresh.

#include <QHashFunctions>
#include <QString>

#include <optional>

#include "model/photo_load_key.h"

namespace glimra {

// One wait of the slide timer.
struct SlideshowTick {
    bool active = false;
    bool paused = false;
    std::optional<QString> url;
    bool isVideo = false;
    double hold = 0;  // seconds
    int ticks = 0;

    friend bool operator==(const SlideshowTick&, const SlideshowTick&) = default;
};

inline size_t qHash(const SlideshowTick& key, size_t seed = 0) {
    return qHashMulti(seed, key.active, key.paused, key.url.value_or(QString()), key.url.has_value(), key.isVideo,
                      key.hold, key.ticks);
}

// One run of the slideshow's progress line: the shown file and the tick count.
struct SlideshowKey {
    std::optional<QString> url;
    int ticks = 0;

    friend bool operator==(const SlideshowKey&, const SlideshowKey&) = default;
};

inline size_t qHash(const SlideshowKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.url.value_or(QString()), key.url.has_value(), key.ticks);
}

}  // namespace glimra
