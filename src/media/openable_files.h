#pragma once
// What the Open dialog lets the user choose, and the folder it starts in.

#include <QString>

namespace glimra {

// Folders always; files by a photo or video extension, else by a content type
// the program reads, sniffed as every decode does. Items that cannot be examined
// only by their extension.
bool isOpenableURL(const QString& path);

// The first existing one of Pictures, Downloads, Documents and Desktop, else home.
// Also where the Save As dialogs start.
QString openPanelStartFolder();

}  // namespace glimra
