#pragma once
// The preference keys the Settings window edits, with the value that counts when a
// key is absent or holds the wrong type. Readers call these instead of reading the
// store by hand, so every view and model agrees on the defaults.

#include <QString>

namespace glimra {

class DefaultsStore;

namespace prefs {

inline const QString kMouseWheelMode = QStringLiteral("mouseWheelMode");
inline const QString kPhotoTransition = QStringLiteral("photoTransition");
inline const QString kCropSaveMode = QStringLiteral("cropSaveMode");
inline const QString kVideoAutoplay = QStringLiteral("videoAutoplay");
inline const QString kVideoStartMuted = QStringLiteral("videoStartMuted");
inline const QString kTranslucentWindow = QStringLiteral("translucentWindow");
inline const QString kTransparentBackdrop = QStringLiteral("transparentBackdrop");
inline const QString kRememberRecentFolders = QStringLiteral("rememberRecentFolders");
inline const QString kSlideshowInterval = QStringLiteral("slideshowInterval");
inline const QString kSlideshowTransition = QStringLiteral("slideshowTransition");
inline const QString kSlideshowLoop = QStringLiteral("slideshowLoop");
inline const QString kSlideshowShuffle = QStringLiteral("slideshowShuffle");

// "browse" or "zoom"; anything else counts as "browse".
QString mouseWheelMode(const DefaultsStore& store);
// "fadeSlide", "fade" or "none"; absent or unknown counts as "fadeSlide".
QString photoTransition(const DefaultsStore& store);
// True only for "replace": any other value means a copy.
bool cropSaveReplacesOriginal(const DefaultsStore& store);
bool videoAutoplay(const DefaultsStore& store);
bool videoStartMuted(const DefaultsStore& store);
bool translucentWindow(const DefaultsStore& store);
// "none" switches the checkerboard off; anything else or absent keeps it.
bool transparentBackdropShown(const DefaultsStore& store);
bool rememberRecentFolders(const DefaultsStore& store);
// Seconds; absent or below 1 counts as 4.
int slideshowInterval(const DefaultsStore& store);
// A transition kind's raw value; absent or unknown counts as "fade".
QString slideshowTransition(const DefaultsStore& store);
bool slideshowLoop(const DefaultsStore& store);
bool slideshowShuffle(const DefaultsStore& store);

}  // namespace prefs
}  // namespace glimra
