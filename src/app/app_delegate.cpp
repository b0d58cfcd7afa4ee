/*
 * Sets up the program's launch and the routing of paths opened from outside. The constructor runs
 * the migrations, makes the two actions and hooks into the application's quit and session signals;
 * applicationDidFinishLaunching() then starts the early steps and leaves the terms prompt and what
 * depends on it to the next event loop turn. Paths that arrive before the terms are accepted wait
 * in m_pendingOpen, and m_launchFiles gathers the routed ones until the install offer takes them.
 * Empty service functions are skipped, but the clock and the preferences are used without a null
 * check.
 */
#include "app/app_delegate.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QTimer>

#include "app/event_monitors.h"
#include "app/install_offer.h"
#include "app/menu_tracking_observer.h"
#include "app/open_panel.h"
#include "app/terms_prompt.h"
#include "app/update_prompts.h"
#include "app/viewer_window.h"
#include "app/window_coordinator.h"
#include "app/window_restore_store.h"
#include "media/recent_folders.h"
#include "media/temporary_files.h"
#include "model/viewer_model.h"
#include "platform/launch_timing.h"
#include "platform/preferences.h"
#include "platform/single_instance.h"
#include "settings/default_offer_record.h"
#include "settings/defaults_migration.h"
#include "settings/updates.h"

namespace glimra {

AppDelegateServices AppDelegateServices::standard(SingleInstance* instance) {
    AppDelegateServices services;
    services.runMigrations = runDefaultsMigrations;
    services.windows = &WindowCoordinator::shared();
    services.routeOpenedURLs = [](const QStringList& urls) { WindowCoordinator::shared().routeOpenedURLs(urls); };
    services.closeDuplicateWindows = [] { WindowCoordinator::shared().closeDuplicateWindows(); };
    services.makeEventMonitors = [](QObject* parent) { return new EventMonitors(KeyRouter(), parent); };
    services.showOpenPanel = glimra::showOpenPanel;
    services.sweepTemporaryFiles = [](const QDateTime& reference) {
        sweepStaleTempFilesInBackground(temporaryDirectory(), reference);
    };
    services.refreshRecentFolders = [] { RecentFolders::shared().refresh(); };
    services.exit = QCoreApplication::exit;
    // The end writes the saved window list of a store the windows made.
    services.saveWindowListNow = [] {
        if (WindowRestoreStore::sharedExists()) WindowRestoreStore::shared().saveNow();
    };
    // Every window's slideshow lets the display sleep, not only the active one's.
    services.releaseDisplaySleep = [] {
        for (ViewerWindow* window : WindowCoordinator::shared().windows()) window->model()->releaseDisplaySleep();
    };
    services.setQuitting = [](bool quitting) { WindowRestoreStore::shared().setQuitting(quitting); };
    services.createUpdates = [] {
        Updates& updates = Updates::shared();
        auto* prompts = new UpdatePrompts(UpdatePromptServices::standard(updates), &updates);
        prompts->follow(updates.controller());
    };
    services.observeRestoring = [] {
        WindowRestoreStore::shared().onRestoringChanged = [](bool restoring) {
            RestoreMarker::shared().setRestoring(restoring);
        };
    };
    services.ensureTermsAccepted = [] { return glimra::ensureTermsAccepted(); };
    // Holds the instance weakly: the offer is made later, and if the instance is gone by then it
    // gets null instead of a dangling pointer.
    services.offerMoveToApplications = [instance = QPointer<SingleInstance>(instance)](const QStringList& files) {
        offerToInstall(InstallOfferServices::standard(instance), files);
    };
    services.countDefaultOfferSession = [] { glimra::countDefaultOfferSession(Preferences::shared()); };
    return services;
}

AppDelegate::AppDelegate(AppDelegateServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    // windows() and the quit code dereference this pointer unchecked, so a null one is replaced
    // before anything else runs.
    if (!m_services.windows) m_services.windows = &WindowCoordinator::shared();
    if (m_services.runMigrations) m_services.runMigrations();
    markLaunchStep("settings migrations");

    m_openAction = new QAction(QStringLiteral("Open\u2026"), this);
    m_openAction->setShortcut(QKeySequence::Open);
    connect(m_openAction, &QAction::triggered, this, [this] {
        if (m_services.showOpenPanel) m_services.showOpenPanel();
    });
    m_quitAction = new QAction(QStringLiteral("Quit Glimra"), this);
    m_quitAction->setShortcut(QKeySequence::Quit);
    m_quitAction->setMenuRole(QAction::QuitRole);
    connect(m_quitAction, &QAction::triggered, this, &AppDelegate::requestQuit);

    // Every quit the platform asks for (the last window closing included)
    // arrives as a Quit event on the application.
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::prepareForQuit);
    // Direct, because the handler gets a reference to the session manager and has to give its
    // answer before the signal returns. A queued call would come too late to cancel.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &AppDelegate::commitData, Qt::DirectConnection);
    connect(qApp, &QGuiApplication::saveStateRequest, this, &AppDelegate::saveState, Qt::DirectConnection);
}

AppDelegate::~AppDelegate() = default;

// Reads the preference at each call instead of keeping a flag, so an acceptance counts as soon as
// it is stored. A stored version of 0 means not accepted; 1 or higher does.
bool AppDelegate::termsAccepted() const {
    if (!m_services.ensureTermsAccepted) return true;
    return m_services.preferences->value(prefs::termsAcceptedVersion) >= 1;
}

// An empty list is ignored, so it cannot replace one that is waiting. Before acceptance a new list
// replaces the waiting one: [a] and then [b] leaves [b]. After acceptance the list is routed at
// once, and also recorded while the launch's offers are still to come.
void AppDelegate::applicationOpenURLs(const QStringList& urls) {
    if (urls.isEmpty()) return;
    if (!termsAccepted()) {
        m_pendingOpen = urls;
        return;
    }
    // The window that takes them comes to the front: the routing raises a
    // window it reuses, and a new window is shown active.
    if (!m_launchOffersMade) m_launchFiles.append(urls);
    if (m_services.routeOpenedURLs) m_services.routeOpenedURLs(urls);
}

void AppDelegate::applicationDidFinishLaunching() {
    if (m_services.createUpdates) m_services.createUpdates();
    markLaunchStep("launch: update object");
    if (m_services.sweepTemporaryFiles) m_services.sweepTemporaryFiles(m_services.clock->now());
    markLaunchStep("launch: sweep started");
    // Timed by the service clock, like the sweep's reference time, so a clock supplied by the
    // caller decides when this runs.
    m_closeDuplicates = m_services.clock->schedule(kCloseDuplicatesDelay, this, [this] {
        if (m_services.closeDuplicateWindows) m_services.closeDuplicateWindows();
    });
    installEventMonitors();
    if (m_services.installTitleBarDoubleClick) m_services.installTitleBarDoubleClick();
    if (m_services.observeRestoring) m_services.observeRestoring();
    // A zero timer fires once control is back in the event loop, so this function returns before
    // the terms prompt can hold it up. With the delegate as context, nothing fires after its
    // destruction.
    QTimer::singleShot(0, this, &AppDelegate::deferredLaunchSteps);
}

// The order matters: the terms come first because a refusal ends the function, so nothing is
// opened, offered or counted. The waiting paths come before the install offer, because they join
// the list it is given.
void AppDelegate::deferredLaunchSteps() {
    if (m_services.ensureTermsAccepted && !m_services.ensureTermsAccepted()) {
        // Refused: the program ends and nothing waiting is opened.
        m_pendingOpen.reset();
        requestQuit();
        return;
    }
    // Empties the member before routing, so a waiting list is opened only once, even if routing
    // leads back into this object.
    if (auto urls = std::exchange(m_pendingOpen, std::nullopt)) {
        m_launchFiles.append(*urls);
        if (m_services.routeOpenedURLs) m_services.routeOpenedURLs(*urls);
    }
    markLaunchStep("next turn: terms checked, waiting paths opened");
    // An installed copy that takes over opens what this launch opened.
    m_launchOffersMade = true;
    // With the flag already set, paths that arrive while the offer is being answered are routed
    // but not recorded: a launch with a.png, followed by b.png during the offer, hands over only
    // a.png.
    if (m_services.offerMoveToApplications) m_services.offerMoveToApplications(std::exchange(m_launchFiles, {}));
    markLaunchStep("next turn: install offer");
    if (m_services.countDefaultOfferSession) m_services.countDefaultOfferSession();
    markLaunchStep("next turn: default offer counted");
    // Takes an earlier observer out before making the next, so that one menu opening is not
    // watched twice. On the first run the pointer is null and this is skipped.
    if (m_recentCheckObserver) {
        qApp->removeEventFilter(m_recentCheckObserver);
        delete m_recentCheckObserver;
    }
    m_recentCheckObserver = new MenuTrackingObserver(kRecentCheckSeconds, *m_services.clock, [this] {
        if (m_services.refreshRecentFolders) m_services.refreshRecentFolders();
    }, this);
    qApp->installEventFilter(m_recentCheckObserver);
}

void AppDelegate::installEventMonitors() {
    // The pointer is a QPointer, so if the monitors are destroyed, a later call makes new ones.
    if (m_eventMonitors || !m_services.makeEventMonitors) return;
    m_eventMonitors = m_services.makeEventMonitors(this);
    // Qt asks the filter installed last first, so the monitors see an event before the delegate's
    // own filter from the constructor, and can hold it back.
    qApp->installEventFilter(m_eventMonitors);
}

}  // namespace glimra
