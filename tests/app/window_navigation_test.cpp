// Stepping through a real window's photos with the keys while the filmstrip's
// thumbnails are still on their way: a thumbnail may take its decode's whole
// time limit (a damaged file), and the user steps meanwhile.

#include <QApplication>
#include <QTest>

#include "app/event_monitors.h"
#include "app/open_window_test.h"
#include "platform/file_paths.h"

namespace glimra {
namespace {

class WindowNavigationTest : public test::OpenWindowTest {
protected:
    // Photos are decoded and drawn, so the window says when the first one shows.
    void beforeWindow() override {
        useProgramPhotos();
        qApp->installEventFilter(&monitors);
    }
    void TearDown() override {
        OpenWindowTest::TearDown();
        qApp->removeEventFilter(&monitors);
    }

    QString path(const char* name) { return standardizedPath(dir.file(QString::fromLatin1(name))); }
    // A key pressed where the keyboard is, through the program's key handling.
    void key(int key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window.get() ? focus : window.get(), Qt::Key(key));
    }

    EventMonitors monitors;
};

TEST_F(WindowNavigationTest, TheArrowKeysStepThroughTheListedFolderWhileItsFirstThumbnailsAreStillDecoding) {
    model().open({path("harbour.png")});
    // The photo is on screen, its folder listed and sorted; the strip around it
    // asked for thumbnails that never come.
    ASSERT_TRUE(settle([&] {
        return model().listState() == ViewerModel::ListState::complete && !model().scanInFlight() &&
               model().stripRunning() && model().files().size() == 3;
    }));
    EXPECT_FALSE(thumbnails.waitingURLs().isEmpty());

    key(Qt::Key_Left);
    EXPECT_EQ(model().currentURL(), path("garden.png"));
    key(Qt::Key_Left);
    EXPECT_EQ(model().currentURL(), path("beach.png"));
    key(Qt::Key_Right);
    EXPECT_EQ(model().currentURL(), path("garden.png"));
    EXPECT_TRUE(model().stripRunning());
}

}  // namespace
}  // namespace glimra
