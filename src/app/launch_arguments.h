#pragma once
// The paths given on the command line, read from their raw bytes. A path whose
// bytes are not valid UTF-8 (the file-name encoding) cannot be named by the
// program: its bytes would become U+FFFD and the file would read as missing.
// Such paths are set apart and the user is told which names cannot be read.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

namespace glimra {

struct LaunchArguments {
    // The paths the program can open, in their order.
    QStringList paths;
    // Each path that cannot be read, as given, with U+FFFD for the bytes that
    // are not text.
    QStringList unreadableNames;

    static LaunchArguments fromRaw(const QList<QByteArray>& arguments);
};

struct UnreadableNamesMessage {
    QString text;
    QString informative;
};

// What the alert says about the names (at least one).
UnreadableNamesMessage unreadableNamesMessage(const QStringList& names);

// What the alert says about named paths that do not exist (at least one).
UnreadableNamesMessage missingNamesMessage(const QStringList& paths);

// The alert, shown without waiting: window-modal over the parent (none: over the
// program). It deletes itself once answered.
QMessageBox* showUnreadableNames(const QStringList& names, QWidget* parent = nullptr);

// The alert over the active window once no other question is up (the launch's
// terms and install questions come first).
void showUnreadableNamesWhenFree(const QStringList& names);
// The alert for named paths that do not exist, over the window the open went
// to (none: the active window) once no other question is up: window-modal, in
// front of that window and with the keyboard.
void showMissingNamesWhenFree(const QStringList& paths, QWidget* over = nullptr);

}  // namespace glimra
