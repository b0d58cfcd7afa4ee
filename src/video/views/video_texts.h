#pragma once
// The words of the video bar, and its key hints.

#include <QString>

#include "ui/shared/shortcut_tooltip.h"

namespace glimra {

inline const QString kPlayTitle = QStringLiteral("Play");
inline const QString kPauseTitle = QStringLiteral("Pause");
inline const QString kMuteTitle = QStringLiteral("Mute");
inline const QString kUnmuteTitle = QStringLiteral("Unmute");
inline const QString kNoSoundTooltip = QStringLiteral("This video has no sound");
inline const QString kVolumeAccessibleName = QStringLiteral("Volume");
inline const QString kPositionAccessibleName = QStringLiteral("Position");

// The keys of play/pause and of mute as the shortcut table shows them.
inline const QString kPlayPauseKeyText = QStringLiteral("Space");
inline const QString kToggleMuteKeyText = QStringLiteral("M");


}  // namespace glimra
