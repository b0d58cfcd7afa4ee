// The application delegate: the launch in its order, files that wait for the
// terms, the launch's clean-up of extra empty windows, the menu observer, and
// every way of quitting.

#include "app/window_coordinator.h"
#include "app/app_delegate.h"
#include "app/glimra_app.h"
#include "app/install_offer.h"
#include "app/viewer_window.h"
#include "app/window_restore_store.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTimer>

#include "model/model_test_support.h"
#include "platform/defaults_store.h"
#include "settings/default_offer_record.h"
#include "settings/defaults_migration.h"

namespace glimra {
namespace {

const QString kTermsKey = QStringLiteral("termsAcceptedVersion");

QList<ViewerWindow*> viewerWindows(bool visibleOnly = true) {
    QList<ViewerWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<ViewerWindow*>(widget);
        if (window && (window->isVisible() || !visibleOnly)) windows.append(window);
    }
    return windows;
}

class AppDelegateTest : public test::ModelTest {
protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        useProgramPhotos();
        sharedDefaults().setInt(kTermsKey, 1);
    }

    void TearDown() override {
        // Deleted rather than closed: a window with unsaved edits would ask.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(viewerWindows(false));
        for (WindowCoordinator* coordinator : {&windows, &WindowCoordinator::shared()}) {
            coordinator->takePendingURLs();
            coordinator->setOpenWindowAction(nullptr);
        }
        sharedDefaults().remove(kTermsKey);
        test::ModelTest::TearDown();
    }

    // Services whose every step notes its name and how many viewer windows
    // were open then.
    AppDelegateServices loggingServices() {
        AppDelegateServices s;
        s.clock = &clock;
        s.windows = &windows;
        const auto note = [this](const QString& name) {
            log.append(name + QStringLiteral("@") + QString::number(viewerWindows().size()));
        };
        s.runMigrations = [note] { note(QStringLiteral("migrate")); };
        s.routeOpenedURLs = [note, this](const QStringList& urls) {
            note(QStringLiteral("route"));
            routed.append(urls);
        };
        s.closeDuplicateWindows = [note] { note(QStringLiteral("closeDuplicates")); };
        s.makeEventMonitors = [note](QObject* parent) {
            note(QStringLiteral("eventMonitors"));
            return new EventMonitors(KeyRouter(), parent);
        };
        s.createUpdates = [note] { note(QStringLiteral("updates")); };
        s.sweepTemporaryFiles = [note, this](const QDateTime& reference) {
            note(QStringLiteral("sweep"));
            EXPECT_EQ(reference, clock.now());
        };
        s.installTitleBarDoubleClick = [note] { note(QStringLiteral("titleBar")); };
        s.observeRestoring = [note] { note(QStringLiteral("restoring")); };
        s.ensureTermsAccepted = [note, this] {
            note(QStringLiteral("terms"));
            if (acceptTerms) sharedDefaults().setInt(kTermsKey, 1);
            return acceptTerms;
        };
        s.offerMoveToApplications = [note, this](const QStringList& files) {
            note(QStringLiteral("moveToApplications"));
            offeredWith.append(files);
        };
        s.countDefaultOfferSession = [note] { note(QStringLiteral("offerSession")); };
        s.refreshRecentFolders = [note] { note(QStringLiteral("recentFolders")); };
        s.setQuitting = [this](bool quitting) { quittingSet.append(quitting); };
        s.releaseDisplaySleep = [note] { note(QStringLiteral("releaseDisplaySleep")); };
        s.saveWindowListNow = [note] { note(QStringLiteral("saveWindowList")); };
        s.exit = [this](int status) { exits.append(status); };
        return s;
    }

    // A window whose model shows a photo rotated but not saved.
    ViewerWindow* windowWithUnsavedEdits(GlimraApp& app, const QString& name) {
        ViewerWindow* window = app.openWindow();
        EXPECT_TRUE(settle([&] { return window->model()->window() != nullptr; }));
        ViewerModelTestAccess::setListQuietly(*window->model(), {dir.writeImage(name, 8, 8)}, 0);
        ViewerModelTestAccess::setRotation(*window->model(), 1);
        return window;
    }

    // The windows' questions about unsaved edits are noted and answered by the test.
    WindowCoordinator::Services coordinatorServices() {
        WindowCoordinator::Services s;
        s.preferences = &preferences.preferences();
        s.askToSaveEdits = [this](QWidget*, const QString& name, std::function<void(UnsavedEditsAnswer)> answer) {
            askedAbout.append(name);
            pendingAnswer = std::move(answer);
        };
        return s;
    }

    test::TempDir dir;
    WindowCoordinator windows{coordinatorServices()};
    QStringList log;
    QList<QStringList> routed;
    // The files each install offer would hand an installed copy.
    QList<QStringList> offeredWith;
    QList<bool> quittingSet;
    QList<int> exits;
    bool acceptTerms = true;
};

// What a launch does, as the user and the rest of the program see it: stored
// settings are brought up to date before anything reads them, the opened file
// is routed before any window exists (so its window is the first), the window's
// helpers follow once it is there, the prompts wait for the next turn of the
// event loop, and the extra empty windows close one second later.
TEST_F(AppDelegateTest, ALaunchMigratesFirstOpensTheFileThenPromptsOnTheNextTurn) {
    const QString photo = dir.writeImage(QStringLiteral("a.png"), 8, 8);
    GlimraApp app(loggingServices());
    EXPECT_EQ(log, QStringList{"migrate@0"});

    app.launch({photo});
    EXPECT_EQ(routed, QList<QStringList>{{photo}});
    EXPECT_TRUE(log.contains(QStringLiteral("route@0")));
    for (const char* step : {"updates", "sweep", "eventMonitors", "titleBar", "restoring"}) {
        EXPECT_TRUE(log.contains(QString::fromLatin1(step) + QStringLiteral("@1"))) << step;
    }
    for (const char* prompt : {"terms", "moveToApplications", "offerSession"}) {
        EXPECT_TRUE(log.filter(QString::fromLatin1(prompt)).isEmpty()) << prompt;
    }

    // The prompts on the next turn, the terms first, with the window up.
    log.clear();
    QCoreApplication::processEvents();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "terms@1");
    EXPECT_TRUE(log.contains(QStringLiteral("moveToApplications@1")));
    EXPECT_TRUE(log.contains(QStringLiteral("offerSession@1")));
    // A copy installed from the offer opens the launch's photo.
    EXPECT_EQ(offeredWith, QList<QStringList>{{photo}});

    // The extra empty windows close one second after launch.
    log.clear();
    clock.advance(0.9);
    EXPECT_TRUE(log.isEmpty());
    clock.advance(0.1);
    EXPECT_EQ(log, QStringList{"closeDuplicates@1"});

    // The monitors are installed once.
    app.delegate()->installEventMonitors();
    EXPECT_EQ(log, QStringList{"closeDuplicates@1"});
}

TEST_F(AppDelegateTest, FilesOpenedBeforeTheTermsWaitAndOnlyTheLastListOpens) {
    sharedDefaults().remove(kTermsKey);
    const QStringList first{dir.writeImage(QStringLiteral("a.png"), 8, 8)};
    const QStringList second{dir.writeImage(QStringLiteral("b.png"), 8, 8)};
    GlimraApp app(loggingServices());
    app.delegate()->applicationOpenURLs(first);
    app.launch(second);
    EXPECT_TRUE(routed.isEmpty());
    EXPECT_EQ(app.delegate()->pendingOpen(), second);

    QCoreApplication::processEvents();
    EXPECT_EQ(routed, QList<QStringList>{second});
    EXPECT_FALSE(app.delegate()->pendingOpen());
    EXPECT_EQ(offeredWith, QList<QStringList>{second});
    // From now on outside opens go through at once.
    app.delegate()->applicationOpenURLs(first);
    EXPECT_EQ(routed.size(), 2);
}

TEST_F(AppDelegateTest, RefusedTermsQuitWithoutOpeningAnything) {
    sharedDefaults().remove(kTermsKey);
    acceptTerms = false;
    GlimraApp app(loggingServices());
    app.launch({dir.writeImage(QStringLiteral("a.png"), 8, 8)});
    QCoreApplication::processEvents();
    EXPECT_TRUE(routed.isEmpty());
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_FALSE(log.contains(QStringLiteral("moveToApplications@1")));
}

TEST_F(AppDelegateTest, WithoutATermsPromptNothingWaits) {
    sharedDefaults().remove(kTermsKey);
    AppDelegateServices services = loggingServices();
    services.ensureTermsAccepted = nullptr;
    GlimraApp app(services);
    const QStringList photo{dir.writeImage(QStringLiteral("a.png"), 8, 8)};
    app.delegate()->applicationOpenURLs(photo);
    EXPECT_EQ(routed, QList<QStringList>{photo});
    app.delegate()->applicationOpenURLs({});
    EXPECT_EQ(routed.size(), 1);
}

TEST_F(AppDelegateTest, OneSecondAfterLaunchOnlyTheWindowShowingTheFileRemains) {
    const QString photo = dir.writeImage(QStringLiteral("a.png"), 8, 8);
    AppDelegateServices services = AppDelegateServices::standard();
    services.clock = &clock;
    services.exit = [this](int status) { exits.append(status); };
    // The test program runs outside an install location: the offer would ask.
    services.offerMoveToApplications = nullptr;
    GlimraApp app(services);
    app.launch({photo});
    ViewerWindow* shown = viewerWindows().value(0);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(settle([&] { return shown->model()->currentURL() == photo; }));
    ViewerWindow* extra = app.openWindow();  // an extra empty window, as a desktop may open
    ASSERT_TRUE(settle([&] { return extra->model()->window() && shown->model()->window(); }));
    clock.advance(AppDelegate::kCloseDuplicatesDelay);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewerWindows(), QList<ViewerWindow*>{shown});
}

TEST_F(AppDelegateTest, MenusRefreshTheRecentFoldersAtMostEveryThreeSeconds) {
    GlimraApp app(loggingServices());
    app.launch({});
    QCoreApplication::processEvents();
    log.clear();
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    const auto openMenu = [&] {
        menu.popup(QPoint(10, 10));
        menu.hide();
    };
    openMenu();
    openMenu();
    EXPECT_EQ(log, QStringList{"recentFolders@1"});
    clock.advance(AppDelegate::kRecentCheckSeconds + 0.1);
    openMenu();
    EXPECT_EQ(log.filter(QStringLiteral("recentFolders")).size(), 2);
}

// The program's own services carry out every launch and quit step it has. One
// stays empty: the desktop's title bar answers its own double click.
TEST_F(AppDelegateTest, TheProgramsServicesFillEveryStep) {
    const AppDelegateServices s = AppDelegateServices::standard();
    const std::pair<const char*, bool> steps[] = {
        {"runMigrations", bool(s.runMigrations)},
        {"routeOpenedURLs", bool(s.routeOpenedURLs)},
        {"closeDuplicateWindows", bool(s.closeDuplicateWindows)},
        {"makeEventMonitors", bool(s.makeEventMonitors)},
        {"showOpenPanel", bool(s.showOpenPanel)},
        {"createUpdates", bool(s.createUpdates)},
        {"sweepTemporaryFiles", bool(s.sweepTemporaryFiles)},
        {"observeRestoring", bool(s.observeRestoring)},
        {"ensureTermsAccepted", bool(s.ensureTermsAccepted)},
        {"offerMoveToApplications", bool(s.offerMoveToApplications)},
        {"countDefaultOfferSession", bool(s.countDefaultOfferSession)},
        {"refreshRecentFolders", bool(s.refreshRecentFolders)},
        {"setQuitting", bool(s.setQuitting)},
        {"releaseDisplaySleep", bool(s.releaseDisplaySleep)},
        {"saveWindowListNow", bool(s.saveWindowListNow)},
        {"exit", bool(s.exit)},
    };
    for (const auto& [name, filled] : steps) EXPECT_TRUE(filled) << name;
    const InstallOfferServices offer = InstallOfferServices::standard();
    EXPECT_TRUE(offer.install);
    EXPECT_TRUE(offer.openInstalledCopy);
}

// What the program's steps do to the stored state: terms accepted before are
// not asked again, each launch is counted for the default-viewer offers, the
// restore marker follows the saved window list, quitting keeps the windows in
// that list, and an offer to install declined for good stays away.
TEST_F(AppDelegateTest, TheProgramsStepsKeepTheirStoredState) {
    const AppDelegateServices s = AppDelegateServices::standard();
    Preferences& stored = Preferences::shared();
    // Any window that would ask is noted and closed, so a wrong step fails instead of waiting.
    QStringList asked;
    QObject watcher;
    const auto closeQuestions = [&] {
        QTimer::singleShot(0, &watcher, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                asked.append(modal->windowTitle());
                modal->close();
            }
        });
    };

    closeQuestions();
    EXPECT_TRUE(s.ensureTermsAccepted());

    stored.set(prefs::defaultOfferSession, qint64(4));
    s.countDefaultOfferSession();
    EXPECT_EQ(defaultOfferSession(stored), 5);
    stored.remove(prefs::defaultOfferSession);

    s.observeRestoring();
    ASSERT_TRUE(WindowRestoreStore::shared().onRestoringChanged);
    WindowRestoreStore::shared().onRestoringChanged(true);
    EXPECT_TRUE(stored.value(prefs::restoringWindow));
    WindowRestoreStore::shared().onRestoringChanged(false);
    EXPECT_FALSE(stored.value(prefs::restoringWindow));

    s.setQuitting(true);
    EXPECT_TRUE(WindowRestoreStore::shared().isQuitting());
    s.setQuitting(false);

    stored.set(prefs::suppressMovePrompt, true);
    closeQuestions();
    s.offerMoveToApplications({});
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u',').toStdString();
    stored.remove(prefs::suppressMovePrompt);
}

TEST_F(AppDelegateTest, QuitWithoutUnsavedEditsEndsAtOnce) {
    GlimraApp app(loggingServices());
    app.launch({});
    app.delegate()->quitAction()->trigger();
    EXPECT_TRUE(askedAbout.isEmpty());
    EXPECT_EQ(quittingSet, QList<bool>{true});
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(AppDelegateTest, QuitAsksEachWindowWithUnsavedEditsInTurn) {
    GlimraApp app(loggingServices());
    windowWithUnsavedEdits(app, QStringLiteral("first.png"));
    windowWithUnsavedEdits(app, QStringLiteral("second.png"));
    ASSERT_EQ(windows.modelsWithUnsavedEdits().size(), 2);

    // Cancel on the first: the program keeps running and the second is not asked.
    app.delegate()->requestQuit();
    EXPECT_EQ(askedAbout, QStringList{"first.png"});
    pendingAnswer(UnsavedEditsAnswer::cancel);
    EXPECT_EQ(askedAbout.size(), 1);
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_TRUE(quittingSet.isEmpty());

    // Don't Save on both quits.
    app.delegate()->requestQuit();
    pendingAnswer(UnsavedEditsAnswer::dontSave);
    EXPECT_EQ(askedAbout, (QStringList{"first.png", "first.png", "second.png"}));
    EXPECT_TRUE(exits.isEmpty());
    pendingAnswer(UnsavedEditsAnswer::dontSave);
    EXPECT_EQ(quittingSet, QList<bool>{true});
    EXPECT_EQ(exits, QList<int>{0});
}

// Save in the quit walk writes a copy of each photo, and the walk goes on only
// once the copy is there; a save that cannot be made keeps the program running.
TEST_F(AppDelegateTest, QuitWithSaveWritesEachCopyBeforeGoingOn) {
    GlimraApp app(loggingServices());
    windowWithUnsavedEdits(app, QStringLiteral("first.png"));
    ViewerWindow* second = windowWithUnsavedEdits(app, QStringLiteral("second.png"));

    app.delegate()->requestQuit();
    pendingAnswer(UnsavedEditsAnswer::save);
    ASSERT_TRUE(settle([&] { return askedAbout.size() == 2; }));
    EXPECT_EQ(QImage(dir.file(QStringLiteral("first edited.png"))).size(), QSize(8, 8));
    EXPECT_TRUE(exits.isEmpty());

    // The second save finds nothing to write (its edit went meanwhile): no
    // copy, and the quit stops.
    ViewerModelTestAccess::setRotation(*second->model(), 0);
    pendingAnswer(UnsavedEditsAnswer::save);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("second edited.png"))));
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_TRUE(quittingSet.isEmpty());

    ViewerModelTestAccess::setRotation(*second->model(), 1);
    app.delegate()->requestQuit();
    pendingAnswer(UnsavedEditsAnswer::save);
    ASSERT_TRUE(settle([&] { return !exits.isEmpty(); }));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("second edited.png"))));
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(AppDelegateTest, TheDesktopsQuitGoesThroughTheQuestions) {
    GlimraApp app(loggingServices());
    windowWithUnsavedEdits(app, QStringLiteral("first.png"));
    // The last window closing and the session's end arrive as a Quit event.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_EQ(askedAbout, QStringList{"first.png"});
    EXPECT_TRUE(exits.isEmpty());
    // A second request while the question is up asks nothing more.
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_EQ(askedAbout.size(), 1);
    pendingAnswer(UnsavedEditsAnswer::dontSave);
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(AppDelegateTest, TerminationAsksNothingAndTheEndWritesTheWindowListAndSettings) {
    GlimraApp app(loggingServices());
    windowWithUnsavedEdits(app, QStringLiteral("first.png"));
    app.delegate()->terminateNow();
    EXPECT_TRUE(askedAbout.isEmpty());
    EXPECT_EQ(quittingSet, QList<bool>{true});
    EXPECT_EQ(exits, QList<int>{0});

    log.clear();
    sharedDefaults().setString(QStringLiteral("test.written"), QStringLiteral("yes"));
    app.delegate()->prepareForQuit();
    app.delegate()->prepareForQuit();  // once only
    EXPECT_EQ(log, (QStringList{"releaseDisplaySleep@1", "saveWindowList@1"}));
    // The settings are on disk, not only waiting for the delayed save.
    EXPECT_EQ(DefaultsStore(sharedDefaults().filePath()).stringValue(QStringLiteral("test.written")),
              QStringLiteral("yes"));
    sharedDefaults().remove(QStringLiteral("test.written"));
}

TEST_F(AppDelegateTest, LaunchCopiesTheOldPreferencesOnce) {
    const QString oldFile = defaultsDirectory() + QStringLiteral("/") + kOldDefaultsDomain + QStringLiteral(".json");
    {
        DefaultsStore old(oldFile);
        old.setInt(QStringLiteral("defaultOfferSession"), 7);
        ASSERT_TRUE(old.synchronize());
    }
    const QString flag = QStringLiteral("migrated.from.") + kOldDefaultsDomain;
    sharedDefaults().remove(flag);
    sharedDefaults().remove(QStringLiteral("defaultOfferSession"));

    AppDelegateServices services = AppDelegateServices::standard();
    services.exit = [](int) {};
    {
        GlimraApp app(services);
        EXPECT_EQ(sharedDefaults().intValue(QStringLiteral("defaultOfferSession")), 7);
        EXPECT_EQ(sharedDefaults().boolValue(flag), true);
        EXPECT_EQ(sharedDefaults().boolValue(QStringLiteral("migrated.folderSortsHashed")), true);
    }
    // The next launch leaves the store alone.
    sharedDefaults().remove(QStringLiteral("defaultOfferSession"));
    { GlimraApp again(services); }
    EXPECT_FALSE(sharedDefaults().contains(QStringLiteral("defaultOfferSession")));

    QFile::remove(oldFile);
    sharedDefaults().remove(flag);
}

}  // namespace
}  // namespace glimra
