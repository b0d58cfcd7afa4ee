// The viewer windows as a whole: the active and spare model, each window's
// close check and events, outside opens routed to windows, the extra empty
// windows closed after launch, and the placement of a window made for files.

#include "app/window_coordinator.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/viewer_window.h"
#include "app/window_restore_store.h"
#include "model/model_test_support.h"
#include "model/open_window_state.h"
#include "platform/fake_video_player.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

class WindowCoordinatorTest : public test::ModelTest {
protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        useProgramPhotos();
        WindowCoordinator::Services s;
        s.fitAndCenterWindow = [this](QWidget* window, const QWidget* reference) {
            placed.append({window, reference});
        };
        s.finishRestoring = [this](const QUuid& id) { windowList.append("finish " + id.toString()); };
        s.removeWindowEntry = [this](const QUuid& id) { windowList.append("remove " + id.toString()); };
        s.preferences = &preferences.preferences();
        s.askToSaveEdits = WindowCoordinator::Services::standard().askToSaveEdits;  // the real alert
        s.reportMissing = [this](const QStringList& paths, QWidget* over) {
            missing.append(paths);
            missingOver.append(over);
        };
        coordinator = std::make_unique<WindowCoordinator>(s);
        // No format is ours yet, so a photo shown may be offered.
        ModelServices::defaults().isDefaultViewer = [](ContentType) { return false; };
        Access::forgetOfferShownThisRun();
    }
    void TearDown() override {
        Access::forgetOfferShownThisRun();
        windows.clear();
        coordinator.reset();
        test::ModelTest::TearDown();
    }

    ViewerWindow* open(std::optional<QString> folder = std::nullopt) {
        windows.push_back(std::make_unique<ViewerWindow>(*coordinator, [] {}));
        ViewerWindow* window = windows.back().get();
        window->show();
        if (folder) Access::setFolder(*window->model(), folder);
        return window;
    }
    // Whether the photo the model shows counts as opened from outside: it is
    // considered for the default-app offer after the shorter delay.
    bool consideredFromOutside(ViewerModel* model) {
        clock.advance(ViewerModel::kOfferDelayFromOutsideSeconds);
        const bool offered = model->defaultOffer().has_value();
        model->setDefaultOffer(std::nullopt);
        Access::forgetOfferShownThisRun();
        preferences->remove(prefs::defaultOfferRecords);
        return offered;
    }
    static void activate(ViewerWindow* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    std::unique_ptr<WindowCoordinator> coordinator;
    std::vector<std::unique_ptr<ViewerWindow>> windows;
    QList<std::pair<QWidget*, const QWidget*>> placed;
    QStringList windowList;
    QList<QStringList> missing;
    QList<QWidget*> missingOver;
};

// The program's own coordinator fits and centres a window made for opened
// files, keeps the saved window list and asks about unsaved edits: no step of
// its services is left empty.
TEST(WindowCoordinatorServices, TheProgramsServicesFillEveryStep) {
    const WindowCoordinator::Services s = WindowCoordinator::Services::standard();
    EXPECT_TRUE(s.fitAndCenterWindow);
    EXPECT_TRUE(s.prepareWindowRestore);
    EXPECT_TRUE(s.registerWindowEntry);
    EXPECT_TRUE(s.updateWindowFrame);
    EXPECT_TRUE(s.finishRestoring);
    EXPECT_TRUE(s.removeWindowEntry);
    EXPECT_TRUE(s.askToSaveEdits);
    EXPECT_NE(s.preferences, nullptr);
}

TEST_F(WindowCoordinatorTest, WithoutWindowsOneSpareWaitsForTheNextWindow) {
    ViewerModel* spare = coordinator->active();
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(coordinator->spare(), spare);
    EXPECT_EQ(coordinator->active(), spare);

    // The next window takes the spare; active() then answers with that window's model.
    ViewerWindow* window = open();
    EXPECT_EQ(window->model(), spare);
    EXPECT_EQ(coordinator->spare(), nullptr);
    EXPECT_EQ(coordinator->active(), spare);
    EXPECT_EQ(coordinator->spare(), nullptr);
}

TEST_F(WindowCoordinatorTest, ActiveFollowsTheActiveWindowAndForgetsAClosedOne) {
    ViewerWindow* first = open();
    ViewerWindow* second = open();
    activate(first);
    activate(second);
    EXPECT_EQ(coordinator->lastActive(), second->model());
    EXPECT_EQ(coordinator->active(), second->model());

    EXPECT_TRUE(second->close());
    EXPECT_EQ(coordinator->lastActive(), nullptr);
    EXPECT_EQ(coordinator->windows(), QList<ViewerWindow*>{first});
    EXPECT_EQ(coordinator->active(), first->model());

    EXPECT_TRUE(first->close());
    ViewerModel* fallback = coordinator->active();
    EXPECT_NE(fallback, first->model());
    EXPECT_EQ(fallback, coordinator->spare());
}

TEST_F(WindowCoordinatorTest, AClosingWindowLeavesTheRegistryTheSavedListAndItsVideo) {
    ViewerWindow* window = open();
    auto owned = std::make_unique<FakeVideoPlayer>(true);
    FakeVideoPlayer* player = owned.get();
    window->model()->setVideoSession(new VideoSession(QStringLiteral("/v.mp4"), false, std::move(owned)));

    EXPECT_TRUE(window->close());
    EXPECT_TRUE(coordinator->windows().isEmpty());
    const QString id = window->windowID().toString();
    EXPECT_EQ(windowList, (QStringList{"finish " + id, "remove " + id}));
    EXPECT_TRUE(window->model()->videoSession()->isTornDown());
    EXPECT_TRUE(player->unloaded);
}

// The real question on the real window: Cancel keeps the window and the edits,
// Don't Save closes it without them.
TEST_F(WindowCoordinatorTest, AWindowWithUnsavedEditsAsksBeforeItCloses) {
    ViewerWindow* window = open();
    Access::setList(*window->model(), {"/p/beach.jpg"}, 0);
    Access::setRotation(*window->model(), 1);
    const auto answer = [&](const QString& button) {
        QMessageBox* box = nullptr;
        EXPECT_TRUE(settle([&] { return (box = window->findChild<QMessageBox*>()) != nullptr && box->isVisible(); }));
        if (!box) return;
        EXPECT_EQ(box->text(), QStringLiteral("Save changes to \u201Cbeach.jpg\u201D?"));
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == button) b->click();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    EXPECT_FALSE(window->close());
    answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->model()->rotation(), 1);
    EXPECT_EQ(coordinator->windows().size(), 1);

    EXPECT_FALSE(window->close());
    answer(QStringLiteral("Don\u2019t Save"));
    EXPECT_TRUE(settle([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->model()->rotation(), 0);
    EXPECT_TRUE(coordinator->windows().isEmpty());
}

TEST_F(WindowCoordinatorTest, MinimisingOrLeavingFullScreenReachesOnlyTheOwnModel) {
    ViewerWindow* window = open();
    ViewerWindow* other = open();
    auto owned = std::make_unique<FakeVideoPlayer>(true);
    FakeVideoPlayer* player = owned.get();
    window->model()->setVideoSession(new VideoSession(QStringLiteral("/v.mp4"), false, std::move(owned)));

    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(player->playing);
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(player->playing);

    Access::setSlideshow(*window->model(), true);
    other->setWindowState(Qt::WindowFullScreen);
    other->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(window->model()->slideshow());
    window->setWindowState(Qt::WindowFullScreen);
    EXPECT_TRUE(window->model()->slideshow());
    window->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(window->model()->slideshow());
}

TEST_F(WindowCoordinatorTest, OutsideOpensGoToTheFoldersWindowThenAnEmptyOneElseANewOne) {
    test::TempDir dir;
    const QString folderA = dir.mkdir(QStringLiteral("A"));
    const QString inA = dir.write(QStringLiteral("A/a.jpg"), "x");
    const QString inB = dir.write(QStringLiteral("B/b.jpg"), "x");
    ViewerWindow* showingA = open(folderA);
    ViewerWindow* empty = open();
    int newWindows = 0;
    coordinator->setOpenWindowAction([&] { ++newWindows; });

    coordinator->routeOpenedURLs({inA});
    EXPECT_TRUE(consideredFromOutside(showingA->model()));
    EXPECT_FALSE(showingA->model()->awaitingOpen());
    EXPECT_FALSE(empty->model()->nextShowIsFromOutside());

    QSignalSpy awaiting(empty->model()->openSession(), &OpenSession::awaitingOpenChanged);
    coordinator->routeOpenedURLs({inB});
    EXPECT_GE(awaiting.count(), 1);  // set for the empty window, then ended by its open
    EXPECT_EQ(newWindows, 0);
    EXPECT_FALSE(coordinator->hasPendingURLs());
    EXPECT_TRUE(settle([&] { return empty->model()->folder() == QDir::cleanPath(dir.file(QStringLiteral("B"))); }));
    EXPECT_TRUE(settle([&] { return empty->model()->currentURL().has_value(); }));
    EXPECT_TRUE(consideredFromOutside(empty->model()));

    // Every window now shows some other folder: a new window is asked for and
    // picks the URLs up; a second routing before it opens waits for a window
    // of its own.
    const QString inC = dir.write(QStringLiteral("C/c.jpg"), "x");
    const QString inD = dir.write(QStringLiteral("D/d.jpg"), "x");
    coordinator->routeOpenedURLs({inC});
    coordinator->routeOpenedURLs({inD});
    EXPECT_EQ(newWindows, 2);
    EXPECT_EQ(coordinator->takePendingURLs(), QStringList{inC});
    EXPECT_EQ(coordinator->takePendingURLs(), QStringList{inD});
    EXPECT_FALSE(coordinator->hasPendingURLs());
}

// Files of several folders open a window per folder, each with its named
// files; a named path that is not there is reported, not dropped in silence.
TEST_F(WindowCoordinatorTest, FilesOfSeveralFoldersOpenAWindowPerFolder) {
    test::TempDir dir;
    const QString folderA = dir.mkdir(QStringLiteral("A"));
    const QString a = dir.writeImage(QStringLiteral("A/a.png"), 8, 8);
    const QString second = dir.writeImage(QStringLiteral("A/second.png"), 8, 8);
    const QString b = dir.writeImage(QStringLiteral("B/b.png"), 8, 8);
    const QString gone = dir.file(QStringLiteral("C/gone.png"));
    ViewerWindow* showingA = open(folderA);
    Access::setList(*showingA->model(), {a}, 0);
    coordinator->setOpenWindowAction([this] { open(); });

    coordinator->routeOpenedURLs({second, b, gone, a});
    EXPECT_EQ(missing, QList<QStringList>{{gone}});
    // Told in front of the window the open went to.
    EXPECT_EQ(missingOver, QList<QWidget*>{showingA});
    ASSERT_TRUE(settle([&] { return windows.size() == 2; }));
    ViewerModel* forB = windows.back()->model();
    EXPECT_TRUE(settle([&] { return showingA->model()->currentURL() == second; }));
    EXPECT_TRUE(settle([&] { return forB->currentURL() == b; }));
    EXPECT_EQ(forB->folder(), QDir::cleanPath(dir.file(QStringLiteral("B"))));
    EXPECT_FALSE(coordinator->hasPendingURLs());

    // By folder in the order first named, the named paths in their order, a
    // folder with its own files, each path once.
    const QString folderC = dir.mkdir(QStringLiteral("C"));
    const OpenedFolders grouped = groupByFolder({b, a, folderC, folderA, gone, second, b});
    EXPECT_EQ(grouped.groups,
              (QList<QStringList>{{b}, {a, QDir::cleanPath(folderA), second}, {QDir::cleanPath(folderC)}}));
    EXPECT_EQ(grouped.missing, QStringList{gone});
}

TEST_F(WindowCoordinatorTest, UnsavedEditsAskFirstButTheWindowComesForwardAtOnce) {
    test::TempDir dir;
    const QString folder = dir.mkdir(QStringLiteral("A"));
    const QString photo = dir.write(QStringLiteral("A/a.jpg"), "x");
    const QString other = dir.write(QStringLiteral("A/b.jpg"), "x");
    ViewerWindow* window = open(folder);
    Access::setList(*window->model(), {photo}, 0);
    Access::setRotation(*window->model(), 1);
    ViewerWindow* elsewhere = open();
    activate(elsewhere);

    coordinator->routeOpenedURLs({other});
    EXPECT_TRUE(window->model()->nextShowIsFromOutside());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QPointer<QMessageBox> box;
    ASSERT_TRUE(settle([&] { return (box = window->findChild<QMessageBox*>()) != nullptr; }));
    box->escapeButton()->click();
    EXPECT_TRUE(settle([&] { return !box || !box->isVisible(); }));
    EXPECT_EQ(window->model()->currentURL(), photo);  // Cancel keeps the old photo
    EXPECT_TRUE(scans.calls().empty());
}

TEST_F(WindowCoordinatorTest, ClosingExtraEmptyWindowsKeepsTheOneThatShowsSomething) {
    test::TempDir dir;
    {
        ViewerWindow* first = open();
        ViewerWindow* showing = open(dir.path());
        ViewerWindow* also = open(dir.path());
        ViewerWindow* empty = open();
        coordinator->closeDuplicateWindows();
        EXPECT_FALSE(first->isVisible());
        EXPECT_TRUE(showing->isVisible());
        EXPECT_TRUE(also->isVisible());  // two windows of one folder both stay
        EXPECT_FALSE(empty->isVisible());
    }
    windows.clear();
    {
        ViewerWindow* first = open();
        ViewerWindow* second = open();
        coordinator->closeDuplicateWindows();
        EXPECT_TRUE(first->isVisible());
        EXPECT_FALSE(second->isVisible());
    }
}

// An empty first window (at launch, after the terms) and a window made for
// opened files alike are centred once, on the active window's screen.
TEST_F(WindowCoordinatorTest, EveryNewWindowIsPlacedOnceOnTheActiveWindowsScreen) {
    test::TempDir dir;
    ViewerWindow* first = open(dir.mkdir(QStringLiteral("shown")));
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed.first().first, first);
    EXPECT_EQ(placed.first().second, first);
    activate(first);

    coordinator->routeOpenedURLs({dir.writeImage(QStringLiteral("new/a.png"), 8, 8)});
    windows.push_back(std::make_unique<ViewerWindow>(*coordinator, [] {}));
    ViewerWindow* made = windows.back().get();
    EXPECT_TRUE(made->model()->awaitingOpen());
    made->show();
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(placed.last().first, made);
    EXPECT_EQ(placed.last().second, first);
    made->hide();
    made->show();
    first->hide();
    first->show();
    EXPECT_EQ(placed.size(), 2);
}

// A viewer window keeps the saved window list current: what it shows as soon
// as it shows a folder, its frame once it has decided what it restores (after
// the terms), each later move half a second later, and its leaving at close.
TEST_F(WindowCoordinatorTest, AWindowKeepsItsPlaceInTheSavedList) {
    WindowRestoreStore store(preferences.preferences(), clock);
    WindowCoordinator::Services s = coordinator->services();
    int prepared = 0;
    s.prepareWindowRestore = [&] { ++prepared; };
    s.registerWindowEntry = [&](const QUuid& id, const QString& folder, const std::optional<QString>& name,
                                const std::optional<WindowFrame>& frame) {
        store.registerWindow(id, folder, name, frame);
    };
    s.updateWindowFrame = [&](const QUuid& id, const QRectF& frame) { store.updateFrame(id, frame); };
    s.removeWindowEntry = [&](const QUuid& id) { store.remove(id); };
    coordinator = std::make_unique<WindowCoordinator>(s);
    const auto saved = [this] { return loadWindowEntries(preferences->stored(prefs::windowRestoreList)); };

    ViewerWindow* window = open();
    window->move(120, 90);
    Access::listFolder(*window->model(), QStringLiteral("/photos"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, 1);
    clock.advance(WindowRestoreStore::kSaveDelay);
    ASSERT_EQ(saved().size(), 1);
    EXPECT_EQ(saved()[0].id, window->windowID());
    EXPECT_EQ(saved()[0].folderPath, QStringLiteral("/photos"));
    EXPECT_EQ(saved()[0].fileName, QStringLiteral("b.jpg"));
    // Before the terms are accepted the window decides nothing and reports no frame.
    EXPECT_FALSE(window->restoreDecided());
    EXPECT_EQ(saved()[0].frame, std::nullopt);

    preferences->set(prefs::termsAcceptedVersion, qint64(1));
    EXPECT_EQ(prepared, 1);
    clock.advance(WindowRestoreStore::kSaveDelay);
    EXPECT_EQ(saved().value(0).frame, WindowFrame::fromRect(QRectF(window->frameGeometry())));

    window->resize(900, 640);
    const QRectF moved(window->frameGeometry());
    clock.advance(WindowRestoreStore::kSaveDelay - 0.1);
    EXPECT_NE(saved().value(0).frame, WindowFrame::fromRect(moved));
    clock.advance(0.1);
    EXPECT_EQ(saved().value(0).frame, WindowFrame::fromRect(moved));

    // The next registration keeps the last frame.
    Access::setListQuietly(*window->model(), window->model()->files(), 0);
    clock.advance(WindowRestoreStore::kSaveDelay);
    EXPECT_EQ(saved().value(0).fileName, QStringLiteral("a.jpg"));
    EXPECT_EQ(saved().value(0).frame, WindowFrame::fromRect(moved));

    window->close();
    EXPECT_TRUE(saved().isEmpty());
}

}  // namespace
}  // namespace glimra
