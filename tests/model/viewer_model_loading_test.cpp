/*
 * Checks when the model's loading screen appears and goes. An open starts in waiting, turns to
 * showing after 0.5 s and ends in done once the first image is in, but a shown screen stays for
 * 0.7 s unless the open is cancelled. The tests move time by hand with clock.advance() and, where
 * the listing must still be running, call scans.hold() before open() and scans.releaseAll() later.
 * Background work is awaited with settle(), so timing checks don't depend on how fast a scan runs.
 */
#include <QSignalSpy>

#include "model_test_support.h"
#include "platform/file_paths.h"

namespace glimra {
namespace {

using Phase = LoadingState::Phase;
using ListState = ViewerModel::ListState;

class LoadingTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Standardized so that the paths compare equal to those from files() and currentURL().
        a = standardizedPath(dir.write("a.jpg"));
        b = standardizedPath(dir.write("b.jpg"));
        model = makeModel();
        // Connected before any open, so phases holds the changes from the first one on. The model
        // as context object ends the connection with it.
        QObject::connect(model->openSession(), &OpenSession::loadingChanged, model.get(),
                         [this] { phases.push_back(model->loading()); });
    }
    void TearDown() override {
        // The handler writes to phases, which is declared after model and so would be destroyed
        // before it. Resetting here ends the connection while phases still exists.
        model.reset();
        ModelTest::TearDown();
    }

    double start() const { return clock.uptime(); }
    // Searches the whole history, so a screen that came and went between two checks is found too.
    bool phasesInclude(Phase phase) const {
        return std::any_of(phases.begin(), phases.end(), [phase](const LoadingState& s) { return s.phase == phase; });
    }
    void waitForListing() {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(settle([&] { return !model->scanInFlight(); }));
    }

    test::TempDir dir;
    QString a, b;
    std::unique_ptr<ViewerModel> model;
    std::vector<LoadingState> phases;
};

TEST_F(LoadingTest, AnOpenDoneWithinHalfASecondNeverShowsTheScreen) {
    const double t0 = start();
    model->open({dir.path()});
    EXPECT_EQ(model->loading(), LoadingState::waiting(t0));
    waitForListing();
    clock.advance(0.4);
    model->firstImageDidAppear();
    EXPECT_EQ(model->loading().phase, Phase::done);
    // Moves to 1.4 s, well past the 0.5 s mark, where a show timer left running would have fired.
    clock.advance(1.0);
    EXPECT_FALSE(phasesInclude(Phase::showing));
    // Just two changes: to waiting, then to done.
    ASSERT_EQ(phases.size(), 2u);
}

TEST_F(LoadingTest, AShownScreenStaysAtLeast0_7Seconds) {
    const double t0 = start();
    scans.hold();
    model->open({dir.path()});
    clock.advance(0.49);
    EXPECT_EQ(model->loading().phase, Phase::waiting);
    clock.advance(0.01);
    EXPECT_EQ(model->loading(), LoadingState::showing(t0 + 0.5));

    scans.releaseAll();
    waitForListing();
    clock.advance(0.1);  // 0.6 s
    // The screen came up at 0.5 s, so it must stay until 0.5 + 0.7 = 1.2 s. The model remembers
    // this call and finishes then without a second one.
    model->firstImageDidAppear();
    EXPECT_EQ(model->loading().phase, Phase::showing);
    clock.advance(0.59);  // 1.19 s
    EXPECT_EQ(model->loading().phase, Phase::showing);
    clock.advance(0.01);  // 1.2 s
    EXPECT_EQ(model->loading().phase, Phase::done);
}

TEST_F(LoadingTest, ASecondOpenKeepsTheScreenUpAndRestartsItsMinimum) {
    const double t0 = start();
    scans.hold();
    model->open({dir.path()});
    clock.advance(0.8);
    ASSERT_EQ(model->loading().phase, Phase::showing);
    // The minimum now runs to 0.8 + 0.7 = 1.5 s instead of 1.2 s.
    model->open({dir.path()});
    EXPECT_EQ(model->loading(), LoadingState::showing(t0 + 0.8));
    clock.advance(0.5);
    EXPECT_EQ(model->loading(), LoadingState::showing(t0 + 0.8));  // the show timer leaves a shown screen alone

    scans.releaseAll();
    waitForListing();
    // 1.3 s lies between the old end and the new one, so a minimum that had not restarted would
    // close the screen here.
    model->firstImageDidAppear();  // 1.3 s
    clock.advance(0.19);
    EXPECT_EQ(model->loading().phase, Phase::showing);
    clock.advance(0.01);  // 1.5 s: 0.7 s after the second open
    EXPECT_EQ(model->loading().phase, Phase::done);
}

TEST_F(LoadingTest, ASingleFilesScreenGoesWhenItIsDrawnWhileItsFolderIsStillListed) {
    test::FakeModelWindow window;
    model->setWindow(&window);
    scans.hold();
    model->open({b});
    clock.advance(0.5);
    ASSERT_EQ(model->loading().phase, Phase::showing);
    // Now 1.2 s: the minimum is used up, so the image ends the screen at once although the listing
    // is still held.
    clock.advance(0.7);
    model->firstImageDidAppear();
    EXPECT_EQ(model->loading().phase, Phase::done);
    EXPECT_EQ(model->listState(), ListState::previewOnly);

    scans.releaseAll();
    ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
    EXPECT_EQ(model->files(), (QStringList{a, b}));
}

TEST_F(LoadingTest, TheFirstImageOfAnEarlierFileDoesNotEndAFolderStillBeingListed) {
    test::FakeModelWindow window;
    model->setWindow(&window);
    model->open({b});
    scans.hold();
    model->open({dir.path()});
    // This stands for b being drawn late. The folder has no listing yet, so its open must go on
    // waiting.
    model->firstImageDidAppear();
    EXPECT_EQ(model->loading().phase, Phase::waiting);
    clock.advance(0.5);
    EXPECT_EQ(model->loading().phase, Phase::showing);

    scans.releaseAll();
    waitForListing();
    EXPECT_EQ(model->currentURL(), a);
    EXPECT_EQ(model->loading().phase, Phase::showing);
    // Uses up the minimum, so that only the missing first image keeps the screen up.
    clock.advance(0.7);
    model->firstImageDidAppear();
    EXPECT_EQ(model->loading().phase, Phase::done);
}

TEST_F(LoadingTest, CancelDuringAFolderListingKeepsThePreviousList) {
    test::TempDir other;
    const QString x = standardizedPath(other.write("x.jpg"));
    model->open({other.path()});
    waitForListing();
    model->firstImageDidAppear();

    scans.hold();
    model->setAwaitingOpen(true);
    model->open({dir.path()});
    clock.advance(0.5);
    ASSERT_EQ(model->loading().phase, Phase::showing);
    // Created after both opens, so it counts only what the cancel emits.
    QSignalSpy failed(model->openSession(), &OpenSession::failed);
    // Ends the screen in the instant it appeared; a cancel does not wait for the 0.7 s.
    model->cancelOpen();
    EXPECT_EQ(model->loading().phase, Phase::done);
    EXPECT_FALSE(model->awaitingOpen());
    EXPECT_FALSE(model->scanInFlight());
    EXPECT_EQ(model->progressSink(), nullptr);
    // The open says why it gave nothing, and its listing is told to stop.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).value<OpenSession::Failure>(), OpenSession::Failure::cancelled);
    EXPECT_EQ(model->openSession()->failure(), OpenSession::Failure::cancelled);
    // The scan may start later than the cancel, hence the wait. Call one listed the other folder,
    // call two is the cancelled one.
    ASSERT_TRUE(settle([&] { return scans.calls().size() == 2; }));
    EXPECT_TRUE(scans.calls().back().request.cancel.isCancelled());

    scans.releaseAll();
    drain();
    // Both scans ran to their end, so the list below is unchanged because the late result was
    // dropped, not because it is still to come.
    EXPECT_EQ(scans.finished(), 2);
    EXPECT_EQ(model->files(), QStringList{x});
    clock.advance(1.0);
    EXPECT_EQ(model->loading().phase, Phase::done);
}

TEST_F(LoadingTest, CancelWhileASingleFilesFolderIsListedStillGrowsTheList) {
    test::FakeModelWindow window;
    model->setWindow(&window);
    model->open({b});
    clock.advance(0.6);
    ASSERT_EQ(model->loading().phase, Phase::showing);
    model->cancelOpen();
    EXPECT_EQ(model->loading().phase, Phase::done);
    EXPECT_FALSE(model->awaitingFirstImage());
    // The file asked for is shown: the open did not fail.
    EXPECT_EQ(model->openSession()->failure(), std::nullopt);
    // The listing no longer waits for the first image.
    ASSERT_TRUE(settle([&] { return model->listState() == ListState::complete; }));
    EXPECT_EQ(model->files(), (QStringList{a, b}));
    EXPECT_EQ(model->currentURL(), b);
}

TEST_F(LoadingTest, ProgressIsPolledTenTimesASecondAndNothingAfterTheSinkClosed) {
    std::atomic<ProgressSink*> sink{nullptr};
    // Posts before storing the pointer: once the test sees a non-null sink, the 100 is already in
    // it.
    scans.onStart = [&sink](ProgressSink& s) {
        s.post({ScanProgress::Stage::listing, 100, std::nullopt, 0});
        sink = &s;
    };
    scans.hold();
    model->open({dir.path()});
    ASSERT_TRUE(settle([&] { return sink.load() != nullptr; }));
    // Posted but not yet polled, as the clock has not moved.
    EXPECT_EQ(model->openProgress()->value().found, 0);
    clock.advance(0.1);
    EXPECT_EQ(model->openProgress()->value().found, 100);

    sink.load()->post({ScanProgress::Stage::listing, 200, std::nullopt, 0});
    clock.advance(0.1);
    EXPECT_EQ(model->openProgress()->value().found, 200);

    model->cancelOpen();
    sink.load()->post({ScanProgress::Stage::listing, 500, std::nullopt, 0});
    clock.advance(0.3);
    EXPECT_EQ(model->openProgress()->value().found, 200);
    // No poll is left to repeat after the cancel.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(LoadingTest, TheScreenStartsWithTheLatestNumbers) {
    std::atomic<ProgressSink*> sink{nullptr};
    scans.onStart = [&sink](ProgressSink& s) { sink = &s; };
    scans.hold();
    model->open({dir.path()});
    ASSERT_TRUE(settle([&] { return sink.load() != nullptr; }));
    clock.advance(0.45);
    // Posted between the polls at 0.4 s and 0.5 s, so the model has not picked it up when the
    // screen is due.
    sink.load()->post({ScanProgress::Stage::details, 40, 80, 10});
    QSignalSpy progress(model->openProgress(), &OpenProgress::valueChanged);
    clock.advance(0.05);  // the show timer runs before the poll of the same instant
    ASSERT_EQ(model->loading().phase, Phase::showing);
    EXPECT_EQ(model->openProgress()->value(), (ScanProgress{ScanProgress::Stage::details, 40, 80, 10}));
    // The show timer already took the numbers, so the poll that follows finds the same value and
    // does not signal again.
    EXPECT_EQ(progress.count(), 1);
}

}  // namespace
}  // namespace glimra
