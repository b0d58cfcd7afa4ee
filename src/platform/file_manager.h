#pragma once
// Shows a file in the desktop's file manager, selected in its folder.

#include <QString>

namespace glimra {

// Asks the file manager over the session bus (org.freedesktop.FileManager1);
// when none answers, opens the file's folder with the desktop's default
// handler. Never blocks: the answer is awaited on the event loop.
void showInFileManager(const QString& path);

}  // namespace glimra
