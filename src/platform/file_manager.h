#pragma once
// Handing a file to the desktop: showing it selected in the file manager, and
// giving it to the mail program. Every program runs from an argument list,
// never through a shell, so no file name can change what runs.

#include <QString>
#include <QStringList>

namespace glimra {

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems) to
// show the file selected; when no file manager answers, opens its folder.
void revealInFileManager(const QString& path);

// The program and arguments that start a new mail with the file attached.
QStringList emailCommand(const QString& path);
// Starts it; false when the program could not be started.
bool emailFile(const QString& path);

}  // namespace glimra
