#pragma once
// Process-wide notices between parts of the program that do not know each other.

#include <QObject>

namespace glimra {

class AppNotifications : public QObject {
    Q_OBJECT
signals:
    // Escape while an in-window dialog shows and no modal window is up: the key
    // router tells the dialog card of the window the key was pressed in (and
    // no other), which closes as its Cancel would.
    void dialogEscapePressed(QObject* window);
};

// The one instance, made on first use; main thread only.
AppNotifications& appNotifications();

}  // namespace glimra
