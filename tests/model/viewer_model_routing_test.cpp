/*
 * Checks which window receives opened URLs: first the bare choice over a table of window states,
 * then the same choice made by ViewerModel's static routing among live models, each tied to a
 * plain widget. A window already showing the folder wins, then an empty one; failing both, the
 * URLs are left pending and a new window is asked for. The pending URLs and the open-window action
 * are shared by all models, so the fixture clears them after each test. The last test covers
 * closing surplus empty windows.
 */
#include <QSignalSpy>
#include <QWidget>

#include "model/open_window_state.h"
#include "model_test_support.h"

namespace glimra {
namespace {

TEST(WindowShowingFolder, FolderThenEmptyThenNone) {
    test::TempDir dir;
    const QString a = dir.mkdir(QStringLiteral("A")), b = dir.mkdir(QStringLiteral("B"));
    const QString photoInA = dir.write(QStringLiteral("A/p.jpg"));
    // Window 2 is empty and comes before window 3, so a photo in A going to 3 shows that a
    // matching folder beats an earlier empty window. The slash after A must not spoil the match.
    // Of the empty windows 2 and 4, the first is taken.
    const std::vector<OpenWindowState> states{{1, b}, {2, std::nullopt}, {3, a + QStringLiteral("/")}, {4, std::nullopt}};
    const struct Case {
        const char* name;
        QStringList urls;
        std::vector<OpenWindowState> states;
        // No value means that no open window suits; that includes a call without URLs, even though
        // empty windows are there.
        std::optional<quintptr> expected;
    } cases[] = {
        {"photo in a shown folder", {photoInA}, states, 3},
        {"the folder itself, given unstandardized", {dir.path() + QStringLiteral("/B/../A")}, states, 3},
        {"a missing photo names its parent", {a + QStringLiteral("/gone.jpg")}, states, 3},
        {"other folder takes the first empty window", {dir.file(QStringLiteral("C/x.jpg"))}, states, 2},
        {"every window busy", {dir.file(QStringLiteral("C/x.jpg"))}, {{1, b}, {3, a}}, std::nullopt},
        {"no URLs", {}, states, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(windowShowingFolder(c.urls, c.states), c.expected);
    }
}

class RoutingTest : public test::ModelTest {
protected:
    struct Window {
        std::unique_ptr<ViewerModel> model;
        std::unique_ptr<QWidget> widget;
    };
    // Passing no folder makes an empty window. The folder is set directly, without listing it, so
    // a test can still assert that no scan was started.
    Window makeWindow(std::optional<QString> folder) {
        Window w{makeModel(), std::make_unique<QWidget>()};
        w.model->setWindow(w.widget.get());
        // The closing test tells kept windows from closed ones by their visibility, so each one
        // has to start out shown.
        w.widget->show();
        ViewerModelTestAccess::setFolder(*w.model, std::move(folder));
        return w;
    }
    void TearDown() override {
        // The action captures a local of the test that set it, so it must not be left for a later
        // one.
        ViewerModel::setOpenWindowAction({});
        // Called for its side effect: taking the URLs also empties the pending list.
        ViewerModel::takePendingURLs();
        ModelTest::TearDown();
    }
};

TEST_F(RoutingTest, ReusesTheWindowOfTheFolderThenAnEmptyOneElseAsksForANewOne) {
    test::TempDir dir;
    const QString folderA = dir.mkdir(QStringLiteral("A"));
    const QString inA = dir.write(QStringLiteral("A/a.jpg"), "x");
    const QString inB = dir.write(QStringLiteral("B/b.jpg"), "x");
    Window showingA = makeWindow(folderA);
    Window empty = makeWindow(std::nullopt);
    int newWindows = 0;
    // Counts the requests and opens nothing, so the URLs stay pending until the test takes them.
    ViewerModel::setOpenWindowAction([&] { ++newWindows; });

    ViewerModel::routeOpenedURLs({inA});
    EXPECT_TRUE(showingA.model->nextShowIsFromOutside());
    EXPECT_FALSE(showingA.model->awaitingOpen());
    EXPECT_FALSE(empty.model->nextShowIsFromOutside());

    // The flag goes up and down again within the routing, so reading it afterwards would miss it;
    // the spy has to be in place before the call.
    QSignalSpy awaiting(empty.model.get(), &ViewerModel::awaitingOpenChanged);
    ViewerModel::routeOpenedURLs({inB});
    EXPECT_TRUE(empty.model->nextShowIsFromOutside());
    EXPECT_GE(awaiting.count(), 1);  // set for the empty window, then ended by its open
    EXPECT_EQ(newWindows, 0);
    EXPECT_FALSE(ViewerModel::hasPendingURLs());
    drain();
    // This wait also prepares the next step: once the window shows B it no longer counts as empty
    // and cannot take the URLs from C.
    EXPECT_TRUE(settle([&] { return empty.model->folder() == QDir::cleanPath(dir.file(QStringLiteral("B"))); }));

    // Every window now shows some other folder: a new window is asked for and
    // picks the URLs up; a second routing before it opens replaces them.
    const QString inC = dir.write(QStringLiteral("C/c.jpg"), "x");
    const QString inD = dir.write(QStringLiteral("D/d.jpg"), "x");
    ViewerModel::routeOpenedURLs({inC});
    ViewerModel::routeOpenedURLs({inD});
    // Both routings ask for a window, yet only the URLs of the second are still waiting.
    EXPECT_EQ(newWindows, 2);
    EXPECT_EQ(ViewerModel::takePendingURLs(), QStringList{inD});
    EXPECT_FALSE(ViewerModel::hasPendingURLs());
}

TEST_F(RoutingTest, UnsavedEditsAskFirstButTheWindowComesForwardAtOnce) {
    test::TempDir dir;
    const QString folder = dir.mkdir(QStringLiteral("A"));
    const QString photo = dir.write(QStringLiteral("A/a.jpg"), "x");
    const QString other = dir.write(QStringLiteral("A/b.jpg"), "x");
    Window w = makeWindow(folder);
    ViewerModelTestAccess::setList(*w.model, {photo}, 0);
    // The turn is the unsaved edit that makes the model ask before it leaves the photo.
    ViewerModelTestAccess::setRotation(*w.model, 1);

    ViewerModel::routeOpenedURLs({other});
    EXPECT_EQ(askedAbout.size(), 1);
    ASSERT_TRUE(pendingAnswer);
    // Checked before any answer is given: the window is marked at once, while the open itself
    // waits.
    EXPECT_TRUE(w.model->nextShowIsFromOutside());
    pendingAnswer(UnsavedEditsAnswer::cancel);
    // Runs whatever is queued, so an open that went ahead despite the cancel would be seen below.
    drain();
    EXPECT_EQ(w.model->currentURL(), photo);  // Cancel keeps the old photo
    EXPECT_TRUE(scans.calls().empty());
}

TEST_F(RoutingTest, ClosingExtraEmptyWindowsKeepsTheOneThatShowsSomething) {
    test::TempDir dir;
    {
        Window first = makeWindow(std::nullopt);
        Window showing = makeWindow(dir.path());
        Window also = makeWindow(dir.path());
        Window empty = makeWindow(std::nullopt);
        // Since some window shows a folder, no empty one is needed: both go, even the one created
        // first.
        ViewerModel::closeDuplicateWindows();
        EXPECT_FALSE(first.widget->isVisible());
        EXPECT_TRUE(showing.widget->isVisible());
        EXPECT_TRUE(also.widget->isVisible());  // two windows of one folder both stay
        EXPECT_FALSE(empty.widget->isVisible());
    }
    {
        // The windows above were destroyed with their block, so just these two count. Neither
        // shows anything, and one must remain: the first.
        Window first = makeWindow(std::nullopt);
        Window second = makeWindow(std::nullopt);
        ViewerModel::closeDuplicateWindows();
        EXPECT_TRUE(first.widget->isVisible());
        EXPECT_FALSE(second.widget->isVisible());
    }
}

}  // namespace
}  // namespace glimra
