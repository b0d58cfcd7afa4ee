/*
 * Checks how the viewer model reacts to what surrounds it: the stored preferences, its window, the
 * application's state, its file list and its video session. A test sets up that surrounding
 * through the shared fixture, a fake window or a fake player, then reads the model's answers, its
 * signals, or what the fakes recorded. The fake window keeps the answer callback of the last
 * question, so a test decides when, and after which other events, the reply arrives. Preference
 * changes have to reach models that already exist, so some tests write to the store while models
 * are alive.
 */
#include "model/viewer_model.h"

#include <QSignalSpy>

#include "model/fake_model_window.h"
#include "model_test_support.h"
#include "platform/fake_video_player.h"

namespace glimra {
namespace {

using test::ModelTest;

using FakePlayer = FakeVideoPlayer;

// The session owns the player. The caller's pointer is only a view into it, taken before the move
// empties the local owner, and is valid only as long as the session lives.
VideoSession* sessionWith(FakePlayer*& player, bool playing) {
    auto owned = std::make_unique<FakePlayer>(playing);
    player = owned.get();
    return new VideoSession(QStringLiteral("/v.mp4"), false, std::move(owned));
}

// A listed file is always current: a position outside the list lands on its nearest end.
TEST_F(ModelTest, TheCurrentFileIsAlwaysOneOfTheList) {
    auto model = makeModel();
    EXPECT_EQ(model->currentURL(), std::nullopt);
    EXPECT_EQ(model->currentMedia(), (MediaInfo{MediaKind::photo, 1, 0}));
    const QStringList files{"/p/a.jpg", "/p/b.jpg"};
    const struct Case {
        int index;
        std::optional<QString> expected;
    } cases[] = {{0, "/p/a.jpg"}, {1, "/p/b.jpg"}, {2, "/p/b.jpg"}, {-1, "/p/a.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // One model runs through the whole table, so each position is resolved from its own index
        // and not from where the last case stood: 2 in a list of two lands on 1, and -1 lands on
        // 0.
        ViewerModelTestAccess::setList(*model, files, c.index);
        EXPECT_EQ(model->currentURL(), c.expected);
    }
}

TEST_F(ModelTest, InfoPanelStartsFromTheStoredSetting) {
    preferences->set(prefs::infoPanelShown, true);
    // Each call builds a new model, so the setting has to be in the store before the model is
    // made.
    EXPECT_TRUE(makeModel()->infoShown());
    preferences->remove(prefs::infoPanelShown);
    EXPECT_FALSE(makeModel()->infoShown());
}

TEST_F(ModelTest, TheBackdropFollowsTheStoredSettingInEveryWindow) {
    preferences->set(prefs::transparentBackdrop, QStringLiteral("none"));
    auto first = makeModel();
    EXPECT_EQ(first->transparentBackdrop(), TransparentBackdropMode::off);
    // With no stored value the mode is checker, and a model that already exists goes back to it.
    preferences->remove(prefs::transparentBackdrop);
    EXPECT_EQ(first->transparentBackdrop(), TransparentBackdropMode::checker);
    auto second = makeModel();

    QSignalSpy firstChanges(first.get(), &ViewerModel::transparentBackdropChanged);
    QSignalSpy secondChanges(second.get(), &ViewerModel::transparentBackdropChanged);
    // The store goes from no value to an explicit one, yet the mode stays checker, so neither
    // model may signal.
    preferences->set(prefs::transparentBackdrop, QStringLiteral("checker"));  // the same mode
    preferences->set(prefs::slideshowLoop, true);                             // another key
    EXPECT_EQ(firstChanges.count(), 0);
    preferences->set(prefs::transparentBackdrop, QStringLiteral("none"));
    EXPECT_EQ(first->transparentBackdrop(), TransparentBackdropMode::off);
    EXPECT_EQ(second->transparentBackdrop(), TransparentBackdropMode::off);
    EXPECT_EQ(firstChanges.count(), 1);
    EXPECT_EQ(secondChanges.count(), 1);
}

TEST_F(ModelTest, UnsavedEditsAreAskedOnTheWindowWhichClosesOnlyWhenLetGo) {
    auto model = makeModel();
    test::FakeModelWindow window;
    model->setWindow(&window);

    // Nothing unsaved: the window closes at once, without a question.
    model->confirmUnsavedEditsBeforeClose();
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_TRUE(window.askedAbout.isEmpty());

    ViewerModelTestAccess::setList(*model, {"/p/beach.jpg"}, 0);
    // One turn counts as an unsaved edit, which is what makes the next close ask first.
    ViewerModelTestAccess::setRotation(*model, 1);
    model->confirmUnsavedEditsBeforeClose();
    EXPECT_EQ(window.askedAbout, QStringList{"beach.jpg"});
    EXPECT_TRUE(askedAbout.isEmpty());  // on the window, not application-modal
    window.pendingAnswer(UnsavedEditsAnswer::cancel);
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_EQ(model->rotation(), 1);

    model->confirmUnsavedEditsBeforeClose();
    // Made after the question and before the answer, so the one request counted comes from
    // dropping the rotation.
    QSignalSpy zoomRequests(model.get(), &ViewerModel::zoomRequestChanged);
    window.pendingAnswer(UnsavedEditsAnswer::dontSave);
    EXPECT_EQ(window.closeRequests, 2);
    EXPECT_EQ(model->rotation(), 0);
    EXPECT_EQ(zoomRequests.count(), 1);

    // An answer that comes after the window went closes nothing.
    ViewerModelTestAccess::setRotation(*model, 1);
    model->confirmUnsavedEditsBeforeClose();
    // The fake window still holds the callback, so the answer can arrive although the model no
    // longer has a window.
    model->setWindow(nullptr);
    window.pendingAnswer(UnsavedEditsAnswer::dontSave);
    EXPECT_EQ(window.closeRequests, 2);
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
    // The paused video is held too; whether it was playing matters only when the hold is lifted.
    EXPECT_EQ(pausedModel->videoSession()->holds().size(), 1);

    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);  // hiding too; still one hold
    // A single return to active has to undo both the inactive and the hidden event, which is why
    // they may not add a hold each.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(playing->playing);
    EXPECT_FALSE(paused->playing);
    EXPECT_TRUE(playingModel->videoSession()->holds().isEmpty());
}

TEST_F(ModelTest, TheWindowsEventsHoldTheVideoEndTheSlideshowAndTearDownOnClose) {
    auto model = makeModel();
    test::FakeModelWindow window;
    model->setWindow(&window);
    FakePlayer* player = nullptr;
    model->setVideoSession(sessionWith(player, true));

    model->windowMinimizedChanged(true);
    EXPECT_FALSE(player->playing);
    model->windowMinimizedChanged(false);
    EXPECT_TRUE(player->playing);

    // Leaving full screen without a slideshow changes nothing; with one it ends.
    QSignalSpy slideshowChanges(model.get(), &ViewerModel::slideshowChanged);
    model->windowLeftFullScreen();
    EXPECT_EQ(slideshowChanges.count(), 0);
    ViewerModelTestAccess::setSlideshow(*model, true);
    model->windowLeftFullScreen();
    EXPECT_FALSE(model->slideshow());

    // Torn down, but still the model's session.
    model->windowWillClose();
    // Stops the test here on null, as the next line dereferences the session; the player is
    // reachable only while that session exists.
    ASSERT_NE(model->videoSession(), nullptr);
    EXPECT_TRUE(model->videoSession()->isTornDown());
    EXPECT_TRUE(player->unloaded);
}

TEST_F(ModelTest, TitleGuardAnswersWhetherAFileIsShown) {
    auto model = makeModel();
    SystemTitleGuard& guard = model->titleGuard();
    EXPECT_EQ(&model->titleGuard(), &guard);
    // The guard was fetched before any file was listed and is asked again afterwards, so it has to
    // look at the model's present state on each call.
    EXPECT_FALSE(guard.hasPhoto());
    ViewerModelTestAccess::setList(*model, {"/p/a.jpg"}, 0);
    EXPECT_TRUE(guard.hasPhoto());
}

}  // namespace
}  // namespace glimra
