#pragma once
// Where the running program lives. An AppImage is mounted for the run only, and
// a program started from removable or network media may be gone tomorrow: what
// another desktop calls running "from /Volumes/".

#include <QString>

namespace glimra {

// The AppImage file this process runs from (the runtime names it in $APPIMAGE),
// or "" when it is not an AppImage or the file is not there.
QString runningAppImagePath();

// The program file this process runs: the AppImage when it is one, else the
// executable. What a desktop entry for this run starts.
QString runningProgramPath();

// True for an AppImage run, or an executable under /media/, /run/media/ or /mnt/.
bool isOnMountedVolume(const QString& executablePath, const QString& appImagePath);
bool runsFromMountedVolume();

}  // namespace glimra
