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



}  // namespace glimra
