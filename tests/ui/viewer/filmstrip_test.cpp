// The filmstrip: its geometry, the live tiles and their thumbnail requests in
// a long folder, a tile whose file changed, clicks and what is spoken.

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include "ui/viewer/filmstrip.h"
#include "viewer_test_support.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using namespace filmstrip;

TEST(FilmstripGeometry, TilesGapsAndCentring) {
    EXPECT_EQ(contentWidth(1), 12 + 64 + 12);
    EXPECT_EQ(contentWidth(3), 12 + 3 * 64 + 2 * 10 + 12);
    EXPECT_EQ(tileLeft(2), 12 + 2 * 74);
    EXPECT_EQ(tileTop(kStripHeight), 14);

    const struct Case {
        const char* name;
        double left, right;
        Range range;
    } spans[] = {
        {"start", 0, 100, {0, 1}},
        {"right edge of a tile excluded", 76, 86, {}},  // only the gap after tile 0
        {"a gap and the next tile", 76, 87, {1, 1}},
        {"the middle", 1000, 1500, {13, 20}},
        {"past the end", 5000, 6000, {}},
    };
    for (const auto& c : spans) {
        SCOPED_TRACE(c.name);
        const Range r = tilesIn(c.left, c.right, 50);
        EXPECT_EQ(r.isEmpty(), c.range.isEmpty());
        if (!c.range.isEmpty()) {
            EXPECT_EQ(r, c.range);
        }
    }

    EXPECT_EQ(tileAt(12 + 74 * 3 + 1, 20, kStripHeight, 50), 3);
    EXPECT_EQ(tileAt(12 + 74 * 3 + 65, 20, kStripHeight, 50), std::nullopt);  // the gap
    EXPECT_EQ(tileAt(5, 20, kStripHeight, 50), std::nullopt);                 // the padding
    EXPECT_EQ(tileAt(20, 5, kStripHeight, 50), std::nullopt);                 // above the tiles
    EXPECT_EQ(tileAt(12 + 74 * 50 + 1, 20, kStripHeight, 50), std::nullopt);  // past the last

    // Centred where it can be; the ends of the content hold.
    EXPECT_EQ(centringOffset(0, 50, 500), 0);
    EXPECT_EQ(centringOffset(49, 50, 500), contentWidth(50) - 500);
    EXPECT_EQ(centringOffset(20, 50, 500), tileLeft(20) + 32 - 250);
    EXPECT_EQ(centringOffset(2, 3, 1000), 0);  // fits: no scrolling
}

class FilmstripTest : public test::ViewerTest {
protected:
    static constexpr int kStripWidth = 1084;

    void SetUp() override {
        ViewerTest::SetUp();
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        model = makeModel();
    }
    void TearDown() override {
        strip_.reset();
        ViewerTest::TearDown();
    }

    static QStringList files(int count) {
        QStringList urls;
        urls.reserve(count);
        for (int i = 0; i < count; ++i) urls.append(QStringLiteral("/photos/%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        return urls;
    }

    Filmstrip& makeStrip(const QStringList& urls, int index) {
        Access::setListQuietly(*model, urls, index);
        strip_ = std::make_unique<Filmstrip>(model.get(), *thumbnails, &appearance);
        strip_->resize(kStripWidth, int(kStripHeight));
        strip_->refresh();
        strip_->show();
        const int busy = std::min(ThumbnailLoader::kMaxInFlight, strip_->liveRange().size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return stripThumbs.running() == busy; }, 10000));
        return *strip_;
    }

    // The loader reads stamps on its own threads before it decodes.
    void waitUntilRunning(const QString& path) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return stripThumbs.isRunning(path); }, 10000)) << path.toStdString();
    }

    StripThumbPtr shown(int position) const {
        const auto t = strip_->tile(position);
        return t ? t->thumb : nullptr;
    }

    std::unique_ptr<Filmstrip> strip_;
};

TEST_F(FilmstripTest, ALongFolderKeepsOnlyTheTilesOnScreenAndNearIt) {
    constexpr int kCount = 20000;
    const QStringList urls = files(kCount);
    Filmstrip& strip = makeStrip(urls, 10000);

    // Centred on the current file.
    EXPECT_DOUBLE_EQ(strip.scrollOffset(), centringOffset(10000, kCount, kStripWidth));
    const Range visible = strip.visibleRange();
    ASSERT_TRUE(visible.contains(10000));
    EXPECT_LE(visible.size(), kStripWidth / int(kPitch) + 2);
    const Range live = strip.liveRange();
    EXPECT_EQ(live.first, visible.first - Filmstrip::kNearTiles);
    EXPECT_EQ(live.last, visible.last + Filmstrip::kNearTiles);

    // Visible tiles ask first, near ones behind them, nothing else is asked for.
    for (int p = live.first; p <= live.last; ++p) {
        SCOPED_TRACE(p);
        const auto t = strip.tile(p);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->url, urls.at(p));
        EXPECT_TRUE(t->requested);
        EXPECT_EQ(t->priority, visible.contains(p) ? ThumbnailLoader::kVisiblePriority : Filmstrip::kNearPriority);
    }
    EXPECT_FALSE(strip.tile(live.first - 1).has_value());
    EXPECT_FALSE(strip.tile(0).has_value());
    EXPECT_LE(thumbnails->pendingCount(), live.size());
    // The first decodes are the visible ones.
    ASSERT_EQ(stripThumbs.started().size(), qsizetype(ThumbnailLoader::kMaxInFlight));
    for (const QString& path : stripThumbs.started()) EXPECT_TRUE(visible.contains(urls.indexOf(path)));

    // Scrolling far away gives the old requests up and asks for the new tiles:
    // once the decodes under way end, only the new visible tiles are decoded.
    strip.scrollTo(tileLeft(100));
    EXPECT_FALSE(strip.tile(10000).has_value());
    const Range now = strip.visibleRange();
    EXPECT_TRUE(now.contains(100));
    EXPECT_EQ(strip.liveRange().size(), now.size() + 2 * Filmstrip::kNearTiles);
    const QStringList first = stripThumbs.started();
    for (const QString& path : first) stripThumbs.finish(path);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return stripThumbs.started().size() == first.size() + ThumbnailLoader::kMaxInFlight; }, 10000));
    for (const QString& path : stripThumbs.started().mid(first.size())) EXPECT_TRUE(now.contains(urls.indexOf(path)));

    // A near tile that scrolls into view moves to the front of the queue.
    const int near = strip.visibleRange().last + 1;
    ASSERT_EQ(strip.tile(near)->priority, Filmstrip::kNearPriority);
    strip.scrollTo(strip.scrollOffset() + kPitch);
    EXPECT_EQ(strip.tile(near)->priority, ThumbnailLoader::kVisiblePriority);
}

TEST_F(FilmstripTest, ATileShowsItsOwnFileOrNothing) {
    const QStringList urls = files(3);
    Filmstrip& strip = makeStrip(urls, 0);
    for (const QString& url : urls) stripThumbs.finish(url);
    ASSERT_TRUE(shown(1));
    const StripThumbPtr b = shown(1);

    // Re-sorted: another file at position 1, not cached yet: the old picture
    // goes at once and the tile stays blank when no thumbnail comes.
    const QString d = QStringLiteral("/photos/d.jpg");
    Access::setListQuietly(*model, {urls[0], d, urls[2]}, 0);
    strip.refresh();
    EXPECT_EQ(strip.tile(1)->url, d);
    EXPECT_EQ(shown(1), nullptr);
    waitUntilRunning(d);
    stripThumbs.finish(d, false);
    EXPECT_EQ(shown(1), nullptr);
    EXPECT_FALSE(strip.tile(1)->requested);

    // A file whose thumbnail is cached shows it at once.
    Access::setListQuietly(*model, {urls[0], urls[2], urls[1]}, 0);
    strip.refresh();
    EXPECT_EQ(shown(2), b);
    EXPECT_NE(shown(1), nullptr);
    EXPECT_EQ(shown(1), thumbnails->cachedThumb(urls[2]));

    // A new content version keeps the picture until the new one arrives.
    stripThumbs.setStamp(urls[2], QStringLiteral("2.0-10"));
    Access::bumpContentVersion(*model);
    strip.refresh();
    EXPECT_EQ(shown(1), thumbnails->cachedThumb(urls[2]));
    waitUntilRunning(urls[2]);
    stripThumbs.finishWithColour(urls[2], Qt::green);
    EXPECT_EQ(shown(1)->image.pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(FilmstripTest, ClicksSelectUnlessACropOrAPendingNameHoldsThem) {
    const QStringList urls = files(12);
    Filmstrip& strip = makeStrip(urls, 0);

    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tileRect(3).center().toPoint());
    EXPECT_EQ(model->index(), 3);
    // The current tile can be clicked too: the photo is fitted again.
    const int fits = model->zoomRequestCount();
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tileRect(3).center().toPoint());
    EXPECT_EQ(model->zoomRequestCount(), fits + 1);
    // A click in a gap selects nothing.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(int(tileLeft(4) + kTileWidth + 5), 38));
    EXPECT_EQ(model->index(), 3);
    // The list changes while the button is held: the file now under the
    // pointer was never clicked.
    const QPoint held = strip.tileRect(7).center().toPoint();
    QTest::mousePress(&strip, Qt::LeftButton, {}, held);
    QStringList reordered = urls;
    reordered.swapItemsAt(7, 8);
    Access::setListQuietly(*model, reordered, 3);
    strip.refresh();
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, held);
    EXPECT_EQ(model->index(), 3);
    Access::setListQuietly(*model, urls, 3);
    strip.refresh();

    // A name the model refuses holds the click.
    Access::startRename(*model, urls[3], QStringLiteral("re/named.jpg"));
    strip.clickTile(5);
    EXPECT_EQ(model->index(), 3);
    model->endRename();

    Access::setCropSession(*model, new CropSession(QSizeF(100, 80)));
    strip.clickTile(5);
    EXPECT_EQ(model->index(), 3);
    Access::setCropSession(*model, nullptr);
    strip.clickTile(5);
    EXPECT_EQ(model->index(), 5);
}

TEST_F(FilmstripTest, AClickWhileARenameIsPendingSelectsTheClickedFile) {
    test::TempDir dir;
    const QString folder = dir.mkdir(QStringLiteral("photos"));
    QStringList urls;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) urls.append(dir.write(QStringLiteral("photos/") + name, "x"));
    Access::setFolder(*model, folder);
    Filmstrip& strip = makeStrip(urls, 0);

    // "zed.jpg" typed on a.jpg: settling it first moves a.jpg to the end.
    Access::startRename(*model, urls[0], QStringLiteral("zed.jpg"));
    strip.clickTile(2);
    EXPECT_EQ(model->currentURL(), urls[2]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->fileJobsRunning(); }, 10000));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/zed.jpg")));
    EXPECT_EQ(model->currentURL(), urls[2]);
}

TEST_F(FilmstripTest, SpokenLabelsAndAccessibleTiles) {
    const QStringList urls = files(12);
    Filmstrip& strip = makeStrip(urls, 2);
    EXPECT_EQ(strip.spokenLabel(2), "00002.jpg, 3 of 12, selected");
    EXPECT_EQ(strip.spokenLabel(3), "00003.jpg, 4 of 12");

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&strip);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 12);
    QAccessibleInterface* third = list->child(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->role(), QAccessible::Button);
    EXPECT_EQ(third->text(QAccessible::Name), "00002.jpg, 3 of 12, selected");
    EXPECT_TRUE(third->state().selected);
    EXPECT_FALSE(list->child(3)->state().selected);
    list->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->index(), 5);
}

TEST_F(FilmstripTest, NamesWithPlaceholdersAreSpokenAsTheyAre) {
    Filmstrip& strip = makeStrip({QStringLiteral("/photos/a%1.jpg"), QStringLiteral("/photos/%2%3.jpg")}, 0);
    EXPECT_EQ(strip.spokenLabel(0), "a%1.jpg, 1 of 2, selected");
    EXPECT_EQ(strip.spokenLabel(1), "%2%3.jpg, 2 of 2");
}

TEST_F(FilmstripTest, ANewPositionIsCentredGlidingUnlessMotionIsReduced) {
    const QStringList urls = files(200);
    Filmstrip& strip = makeStrip(urls, 0);
    EXPECT_EQ(strip.scrollOffset(), 0);

    Access::setListQuietly(*model, urls, 100);
    strip.refresh();
    EXPECT_FALSE(strip.scrollAnimating());  // Reduce Motion is on in these tests
    EXPECT_DOUBLE_EQ(strip.scrollOffset(), centringOffset(100, 200, kStripWidth));

    appearance.setTraits(AppearanceTraits{false, false, false, false});
    Access::setListQuietly(*model, urls, 150);
    strip.refresh();
    EXPECT_TRUE(strip.scrollAnimating());
    EXPECT_DOUBLE_EQ(strip.targetOffset(), centringOffset(150, 200, kStripWidth));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !strip.scrollAnimating(); }, 2000));
    EXPECT_DOUBLE_EQ(strip.scrollOffset(), centringOffset(150, 200, kStripWidth));

    // The wheel scrolls sideways, either way it turns.
    const double before = strip.scrollOffset();
    QWheelEvent wheel(QPointF(10, 10), strip.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&strip, &wheel);
    EXPECT_GT(strip.scrollOffset(), before);
}

// A search typed while the strip still glides towards the end of a long folder:
// the list shrinks under the running glide, and no tile is looked for past the
// end of the shorter list (it read past it and the program ended).
TEST_F(FilmstripTest, AListThatShrinksUnderARunningGlideIsReadWithinItsEnd) {
    appearance.setTraits(AppearanceTraits{false, false, false, false});
    const QStringList urls = files(220);
    const struct Case {
        const char* name;
        int kept;   // files the search leaves
        int index;  // the current one among them, or none
    } cases[] = {
        {"a few files, none current", 9, -1},
        {"a few files, the first current", 9, 0},
        {"more than the strip shows", 40, 39},
        {"nothing left", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Filmstrip& strip = makeStrip(urls, 219);
        Access::setListQuietly(*model, urls, 204);
        strip.refresh();
        ASSERT_TRUE(strip.scrollAnimating());

        const QStringList kept = urls.mid(0, c.kept);
        Access::setListQuietly(*model, kept, c.index);
        strip.refresh();
        const auto inList = [&](const Range& r) { return r.isEmpty() || (r.first >= 0 && r.last < c.kept); };
        const auto check = [&] {
            EXPECT_TRUE(inList(strip.visibleRange()));
            EXPECT_TRUE(inList(strip.liveRange()));
            EXPECT_LE(strip.scrollOffset(), maxOffset(c.kept, kStripWidth));
            EXPECT_LE(strip.targetOffset(), maxOffset(c.kept, kStripWidth));
            for (int p = -5; p < 230; ++p) {
                const auto t = strip.tile(p);
                if (!t) continue;
                EXPECT_TRUE(p >= 0 && p < c.kept) << p;
                if (p >= 0 && p < c.kept) EXPECT_EQ(t->url, kept.at(p));
            }
        };
        check();
        // Every frame of the rest of the glide stays within the list too.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                check();
                return !strip.scrollAnimating();
            },
            5000));
        check();
        if (c.index >= 0) EXPECT_TRUE(strip.visibleRange().contains(c.index));
    }
}

}  // namespace
}  // namespace glimra
