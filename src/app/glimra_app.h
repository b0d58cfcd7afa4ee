#pragma once
// The application: the one "main" window scene, whose windows are viewer
// windows, and the application delegate that launches, opens and quits.

#include <QObject>
#include <QStringList>

#include <chrono>

#include "app/app_delegate.h"

namespace glimra {

class ViewerWindow;

class GlimraApp : public QObject {
    Q_OBJECT
public:
    // The launch's work that the first photo does not need starts when the
    // photo is on screen, or after this long without one.
    static constexpr std::chrono::milliseconds kFirstPhotoWait{1500};

    // Creates the delegate first, which runs the one-time preference migration
    // before any window reads a preference.
    explicit GlimraApp(QObject* parent = nullptr);
    explicit GlimraApp(AppDelegateServices services, QObject* parent = nullptr);

    AppDelegate* delegate() const { return m_delegate; }

    // Opens a new "main" window at the scene's default size, in front.
    ViewerWindow* openWindow();

    // The launch: the paths given on the command line are routed like any
    // outside open (with no window yet they wait for the first one, which
    // opens them when it is shown); then the scene's first window; then the
    // launch sequence.
    void launch(const QStringList& paths);

    // A later launch handed its paths over: opened like the command line's;
    // none asks for a new window.
    void openRequested(const QStringList& paths);

private:
    AppDelegate* m_delegate;
};

// Absolute, standardized paths of command-line arguments.
QStringList absolutePaths(const QStringList& paths);

}  // namespace glimra
