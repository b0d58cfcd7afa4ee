// The bottom bar in its window: when it and its filmstrip show, where the
// floating overlays sit, and what the status row says.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSemaphore>

#include "platform/file_paths.h"
#include "support/temp_dir.h"
#include "ui/viewer/bottom_bar.h"
#include "ui/viewer/file_name_label.h"
#include "ui/viewer/filmstrip.h"
#include "ui/viewer/sort_button.h"
#include "ui/viewer/status_row.h"
#include "viewer_test_support.h"
#include "support/background_work_settle.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using Overlay = ViewerView::Overlay;

// Checks the bottom bar, its status row and its sort button against a model whose services answer
// with made-up values. A test puts state into the model through Access, lets the event loop run so
// that the view catches up, and then reads geometry and texts back from the widgets. Pixel sizes
// take a longer path: they are read in the background, kept in the view together with the key they
// were read for, and shown only when that key matches the model's current file and version. The
// services must be set before makeModel(), so a test that replaces one builds its model again.
class BottomBarTest : public test::ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // Every path counts as available, so tests can list names such as /photos/0.jpg that do
        // not exist on disk.
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        services.videoDuration = [](const QString&) { return std::optional<double>(65.4); };
        model = makeModel();
    }

    // Photos on disk of the given sizes in bytes, listed with the first current.
    QStringList photosOnDisk(const QList<int>& bytes) {
        QStringList urls;
        for (int i = 0; i < bytes.size(); ++i) {
            // The bytes are filler, not an image. Their number matters for the file size in the
            // status row, while the pixel size comes from the entry added to photos below.
            const QString url = dir.write(QStringLiteral("p%1.jpg").arg(i), QByteArray(bytes[i], 'x'));
            photos.add(url, {QSize(4000, 3000), Qt::blue});
            urls.append(url);
        }
        return urls;
    }

    // Runs the event loop several times so that events posted while handling others get their turn
    // too. It does not wait for background work; tests that need such an answer use settle() with
    // a condition.
    void settleRender() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // Reaches through the view, so it may be called only after makeView().
    StatusRow& row() { return *view->bottomBar()->statusRow(); }

    test::TempDir dir;
};

TEST_F(BottomBarTest, TheBarAndItsStripShowByTheListAndTheSlideshow) {
    makeView();
    BottomBar& bar = *view->bottomBar();
    EXPECT_FALSE(bar.isVisible());  // no current file

    const struct Case {
        const char* name;
        int files;
        bool ready;
        bool slideshow;
        bool shown;
        // 28 is the status row alone; 104 adds 76 for the filmstrip above it.
        int height;  // of the bar itself, padding excluded
    } cases[] = {
        {"one file", 1, true, false, true, 28},
        {"a folder", 5, true, false, true, 104},
        {"a folder still opening", 5, false, false, true, 28},
        {"a slideshow", 5, true, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList urls;
        for (int i = 0; i < c.files; ++i) urls.append(QStringLiteral("/photos/%1.jpg").arg(i));
        Access::setListQuietly(*model, urls, 0);
        Access::setNavigationReady(*model, c.ready);
        Access::setSlideshow(*model, c.slideshow);
        settleRender();
        EXPECT_EQ(bar.isVisible(), c.shown);
        // The 16 is the 8 px gap below the bar plus 8 px above it, so a folder takes 104 + 16 =
        // 120. A hidden bar takes no room at all, not even its padding.
        EXPECT_EQ(view->bottomBarHeight(), c.shown ? c.height + 16 : 0);
        if (!c.shown) continue;
        // Floating 8 px inside the window's edges, across its width.
        EXPECT_EQ(bar.geometry(), QRect(8, kHeight - 8 - c.height, kWidth - 16, c.height));
        EXPECT_EQ(bar.filmstrip()->isVisible(), c.height == 104);
        // The row keeps to the foot of the bar: with the strip showing it starts at 104 - 28 = 76,
        // without it at 0.
        EXPECT_EQ(bar.statusRow()->geometry(), QRect(0, c.height - 28, kWidth - 16, 28));
        // The content stops above the bar.
        EXPECT_EQ(view->canvas()->height(), kHeight - c.height - 16);
    }
    // The last case leaves the slideshow running, so it is ended before the fixture is torn down.
    Access::setSlideshow(*model, false);
}

TEST_F(BottomBarTest, EditBarsFloatAboveTheBottomBar) {
    makeView();
    const QSize bar(300, 40);
    Access::setListQuietly(*model, {"/photos/0.jpg"}, 0);
    settleRender();
    // One file gives a bar of 28 + 16 = 44, and 12 px of air above it makes 56. QRect::bottom() is
    // the last row inside the rectangle, hence the + 1.
    EXPECT_EQ(view->overlayRect(Overlay::cropBar, bar).bottom() + 1, kHeight - 56);
    Access::setListQuietly(*model, {"/photos/0.jpg", "/photos/1.jpg"}, 0);
    settleRender();
    // Two files bring the filmstrip, so the same 12 px now sit on 104 + 16 = 120, which makes 132.
    EXPECT_EQ(view->overlayRect(Overlay::markupBar, bar).bottom() + 1, kHeight - 132);
    // QRect::center() rounds down between the two middle columns of an even width, which is why
    // the centre is one less than half the window.
    EXPECT_EQ(view->overlayRect(Overlay::cropBar, bar).center().x(), kWidth / 2 - 1);

    // A crop bar's place exists only while a crop runs, and lies above the bottom bar.
    auto* cropBar = new QWidget;
    cropBar->setFixedSize(bar);
    view->setOverlay(Overlay::cropBar, cropBar);
    EXPECT_FALSE(cropBar->isVisible());
    Access::setCropSession(*model, new CropSession(QSizeF(100, 80)));
    settleRender();
    EXPECT_TRUE(cropBar->isVisible());
    // The children of a widget are kept in stacking order with the topmost last, so the smaller
    // index means that the crop bar is painted beneath the bottom bar where they overlap.
    const QList<QObject*> order = view->children();
    EXPECT_LT(order.indexOf(cropBar), order.indexOf(view->bottomBar()));
    Access::setCropSession(*model, nullptr);
    settleRender();
    EXPECT_FALSE(cropBar->isVisible());
}

TEST_F(BottomBarTest, TheStatusRowNamesPlaceSizesAndDuration) {
    // The sizes show that units count in thousands: 2,450,000 bytes read 2.5 MB, where units of
    // 1024 would give 2.3, and 1500 bytes round up to 2 KB.
    const QStringList urls = photosOnDisk({1500, 2'450'000, 10});
    Access::setListQuietly(*model, urls, 1);
    makeView();
    // The size arrives from the background, so the items are copied only once it is there.
    ASSERT_TRUE(settle([&] { return row().items().pixelSize.has_value(); }));
    const StatusItems items = row().items();
    EXPECT_EQ(items.position, "2 of 3");
    EXPECT_EQ(*items.pixelSize, QString::fromUtf8("4000 × 3000"));
    EXPECT_EQ(*items.pixelSizeSpoken, "4000 by 3000 pixels");
    EXPECT_EQ(items.fileSize, "2.5 MB");
    EXPECT_FALSE(items.duration.has_value());  // a photo
    EXPECT_EQ(row().positionLabel()->text(), "2 of 3");
    // The label has only the last folder and the name; the full path is left to the tooltip.
    EXPECT_EQ(row().nameLabel()->text(), fileNameOf(dir.path()) + "/p1.jpg");
    EXPECT_EQ(row().nameLabel()->toolTip(), urls[1]);
    EXPECT_EQ(row().pixelSizeLabel()->accessibleName(), "4000 by 3000 pixels");

    // The first file reads 1, never 0; its answer is fetched afresh.
    model->select(0);
    settleRender();
    EXPECT_EQ(row().items().position, "1 of 3");
    // Waiting for just any answer would not do, since the view can still hold the one for the
    // previous file.
    ASSERT_TRUE(settle([&] { return view->dimensions() && view->dimensions()->first.url == urls[0]; }));
    EXPECT_EQ(row().items().fileSize, "2 KB");
}

TEST_F(BottomBarTest, AnAnswerForAnotherFileOrVersionIsNotShown) {
    const QStringList urls = photosOnDisk({100, 100});
    Access::setListQuietly(*model, urls, 0);
    const PixelDimensions size{640, 480};
    const struct Case {
        const char* name;
        PhotoLoadKey key;
        std::optional<PixelDimensions> value;
        bool shown;
    } cases[] = {
        {"this file", {urls[0], 0, {}}, size, true},
        {"another file", {urls[1], 0, {}}, size, false},
        {"an older version", {urls[0], 0, {}}, size, false},
        {"no size", {urls[0], 0, {}}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The key is the same as in the first case; it turns stale because the model's version
        // moves on. The name is wrapped in std::string so that the text is compared, not the
        // pointer.
        if (std::string(c.name) == "an older version") Access::bumpContentVersion(*model);
        const StatusItems items = statusItems(*model, std::make_pair(c.key, c.value));
        EXPECT_EQ(items.pixelSize.has_value(), c.shown);
    }
    EXPECT_FALSE(statusItems(*model, std::nullopt).pixelSize.has_value());
}

TEST_F(BottomBarTest, ALateSizeAnswerKeepsTheFileItWasReadFor) {
    const QStringList urls = photosOnDisk({100, 100});
    // A size of its own for the second file keeps the two answers apart in the checks below.
    photos.add(urls[1], {QSize(800, 600), Qt::red});
    // The second file's size is read only when the test lets it.
    auto second = std::make_shared<QSemaphore>();
    // Frees the reader even when an ASSERT leaves the test early, as it would otherwise stay
    // blocked in acquire(). The guard and the service each hold a share of the semaphore, so it
    // lasts as long as either needs it.
    const auto release = qScopeGuard([second] { second->release(); });
    services.photos.pixelDimensions = [this, urls, second](const QString& path, int) -> std::optional<PixelDimensions> {
        if (path == urls[1]) second->acquire();
        const QSizeF size = *photos.sizeOf(path);
        return PixelDimensions{int(size.width()), int(size.height())};
    };
    // The model from SetUp() was made before the service was replaced, so a new one is needed.
    model = makeModel();
    Access::setListQuietly(*model, urls, 0);
    makeView();
    // The first file's answer is read and on its way when the second file becomes current.
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::waitForBackgroundWork());
    model->select(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->dimensions().has_value());
    // The late answer is stored under the first file's address although the second is current.
    // Were it filed under the current file, the row would show 4000 × 3000 for a photo of 800 ×
    // 600.
    EXPECT_EQ(view->dimensions()->first.url, urls[0]);
    EXPECT_FALSE(row().items().pixelSize.has_value());
    // Lets the one waiting read go on. The guard's release at the end then only adds a spare
    // permit.
    second->release();
    ASSERT_TRUE(settle([&] { return view->dimensions() && view->dimensions()->first.url == urls[1]; }));
    EXPECT_EQ(row().items().pixelSize, QString::fromUtf8("800 × 600"));
}

TEST_F(BottomBarTest, AVideoShowsItsDurationOnceKnown) {
    const QString video = dir.write("clip.mp4", QByteArray(3000, 'v'));
    Access::setListQuietly(*model, {video}, 0);
    EXPECT_FALSE(statusItems(*model, std::nullopt).duration.has_value());  // not read yet
    // The duration stays 0 until it has been read. No view is made here: the model fetches it by
    // itself.
    ASSERT_TRUE(settle([&] { return model->currentMedia().duration > 0; }));
    EXPECT_EQ(model->currentMedia().kind, MediaKind::video);
    // The service answers 65.4 seconds, shown as one minute and five whole seconds.
    EXPECT_EQ(statusItems(*model, std::nullopt).duration, "1:05");
    EXPECT_EQ(statusItems(*model, std::nullopt).fileSize, "3 KB");
}

TEST_F(BottomBarTest, OnANarrowRowTheNameGivesWayAndTheRestIsCutOff) {
    const QString url = dir.write("beach at dawn.jpg", QByteArray(10, 'x'));
    photos.add(url, {QSize(12000, 9000), Qt::blue});
    Access::setListQuietly(*model, {url}, 0);
    StatusRow status(model.get(), &appearance);
    status.resize(1200, StatusRow::kHeight);
    status.show();
    ASSERT_TRUE(settle([&] { return status.items().pixelSize.has_value(); }));
    FileNameLabel& name = *status.nameLabel();
    // At 1200 px the name fits uncut, which gives the narrower widths something to be compared
    // with.
    EXPECT_EQ(name.shownText(), name.text());

    status.resize(700, StatusRow::kHeight);
    const QFontMetricsF metrics(status.font());
    // The fixed texts keep their own width...
    for (QLabel* text : {status.positionLabel(), status.pixelSizeLabel(), status.fileSizeLabel()}) {
        EXPECT_GE(text->width(), int(metrics.horizontalAdvance(text->text())));
    }
    // ...the name shrinks (shortened in the middle)...
    EXPECT_LT(name.width(), name.idealWidth());
    EXPECT_TRUE(name.shownText().contains(QChar(0x2026)));
    EXPECT_TRUE(name.shownText().endsWith(".jpg"));
    // ...and the leading column, half the row less its gap, clips what is left.
    EXPECT_EQ(status.leadingColumn()->width(), (700 - 8 - 16) / 2);
    status.resize(300, StatusRow::kHeight);
    // At 300 px the column has only 138 px. The name gives up all its width first, and the file
    // size then runs past the column's edge instead of being squeezed.
    EXPECT_EQ(name.width(), 0);
    EXPECT_GT(status.fileSizeLabel()->geometry().right(), status.leadingColumn()->width());
    // The button is 22 high in a row of 28, so 3 px remain above and below.
    EXPECT_EQ(status.sortButton()->geometry(), QRect(0, 3, 24, 22));
    EXPECT_EQ(status.positionLabel()->x(), 24 + 10 + 2);
}

TEST_F(BottomBarTest, TheSortButtonWaitsForACompleteListAndOpensTheMenuFromItself) {
    Access::setListQuietly(*model, {"/photos/0.jpg", "/photos/1.jpg"}, 0);
    makeView();
    SortButton& button = *row().sortButton();
    EXPECT_TRUE(button.isEnabled());
    button.click();
    // The click returns while the menu is still open, which is what lets the test find it as the
    // active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // From the button's corner, moved up only as far as the screen needs.
    EXPECT_EQ(menu->parentWidget(), &button);
    EXPECT_EQ(menu->x(), button.mapToGlobal(QPoint(0, 0)).x());
    EXPECT_LE(menu->y(), button.mapToGlobal(QPoint(0, 0)).y());
    // An open popup takes mouse and keyboard input, so it is closed before the button is examined
    // further.
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(button.toolTip(), "Sort Photos");
    EXPECT_EQ(button.accessibleDescription(), "Name, Ascending");
    EXPECT_DOUBLE_EQ(button.plateOpacity(), SortButton::kPlateOpacity);

    // In this state the list is not yet complete, so the button is disabled; the state is put back
    // below for the remaining checks.
    Access::setListState(*model, ViewerModel::ListState::nameOrdered);
    settleRender();
    EXPECT_FALSE(button.isEnabled());
    Access::setListState(*model, ViewerModel::ListState::complete);

    // This focus is kept in the model and is not Qt's own keyboard focus, so the button follows it
    // only after the view has caught up.
    model->setFocusedTool(HoverTool::statusSort);
    settleRender();
    EXPECT_TRUE(button.isFocusedStop());
    model->setFocusedTool(std::nullopt);
    settleRender();
    EXPECT_FALSE(button.isFocusedStop());

    // In a slideshow the bar goes, and with it the place the menu opens from.
    Access::setSlideshow(*model, true);
    settleRender();
    EXPECT_FALSE(button.isVisible());
    Access::setSlideshow(*model, false);
    settleRender();
    EXPECT_TRUE(button.isVisible());
}

// Only the last folder is kept in front of the name. A file directly under the root has no folder
// to show, so its name stands alone without a slash.
TEST(ShortDisplayPath, FolderAndName) {
    EXPECT_EQ(shortDisplayPath("/home/ann/Holiday/beach.jpg"), "Holiday/beach.jpg");
    EXPECT_EQ(shortDisplayPath("/beach.jpg"), "beach.jpg");
}

}  // namespace
}  // namespace glimra
