#pragma once
// The application: the one "main" window scene, whose windows are viewer
// windows. The launch and open handling of the application delegate, the menu
// bar and the key routing attach here.

#include <QObject>
#include <QStringList>

namespace glimra {

class ViewerWindow;

class GlimraApp : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1100;
    static constexpr int kDefaultHeight = 760;

    // Runs the one-time preference migration before any window reads a preference.
    explicit GlimraApp(QObject* parent = nullptr);

    // Opens a new "main" window at the scene's default size.
    ViewerWindow* openWindow();

    // The launch: the paths given on the command line are routed like any
    // outside open; with no window yet they wait for the first one, which opens
    // them when it is shown.
    void launch(const QStringList& paths);
};

}  // namespace glimra
