#pragma once
// Handing a file to the desktop: showing it selected in the file manager,
// giving it to the mail program or to an application that opens its type. Every program runs from an argument list,
// never through a shell, so no file name can change what runs.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace glimra {

// Whether an installed application opens the type or scheme
// ("inode/directory", "x-scheme-handler/mailto").
bool desktopHandles(const QString& mimeType);

// Asks the file manager over D-Bus (org.freedesktop.FileManager1.ShowItems) to
// show the file selected; when no file manager answers, opens its folder. When
// nothing can show folders either, `failed` runs (later, on this thread).
void revealInFileManager(const QString& path, std::function<void()> failed = {});

// The program and arguments that start a new mail with the file attached.
QStringList emailCommand(const QString& path);
// Starts it; false when no mail program is set up or the program could not be
// started.
bool emailFile(const QString& path);

// An installed application as its desktop file describes it.
struct DesktopApplication {
    QString id;    // "org.gnome.eog.desktop"
    QString name;  // "Image Viewer"
    QString exec;  // the Exec line, field codes and all
    bool operator==(const DesktopApplication&) const = default;
};

// The visible applications whose desktop files list the file's type, each once
// (a user's file hides a system one of the same id), by name; ours left out.
QList<DesktopApplication> applicationsOpening(const QString& path, const QStringList& applicationFolders = {});
// The program and arguments an Exec line gives for one file: quoting undone,
// %f %F %u %U replaced by the file (as one argument), other field codes dropped.
// Empty for a line that cannot be read.
QStringList execArguments(const QString& exec, const QString& path);
// Starts the application with the file; false when it could not start.
bool launchWith(const DesktopApplication& application, const QString& path);

}  // namespace glimra
