#pragma once
// The application delegate: runs the one-time preference migration before
// anything reads a preference, takes the files opened from outside (the
// command line, a later launch), runs the launch sequence, and answers every
// way of quitting: Ctrl+Q, the desktop asking the program to quit, the last
// window closing, the session ending and SIGTERM.
//
//   app_delegate.cpp       initialisation, outside opens, the launch sequence
//   app_delegate_quit.cpp  quit questions, the end of the process, the session

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

#include "app/event_monitors.h"
#include "app/menu_tracking_observer.h"
#include "platform/clock.h"
#include "platform/preferences.h"

class QAction;
class QSessionManager;

namespace glimra {

class SingleInstance;
class WindowCoordinator;

// What the delegate uses of the rest of the program. An empty step is skipped:
// tests leave out what they do not watch.
struct AppDelegateServices {
    Clock* clock = &systemClock();
    Preferences* preferences = &Preferences::shared();
    // The viewer windows: the outside opens go to them, the quit asks them.
    WindowCoordinator* windows = nullptr;

    // First thing, before any window or setting reads the store.
    std::function<void()> runMigrations;
    // To the window showing the folder, an empty window, or a new one.
    std::function<void(const QStringList& urls)> routeOpenedURLs;
    // Closes the extra empty windows, once, shortly after launch.
    std::function<void()> closeDuplicateWindows;
    // The app-wide key routing and the outside-click end of search editing.
    std::function<EventMonitors*(QObject* parent)> makeEventMonitors;
    // Opens the Open dialog.
    std::function<void()> showOpenPanel;

    // Launch steps.
    // Makes the shared update object (its updater starts with it).
    std::function<void()> createUpdates;
    std::function<void(const QDateTime& reference)> sweepTemporaryFiles;
    // Empty in the program: the desktop's own title bar answers a double click.
    std::function<void()> installTitleBarDoubleClick;
    // Keeps the restore marker in step with the saved window list's restoring.
    std::function<void()> observeRestoring;
    // The first-launch terms prompt: true once accepted, false when refused.
    // Without a terms prompt there is nothing to accept.
    std::function<bool()> ensureTermsAccepted;
    // The offer to install a program run from outside an install location;
    // the installed copy opens the files this launch opened.
    std::function<void(const QStringList& launchFiles)> offerMoveToApplications;
    // One more launch for the default-viewer offers.
    std::function<void()> countDefaultOfferSession;
    std::function<void()> refreshRecentFolders;

    // Quitting.
    // From now on windows closing stay in the saved window list.
    std::function<void(bool quitting)> setQuitting;
    // Releases the display-sleep hold of every window's slideshow.
    std::function<void()> releaseDisplaySleep;
    // Writes the saved window list now, dropping a pending delayed write.
    std::function<void()> saveWindowListNow;
    // Leaves the event loop (every nested one too) with the status.
    std::function<void(int status)> exit;

    // The program's steps. The instance is the one answering later launches; an
    // installed copy takes it over before this one quits.
    static AppDelegateServices standard(SingleInstance* instance = nullptr);
};

class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr double kCloseDuplicatesDelay = 1.0;
    static constexpr double kRecentCheckSeconds = 3.0;

    // Runs the migration first. Without a coordinator in the services the
    // program's own is used.
    explicit AppDelegate(AppDelegateServices services = AppDelegateServices::standard(), QObject* parent = nullptr);
    ~AppDelegate() override;

    // ---- Outside opens and launch (app_delegate.cpp) ----

    // Files and folders opened from outside. Before the terms are accepted only
    // the last list waits, to open once they are.
    void applicationOpenURLs(const QStringList& urls);
    // The launch sequence, once the first window exists.
    void applicationDidFinishLaunching();
    bool termsAccepted() const;
    const std::optional<QStringList>& pendingOpen() const { return m_pendingOpen; }
    // Installs the app-wide monitors once; later calls do nothing.
    void installEventMonitors();
    EventMonitors* eventMonitors() const { return m_eventMonitors; }

    // "Open…" (Ctrl+O) and "Quit Glimra" (Ctrl+Q); every viewer window carries
    // them so their keys work, and the menu bar shows them.
    QAction* openAction() const { return m_openAction; }
    QAction* quitAction() const { return m_quitAction; }

    // ---- Quitting (app_delegate_quit.cpp) ----

    // Asks about unsaved edits, then quits unless the user cancelled.
    void requestQuit();
    // The answer to a quit request: true to quit now. With unsaved edits the
    // reply comes after the questions.
    void confirmQuit(std::function<void(bool)> reply);
    // SIGTERM and the like: no questions, the normal end of the process.
    void terminateNow();
    // The process is about to end: writes what must not be lost.
    void prepareForQuit();
    // The session manager: asks about unsaved edits when it lets us (the
    // logout is cancelled on Cancel), and never asks to be restarted, since no
    // window is reopened at launch.
    void commitData(QSessionManager& manager);
    void saveState(QSessionManager& manager);
    bool isQuitting() const { return m_terminating; }
    WindowCoordinator& windows() const { return *m_services.windows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deferredLaunchSteps();
    void terminate();

    AppDelegateServices m_services;
    std::optional<QStringList> m_pendingOpen;
    // The files opened from outside until the launch's offers are made.
    QStringList m_launchFiles;
    bool m_launchOffersMade = false;
    QPointer<MenuTrackingObserver> m_recentCheckObserver;
    QPointer<EventMonitors> m_eventMonitors;
    TimerHandle m_closeDuplicates;
    QAction* m_openAction;
    QAction* m_quitAction;
    bool m_quitInProgress = false;
    bool m_terminating = false;
    bool m_sessionCommitted = false;
    bool m_preparedForQuit = false;
};

}  // namespace glimra
