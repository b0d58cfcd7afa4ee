/*
 * Turns raw stored values into usable settings: each reader takes the store, checks what it finds
 * and substitutes a default for what is missing or not accepted. Nothing is written back, so an
 * unusable value stays in the store and is judged again on each read. Settings limited to a fixed
 * list of words share oneOf for that check.
 */
#include "settings/preferences.h"

#include <QStringList>

#include <algorithm>
#include <limits>

#include "media/transparent_backdrop_mode.h"
#include "platform/defaults_store.h"

namespace glimra::prefs {

namespace {

constexpr int kDefaultSlideshowSeconds = 4;
constexpr int kShortestSlideshowSeconds = 1;

QString oneOf(const DefaultsStore& store, const QString& key, const QStringList& allowed, const QString& fallback) {
    // The match is exact and case-sensitive: "Zoom" is not "zoom" and gives the fallback.
    const auto value = store.stringValue(key);
    return value && allowed.contains(*value) ? *value : fallback;
}

}  // namespace

QString mouseWheelMode(const DefaultsStore& store) {
    return oneOf(store, kMouseWheelMode, {QStringLiteral("browse"), QStringLiteral("zoom")}, QStringLiteral("browse"));
}

QString photoTransition(const DefaultsStore& store) {
    return oneOf(store, kPhotoTransition, {QStringLiteral("fadeSlide"), QStringLiteral("fade"), QStringLiteral("none")},
                 QStringLiteral("fadeSlide"));
}

bool cropSaveReplacesOriginal(const DefaultsStore& store) {
    return store.stringValue(kCropSaveMode) == QStringLiteral("replace");
}

bool videoAutoplay(const DefaultsStore& store) { return store.boolValue(kVideoAutoplay).value_or(true); }
bool videoStartMuted(const DefaultsStore& store) { return store.boolValue(kVideoStartMuted).value_or(true); }
bool translucentWindow(const DefaultsStore& store) { return store.boolValue(kTranslucentWindow).value_or(true); }

bool transparentBackdropShown(const DefaultsStore& store) {
    return storedTransparentBackdropMode(store) == TransparentBackdropMode::checker;
}

bool rememberRecentFolders(const DefaultsStore& store) {
    return store.boolValue(kRememberRecentFolders).value_or(true);
}

int slideshowInterval(const DefaultsStore& store) {
    const auto value = store.intValue(kSlideshowInterval);
    // Too small a value takes the default rather than the nearest limit: 0 gives 4, not 1.
    if (!value || *value < kShortestSlideshowSeconds) return kDefaultSlideshowSeconds;
    // The cap is applied in 64 bits before narrowing, so 3000000000 gives 2147483647 instead of a
    // wrapped number.
    return int(std::min<qint64>(*value, std::numeric_limits<int>::max()));
}

QString slideshowTransition(const DefaultsStore& store) {
    return oneOf(store, kSlideshowTransition,
                 {QStringLiteral("fade"), QStringLiteral("slide"), QStringLiteral("push"), QStringLiteral("zoom"),
                  QStringLiteral("wipe"), QStringLiteral("flip"), QStringLiteral("random"), QStringLiteral("none")},
                 QStringLiteral("fade"));
}

bool slideshowLoop(const DefaultsStore& store) { return store.boolValue(kSlideshowLoop).value_or(true); }
// Unlike the other on/off settings read with value_or here, this one is off when absent.
bool slideshowShuffle(const DefaultsStore& store) { return store.boolValue(kSlideshowShuffle).value_or(false); }

}  // namespace glimra::prefs
