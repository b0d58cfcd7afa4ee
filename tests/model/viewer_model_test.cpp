#include "model/viewer_model.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSignalSpy>

#include "model_test_support.h"
#include "platform/defaults_store.h"
#include "platform/fake_video_player.h"

namespace glimra {
namespace {

using test::ModelTest;

// A window whose own close handling can refuse, as a window with its own
// reasons would.
class TestWindow : public QWidget {
public:
    bool refuse = false;
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        closeEvents += 1;
        if (refuse) {
            event->ignore();
        } else {
            event->accept();
        }
    }
};

using FakePlayer = FakeVideoPlayer;

VideoSession* sessionWith(FakePlayer*& player, bool playing) {
    auto owned = std::make_unique<FakePlayer>(playing);
    player = owned.get();
    return new VideoSession(QStringLiteral("/v.mp4"), false, std::move(owned));
}

void activate(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST_F(ModelTest, ActiveWithoutWindowsMakesOneSpareUntilAWindowTakesIt) {
    ViewerModel* first = ViewerModel::active();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ViewerModel::spare(), first);
    EXPECT_EQ(ViewerModel::active(), first);
    EXPECT_EQ(ViewerModel::registry().count(first), 1);

    // The window scene takes the spare; the next call makes a new one.
    std::unique_ptr<ViewerModel> taken(ViewerModel::takeSpare());
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(ViewerModel::spare(), nullptr);
    ViewerModel* second = ViewerModel::active();
    EXPECT_NE(second, first);
    EXPECT_EQ(ViewerModel::spare(), second);
}

TEST_F(ModelTest, ActivePrefersALiveModelWithAWindowOverTheSpare) {
    auto withoutWindow = makeModel();
    auto withWindow = makeModel();
    QWidget window;
    withWindow->setWindow(&window);
    EXPECT_EQ(ViewerModel::active(), withWindow.get());
    EXPECT_EQ(ViewerModel::spare(), nullptr);
    withWindow.reset();  // freed models vanish from the registry
    EXPECT_FALSE(ViewerModel::registry().contains(nullptr));
    ViewerModel* fallback = ViewerModel::active();
    EXPECT_NE(fallback, withoutWindow.get());
    EXPECT_EQ(fallback, ViewerModel::spare());
}

TEST_F(ModelTest, ActiveFollowsTheActiveWindowAndForgetsAClosedOne) {
    auto first = makeModel();
    auto second = makeModel();
    TestWindow firstWindow, secondWindow;
    first->setWindow(&firstWindow);
    second->setWindow(&secondWindow);
    activate(firstWindow);
    activate(secondWindow);
    EXPECT_EQ(ViewerModel::lastActive(), second.get());
    EXPECT_EQ(ViewerModel::active(), second.get());

    EXPECT_TRUE(secondWindow.close());
    EXPECT_EQ(ViewerModel::lastActive(), nullptr);
    EXPECT_FALSE(ViewerModel::registry().contains(second.get()));
    EXPECT_EQ(ViewerModel::active(), first.get());

    EXPECT_TRUE(firstWindow.close());
    ViewerModel* fallback = ViewerModel::active();
    EXPECT_NE(fallback, first.get());
    EXPECT_EQ(fallback, ViewerModel::spare());
}

TEST_F(ModelTest, CurrentURLOnlyInsideTheList) {
    auto model = makeModel();
    EXPECT_EQ(model->currentURL(), std::nullopt);
    EXPECT_EQ(model->currentMedia(), (MediaInfo{MediaKind::photo, 1, 0}));
    const QStringList files{"/p/a.jpg", "/p/b.jpg"};
    const struct Case {
        int index;
        std::optional<QString> expected;
    } cases[] = {{0, "/p/a.jpg"}, {1, "/p/b.jpg"}, {2, std::nullopt}, {-1, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ViewerModelTestAccess::setList(*model, files, c.index);
        EXPECT_EQ(model->currentURL(), c.expected);
    }
}

TEST_F(ModelTest, InfoPanelStartsFromTheStoredSetting) {
    preferences->set(prefs::infoPanelShown, true);
    EXPECT_TRUE(makeModel()->infoShown());
    preferences->remove(prefs::infoPanelShown);
    EXPECT_FALSE(makeModel()->infoShown());
}

TEST_F(ModelTest, TheBackdropFollowsTheStoredSettingInEveryWindow) {
    preferences->set(prefs::transparentBackdrop, QStringLiteral("none"));
    auto first = makeModel();
    EXPECT_EQ(first->transparentBackdrop(), TransparentBackdropMode::off);
    preferences->remove(prefs::transparentBackdrop);
    EXPECT_EQ(first->transparentBackdrop(), TransparentBackdropMode::checker);
    auto second = makeModel();

    QSignalSpy firstChanges(first.get(), &ViewerModel::transparentBackdropChanged);
    QSignalSpy secondChanges(second.get(), &ViewerModel::transparentBackdropChanged);
    preferences->set(prefs::transparentBackdrop, QStringLiteral("checker"));  // the same mode
    preferences->set(prefs::slideshowLoop, true);                             // another key
    EXPECT_EQ(firstChanges.count(), 0);
    preferences->set(prefs::transparentBackdrop, QStringLiteral("none"));
    EXPECT_EQ(first->transparentBackdrop(), TransparentBackdropMode::off);
    EXPECT_EQ(second->transparentBackdrop(), TransparentBackdropMode::off);
    EXPECT_EQ(firstChanges.count(), 1);
    EXPECT_EQ(secondChanges.count(), 1);
}

TEST_F(ModelTest, CloseWithoutUnsavedEditsIsTheWindowsOwnAnswer) {
    auto model = makeModel();
    const QUuid id = QUuid::createUuid();
    model->setWindowID(id);
    TestWindow window;
    model->setWindow(&window);
    window.show();
    FakePlayer* player = nullptr;
    model->setVideoSession(sessionWith(player, true));

    window.refuse = true;
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ViewerModel::registry().contains(model.get()));
    EXPECT_TRUE(windowListCalls.isEmpty());

    window.refuse = false;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.closeEvents, 2);
    EXPECT_TRUE(askedAbout.isEmpty());
    EXPECT_FALSE(ViewerModel::registry().contains(model.get()));
    EXPECT_EQ(windowListCalls, (QStringList{"finish " + id.toString(), "remove " + id.toString()}));
    // Torn down, but still the model's session.
    ASSERT_NE(model->videoSession(), nullptr);
    EXPECT_TRUE(model->videoSession()->isTornDown());
    EXPECT_TRUE(player->unloaded);
}

TEST_F(ModelTest, CloseOfAWindowWithoutIdSkipsTheWindowList) {
    auto model = makeModel();
    TestWindow window;
    model->setWindow(&window);
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(windowListCalls.isEmpty());
    EXPECT_FALSE(ViewerModel::registry().contains(model.get()));
}

TEST_F(ModelTest, CloseWithUnsavedEditsAsksAndFollowsTheAnswer) {
    auto model = makeModel();
    TestWindow window;
    model->setWindow(&window);
    model->attachWindow(&window);  // adopting the same window again changes nothing
    window.show();
    ViewerModelTestAccess::setList(*model, {"/p/beach.jpg"}, 0);
    ViewerModelTestAccess::setRotation(*model, 1);

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.closeEvents, 0);
    EXPECT_EQ(askedAbout, QStringList{"beach.jpg"});

    pendingAnswer(UnsavedEditsAnswer::cancel);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(model->rotation(), 1);
    EXPECT_TRUE(ViewerModel::registry().contains(model.get()));

    EXPECT_FALSE(window.close());
    EXPECT_EQ(askedAbout.size(), 2);
    QSignalSpy zoomRequests(model.get(), &ViewerModel::zoomRequestChanged);
    pendingAnswer(UnsavedEditsAnswer::dontSave);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.closeEvents, 1);
    EXPECT_EQ(model->rotation(), 0);
    EXPECT_EQ(zoomRequests.count(), 1);
    EXPECT_FALSE(ViewerModel::registry().contains(model.get()));
}

TEST_F(ModelTest, GuardMovesWithTheWindowAndGoesWithTheModel) {
    auto model = makeModel();
    TestWindow first, second;
    model->setWindow(&first);
    model->setWindow(&second);
    first.show();
    second.show();
    ViewerModelTestAccess::setList(*model, {"/p/beach.jpg"}, 0);
    ViewerModelTestAccess::setFlipped(*model, true);

    // The first window is no longer guarded, nor the model's.
    EXPECT_TRUE(first.close());
    EXPECT_TRUE(askedAbout.isEmpty());
    EXPECT_TRUE(ViewerModel::registry().contains(model.get()));
    EXPECT_FALSE(second.close());
    EXPECT_EQ(askedAbout.size(), 1);

    // A freed model leaves the window to its own answer.
    model.reset();
    second.refuse = true;
    EXPECT_FALSE(second.close());
    second.refuse = false;
    EXPECT_TRUE(second.close());
}

TEST_F(ModelTest, AWindowMadeForFilesIsCentredOnce) {
    auto other = makeModel();
    QWidget otherWindow;
    other->setWindow(&otherWindow);
    activate(otherWindow);

    auto model = makeModel();
    model->setCentersWindow(true);
    QWidget window;
    model->setWindow(&window);
    ASSERT_EQ(centred.size(), 1);
    EXPECT_EQ(centred.first().first, &window);
    EXPECT_EQ(centred.first().second, &otherWindow);
    EXPECT_FALSE(model->centersWindow());

    model->setWindow(nullptr);
    model->setWindow(&window);
    EXPECT_EQ(centred.size(), 1);
}

TEST_F(ModelTest, AdoptingAnActiveWindowMakesTheModelLastActive) {
    auto model = makeModel();
    QWidget window;
    activate(window);
    EXPECT_NE(ViewerModel::lastActive(), model.get());
    model->setWindow(&window);
    EXPECT_EQ(ViewerModel::lastActive(), model.get());
}

TEST_F(ModelTest, VideosPauseWhileTheApplicationIsAwayAndResumeIfTheyPlayed) {
    auto playingModel = makeModel();
    auto pausedModel = makeModel();
    FakePlayer *playing = nullptr, *paused = nullptr;
    playingModel->setVideoSession(sessionWith(playing, true));
    pausedModel->setVideoSession(sessionWith(paused, false));

    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(playing->playing);
    EXPECT_EQ(playingModel->videoSession()->holds().size(), 1);
    EXPECT_EQ(pausedModel->videoSession()->holds().size(), 1);

    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);  // hiding too; still one hold
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(playing->playing);
    EXPECT_FALSE(paused->playing);
    EXPECT_TRUE(playingModel->videoSession()->holds().isEmpty());
}

TEST_F(ModelTest, MinimisingAWindowHoldsOnlyItsOwnVideo) {
    auto model = makeModel();
    auto other = makeModel();
    QWidget window, otherWindow;
    model->setWindow(&window);
    other->setWindow(&otherWindow);
    FakePlayer *mine = nullptr, *theirs = nullptr;
    model->setVideoSession(sessionWith(mine, true));
    other->setVideoSession(sessionWith(theirs, true));

    window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(mine->playing);
    EXPECT_TRUE(theirs->playing);
    window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(mine->playing);
}

TEST_F(ModelTest, LeavingFullScreenEndsOnlyTheOwnWindowsSlideshow) {
    auto model = makeModel();
    auto other = makeModel();
    QWidget window, otherWindow;
    model->setWindow(&window);
    other->setWindow(&otherWindow);

    // No slideshow: nothing happens.
    QSignalSpy slideshowChanges(model.get(), &ViewerModel::slideshowChanged);
    window.setWindowState(Qt::WindowFullScreen);
    window.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(slideshowChanges.count(), 0);

    ViewerModelTestAccess::setSlideshow(*model, true);
    otherWindow.setWindowState(Qt::WindowFullScreen);
    otherWindow.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(model->slideshow());

    window.setWindowState(Qt::WindowFullScreen);
    EXPECT_TRUE(model->slideshow());
    window.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(model->slideshow());
}

TEST_F(ModelTest, TitleGuardAnswersWhetherAFileIsShown) {
    auto model = makeModel();
    SystemTitleGuard& guard = model->titleGuard();
    EXPECT_EQ(&model->titleGuard(), &guard);
    EXPECT_FALSE(guard.hasPhoto());
    ViewerModelTestAccess::setList(*model, {"/p/a.jpg"}, 0);
    EXPECT_TRUE(guard.hasPhoto());
}

}  // namespace
}  // namespace glimra
