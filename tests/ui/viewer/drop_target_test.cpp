// The window as a drop target: which drops it takes, its overlay over a window
// that shows something, and the folder or file a drop opens.

#include "ui/viewer/dropped_file.h"
#include "ui/viewer/drop_overlay.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <memory>

#include "support/temp_dir.h"
#include "ui/shared/screenshot.h"
#include "ui/viewer/viewer_test_support.h"

namespace glimra {
namespace {

using test::ViewerTest;

std::unique_ptr<QMimeData> urls(const QStringList& addresses) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> list;
    for (const QString& address : addresses) list.append(QUrl(address));
    data->setUrls(list);
    return data;
}

// Checks the choice of path without a window. The first local file in the list wins: a web address
// ahead of it is skipped, and later files are ignored. Plain text is refused even when it reads
// like a path, because only URLs count.
TEST(DroppedFileTest, OnlyLocalFilesAndFoldersAreTaken) {
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("/home/someone/photo.jpg"));
    const struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        std::optional<QString> opens;
    } cases[] = {
        {"a file", urls({"file:///photos/a.jpg"}), "/photos/a.jpg"},
        {"a folder", urls({"file:///photos/trip"}), "/photos/trip"},
        {"three files open the first", urls({"file:///p/1.jpg", "file:///p/2.jpg", "file:///p/3.jpg"}), "/p/1.jpg"},
        {"a name with a placeholder", urls({"file:///p/%251%20x.jpg"}), "/p/%1 x.jpg"},
        {"a web address", urls({"https://example.com/a.jpg"}), std::nullopt},
        {"a web address before a file", urls({"https://example.com/a.jpg", "file:///p/b.jpg"}), "/p/b.jpg"},
        {"text", std::move(text), std::nullopt},
        {"nothing", std::make_unique<QMimeData>(), std::nullopt},
    };
    // Taken by reference because each case owns its data through a unique_ptr and cannot be
    // copied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(droppedFile(c.data.get()), c.opens);
    }
    EXPECT_EQ(droppedFile(nullptr), std::nullopt);
}

class DropTargetTest : public ViewerTest {
protected:
    // A drag a test lets in without a leave or drop keeps the window as Qt's
    // drop target after it is gone; the next test's drop would reach it.
    void TearDown() override {
        // Sent before the base class tears down, while the view can still receive it. The check
        // covers a test that ended before makeView().
        if (view) leave();
        ViewerTest::TearDown();
    }
    // A drag entering the window; true when the window takes it.
    bool enter(const QMimeData& data) {
        // Qt builds drag and drop events as not accepted, so a true result means that a handler
        // took the event. The position is the same for each drag here.
        QDragEnterEvent event(QPoint(550, 320), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }
    void leave() {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(view.get(), &event);
    }
    // Qt hands a drop to the widget that took the drag enter, so a test that expects its drop to
    // be taken calls enter() first.
    bool drop(const QMimeData& data) {
        QDropEvent event(QPointF(550, 320), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }
};

TEST_F(DropTargetTest, TheOverlayShowsOverAWindowThatShowsSomething) {
    photos.add("/p/a.jpg", {});
    list({"/p/a.jpg"});
    makeView();
    // Watched from before the first drag, so the counts below cover every change in this test.
    QSignalSpy targeted(view.get(), &ViewerView::dropTargetedChanged);

    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("/p/a.jpg"));
    EXPECT_FALSE(enter(*text));
    EXPECT_FALSE(enter(*urls({"https://example.com/a.jpg"})));
    EXPECT_FALSE(view->dropTargeted());
    // A refused drag must not flicker the state on and off: not even a pair of signals is allowed.
    EXPECT_EQ(targeted.count(), 0);

    EXPECT_TRUE(enter(*urls({"file:///p/b.jpg"})));
    EXPECT_TRUE(view->dropTargeted());
    // Reduce Motion is on in these tests: the overlay is there at once, over everything.
    EXPECT_TRUE(view->dropOverlay()->isTargeted());
    EXPECT_EQ(view->dropOverlay()->presence(), 1);
    EXPECT_TRUE(view->dropOverlay()->isVisible());
    EXPECT_EQ(view->dropOverlay()->geometry(), view->rect());
    // The overlay covers the whole window, so without this attribute it would catch mouse input
    // meant for what lies below.
    EXPECT_TRUE(view->dropOverlay()->testAttribute(Qt::WA_TransparentForMouseEvents));

    leave();
    EXPECT_FALSE(view->dropTargeted());
    EXPECT_FALSE(view->dropOverlay()->isVisible());
    // One change when the file drag entered and one when it left; the two refused drags added
    // none.
    EXPECT_EQ(targeted.count(), 2);
}

// With no files listed the window still reports the hover, but the overlay stays out of it. The
// drag is left open here and ended by TearDown().
TEST_F(DropTargetTest, AnEmptyWindowLeavesTheHoverToItsOwnScreen) {
    makeView();
    QSignalSpy targeted(view.get(), &ViewerView::dropTargetedChanged);
    EXPECT_TRUE(enter(*urls({"file:///p/b.jpg"})));
    EXPECT_TRUE(view->dropTargeted());
    ASSERT_EQ(targeted.count(), 1);
    EXPECT_FALSE(view->dropOverlay()->isTargeted());
    EXPECT_FALSE(view->dropOverlay()->isVisible());
}

TEST_F(DropTargetTest, ASearchThatMatchesNothingStillShowsTheOverlay) {
    photos.add("/p/a.jpg", {});
    list({"/p/a.jpg"});
    makeView();
    model->setSearchText(QStringLiteral("nothing matches this"));
    // These two conditions make the case: no current file, yet a folder that still has files. A
    // missing current file alone must not count as an empty window.
    ASSERT_FALSE(model->currentURL());
    ASSERT_FALSE(model->allFiles().isEmpty());
    EXPECT_TRUE(enter(*urls({"file:///p/b.jpg"})));
    EXPECT_TRUE(view->dropOverlay()->isTargeted());
}

TEST_F(DropTargetTest, ADroppedFolderOpensInTheWindow) {
    // A real folder on disk, unlike the invented paths in the other tests, because the drop has to
    // find it there.
    test::TempDir dir;
    const QString folder = dir.mkdir("trip");
    photos.add(dir.writeImage("trip/one.png", 40, 30), {QSize(3000, 2000), QColor(70, 130, 180)});
    photos.add(dir.writeImage("trip/two.png", 40, 30), {QSize(2000, 3000), QColor(200, 120, 60)});
    makeView();

    auto text = std::make_unique<QMimeData>();
    text->setText(folder);
    EXPECT_FALSE(drop(*text));
    EXPECT_FALSE(drop(*urls({"https://example.com/trip"})));
    // Pending work runs before the check, so a scan queued by a refused drop would be seen.
    drain();
    EXPECT_TRUE(scans.calls().empty());

    EXPECT_TRUE(enter(*urls({QUrl::fromLocalFile(folder).toString()})));
    // Two addresses are dropped, but the single scan below is for the first one only. The drop
    // also has to end the hover by itself, since no leave follows it.
    EXPECT_TRUE(drop(*urls({QUrl::fromLocalFile(folder).toString(), "file:///elsewhere/x.jpg"})));
    EXPECT_FALSE(view->dropTargeted());
    ASSERT_TRUE(settle([&] { return model->allFiles().size() == 2; }));
    ASSERT_EQ(scans.calls().size(), 1u);
    EXPECT_EQ(scans.calls().front().request.first, folder);
    EXPECT_TRUE(scans.calls().front().request.isFolder);
    ASSERT_TRUE(shows(dir.file("trip/one.png")));
    model->firstImageDidAppear();
    QCoreApplication::processEvents();
    test::saveScreenshot(view->grab().toImage(), QStringLiteral("folder-opened-by-drop"));

    // Another drag over the window that now shows the folder.
    EXPECT_TRUE(enter(*urls({QUrl::fromLocalFile(folder).toString()})));
    test::saveScreenshot(view->grab().toImage(), QStringLiteral("drop-overlay"));
    leave();
}

// Taking a drop depends on the address alone, so a local path that does not exist is still
// accepted. That it is missing shows afterwards: no scan starts and the photo on screen stays.
TEST_F(DropTargetTest, ADropOfAFileThatIsGoneChangesNothing) {
    photos.add("/p/a.jpg", {});
    list({"/p/a.jpg"});
    makeView();
    EXPECT_TRUE(enter(*urls({"file:///nowhere/gone.jpg"})));
    EXPECT_TRUE(drop(*urls({"file:///nowhere/gone.jpg"})));
    drain();
    EXPECT_TRUE(scans.calls().empty());
    EXPECT_EQ(model->currentURL(), "/p/a.jpg");
}

}  // namespace
}  // namespace glimra
