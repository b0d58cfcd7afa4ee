#include "media/image_cache.h"

#include "media/fake_image_roads.h"
#include "platform/background_work.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace glimra {
namespace {

using test::FakeImageRoads;

class ImageCacheTest : public ::testing::Test {
protected:
    FakeImageRoads fake;
    ImageCache cache{fake.roads()};
};

TEST_F(ImageCacheTest, EachBoundIsItsOwnEntryAndAHitDecodesNothing) {
    const QString a = QStringLiteral("/Photos/a.jpg");
    EXPECT_EQ(cache.loadBlocking(a, 128).bitmap.width(), 128);
    EXPECT_EQ(cache.loadBlocking(a, 1600).bitmap.width(), 1600);
    EXPECT_EQ(cache.loadBlocking(a, 1600).bitmap.width(), 1600);
    EXPECT_EQ(fake.photoCalls(a, 128), 1);
    EXPECT_EQ(fake.photoCalls(a, 1600), 1);
    EXPECT_EQ(cache.count(), 2);

    int window = 0;
    cache.evictOtherSizes(&window, a, 1600);
    EXPECT_FALSE(cache.holds(a, 128));
    EXPECT_TRUE(cache.holds(a, 1600));
}

// Two windows show one photo at their own sizes; one of them zooms in and back.
TEST_F(ImageCacheTest, DroppingOtherSizesLeavesWhatAnotherWindowShows) {
    const QString a = QStringLiteral("/Photos/a.jpg");
    const QString b = QStringLiteral("/Photos/b.jpg");
    int small = 0, large = 0;
    cache.keepFor(&small, {a, b}, 800);
    cache.keepFor(&large, {a}, 1600);
    for (const int bound : {800, 1600, 6000}) cache.loadBlocking(a, bound);
    cache.loadBlocking(b, 800);
    cache.keepSize(&large, a, 6000);

    // The large window is back at fit: its full-size decode goes, the small
    // window's size stays.
    cache.evictOtherSizes(&large, a, 1600);
    EXPECT_TRUE(cache.holds(a, 800));
    EXPECT_TRUE(cache.holds(a, 1600));
    EXPECT_FALSE(cache.holds(a, 6000));

    // The small window zoomed in and out again: the large window's size stays.
    cache.loadBlocking(a, 6000);
    cache.keepSize(&small, a, 6000);
    cache.evictOtherSizes(&small, a, 800);
    EXPECT_TRUE(cache.holds(a, 1600));
    EXPECT_FALSE(cache.holds(a, 6000));

    // Once the large window lets go, its size is nobody's.
    cache.keepFor(&large, {});
    cache.evictOtherSizes(&small, a, 800);
    EXPECT_FALSE(cache.holds(a, 1600));
    EXPECT_TRUE(cache.holds(a, 800));
    EXPECT_TRUE(cache.holds(b, 800));
}

// A photo replaced in place: its images and stamp go, every other file's stay.
TEST_F(ImageCacheTest, ForgettingAFileLeavesEveryOtherFile) {
    const QString a = QStringLiteral("/Photos/a.jpg");
    const QString b = QStringLiteral("/Photos/b.jpg");
    const QString video = QStringLiteral("/Photos/clip.mov");
    cache.loadBlocking(a, 800);
    cache.loadBlocking(a, 128);
    cache.loadBlocking(b, 800);
    cache.loadBlocking(video, 128);
    cache.forget(a);
    EXPECT_FALSE(cache.holds(a, 800));
    EXPECT_FALSE(cache.holds(a, 128));
    EXPECT_TRUE(cache.holds(b, 800));
    EXPECT_TRUE(cache.holds(video, 128));
    cache.loadBlocking(a, 800);
    EXPECT_EQ(fake.photoCalls(a, 800), 2);
}

TEST_F(ImageCacheTest, ARewrittenFileLosesAllItsSizes) {
    const QString a = QStringLiteral("/Photos/a.jpg");
    const QString b = QStringLiteral("/Photos/b.jpg");
    cache.loadBlocking(a, 128);
    cache.loadBlocking(a, 1600);
    cache.loadBlocking(b, 128);
    EXPECT_FALSE(cache.noteStamp(a));  // unchanged

    fake.setStamp(a, QStringLiteral("2.0-100"));
    cache.loadBlocking(a, 128);
    EXPECT_EQ(fake.photoCalls(a, 128), 2);
    EXPECT_FALSE(cache.holds(a, 1600));
    EXPECT_TRUE(cache.holds(b, 128));

    fake.setStamp(a, QStringLiteral("3.0-100"));
    EXPECT_TRUE(cache.noteStamp(a));
    EXPECT_FALSE(cache.noteStamp(a));
}

TEST_F(ImageCacheTest, ChangedFilesReportsEachChangeOnce) {
    const QString folder = QStringLiteral("/Photos");
    const QString a = QStringLiteral("/Photos/a.jpg");
    const QString deep = QStringLiteral("/Photos/sub/c.jpg");
    const QString kept = QStringLiteral("/Photos/b.jpg");
    const QString outside = QStringLiteral("/Photos2/x.jpg");
    EXPECT_TRUE(cache.changedFiles(folder).isEmpty());  // nothing loaded yet
    for (const QString& path : {a, deep, kept, outside}) cache.loadBlocking(path, 256);

    for (const QString& path : {a, deep, kept, outside}) fake.setStamp(path, QStringLiteral("9.5-1"));
    cache.keepOnly({a, deep, outside});  // b's images are gone: its change is not reported

    QStringList changed = cache.changedFiles(folder + QLatin1Char('/'));
    changed.sort();
    EXPECT_EQ(changed, (QStringList{a, deep}));
    EXPECT_TRUE(cache.changedFiles(folder).isEmpty());  // already seen, with or without the slash

    // b's new stamp was recorded all the same: decoding it again and asking again
    // reports nothing; a further change of a, decoded anew, is reported once more.
    cache.loadBlocking(kept, 256);
    cache.loadBlocking(a, 256);
    fake.setStamp(a, QStringLiteral("10.0-1"));
    EXPECT_EQ(cache.changedFiles(folder), QStringList{a});
}

TEST_F(ImageCacheTest, VideoRoadsByBound) {
    const QString video = QStringLiteral("/Movies/clip.mp4");
    const QString noThumb = QStringLiteral("/Movies/nothumb.MOV");
    EXPECT_EQ(cache.loadBlocking(video, 512).bitmap.pixel(0, 0), FakeImageRoads::kVideoThumbnail);
    EXPECT_EQ(cache.loadBlocking(video, 513).bitmap.pixel(0, 0), FakeImageRoads::kPosterFrame);
    EXPECT_EQ(cache.loadBlocking(noThumb, 128).bitmap.pixel(0, 0), FakeImageRoads::kPosterFrame);
    EXPECT_EQ(fake.calls(QStringLiteral("videoThumbnail"), noThumb, 128), 1);
    EXPECT_EQ(fake.calls(QStringLiteral("posterFrame"), noThumb, 128), 1);
    EXPECT_EQ(fake.calls(QStringLiteral("videoThumbnail"), video, 513), 0);
}

TEST(ImageCacheSvg, ADrawingPastTheLimitGivesNothingAndIsTriedAgain) {
    FakeImageRoads fake;
    // The drawing hangs until the test lets it go, so the limit always passes first.
    ImageCache cache(fake.roads(), std::chrono::milliseconds(1));
    const QString svg = QStringLiteral("/Art/slow.svg");
    fake.setHangs(svg);
    EXPECT_TRUE(cache.loadBlocking(svg, 128).isNull());
    EXPECT_FALSE(cache.holds(svg, 128));
    EXPECT_TRUE(cache.loadBlocking(svg, 128).isNull());
    // Nothing was cached: a second drawing starts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.calls(QStringLiteral("svg"), svg, 128) == 2; }));

    fake.release(svg, 2);  // the late drawings end; their results are dropped
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.waitingDecodes() == 0; }));
    EXPECT_FALSE(cache.holds(svg, 128));

    ImageCache patient(fake.roads());
    EXPECT_EQ(patient.loadBlocking(svg, 128).bitmap.pixel(0, 0), FakeImageRoads::kSvg);
    EXPECT_TRUE(patient.holds(svg, 128));
}

TEST_F(ImageCacheTest, KeepOnlyKeepsEverySizeOfTheListedFiles) {
    const QString shown = QStringLiteral("/P/#1 shown.jpg");  // '#' inside a path
    const QString next = QStringLiteral("/P/next.jpg");
    const QString other = QStringLiteral("/P/other.jpg");
    for (const QString& path : {shown, next, other}) {
        cache.loadBlocking(path, 128);
        cache.loadBlocking(path, 2048);
    }
    cache.keepOnly({shown, next});
    EXPECT_TRUE(cache.holds(shown, 128));
    EXPECT_TRUE(cache.holds(shown, 2048));
    EXPECT_TRUE(cache.holds(next, 2048));
    EXPECT_FALSE(cache.holds(other, 128));
    EXPECT_FALSE(cache.holds(other, 2048));

    cache.keepOnly({});
    EXPECT_EQ(cache.count(), 0);
}

TEST_F(ImageCacheTest, OwnersKeepTheUnionOfTheirFiles) {
    const QString a = QStringLiteral("/One/a.jpg");
    const QString b = QStringLiteral("/One/b.jpg");
    const QString x = QStringLiteral("/Two/x.jpg");
    const QString stray = QStringLiteral("/Strip/t.jpg");
    for (const QString& path : {a, b, x, stray}) cache.loadBlocking(path, 128);
    int first = 0, second = 0;  // two windows

    cache.keepFor(&first, {a, b});
    cache.keepFor(&second, {x, a});
    // The first moves on: b goes, a stays for the second, x is the second's.
    cache.keepFor(&first, {});
    EXPECT_FALSE(cache.holds(b, 128));
    EXPECT_TRUE(cache.holds(a, 128));
    EXPECT_TRUE(cache.holds(x, 128));
    // An image nobody keeps is left to the limits.
    EXPECT_TRUE(cache.holds(stray, 128));

    // The second lets go of everything: its files go, the stray stays.
    cache.keepFor(&second, {});
    EXPECT_FALSE(cache.holds(a, 128));
    EXPECT_FALSE(cache.holds(x, 128));
    EXPECT_TRUE(cache.holds(stray, 128));
}

TEST_F(ImageCacheTest, EvictOtherSizesLeavesFilesWithSimilarNamesAlone) {
    const QString a = QStringLiteral("/P/a.jpg");
    const QString similar = QStringLiteral("/P/a.jpg#2.jpg");
    cache.loadBlocking(a, 128);
    cache.loadBlocking(similar, 128);
    int window = 0;
    cache.evictOtherSizes(&window, a, 1600);
    EXPECT_FALSE(cache.holds(a, 128));
    EXPECT_TRUE(cache.holds(similar, 128));
}

TEST_F(ImageCacheTest, RemoveAllForgetsImagesAndStamps) {
    const QString a = QStringLiteral("/P/a.jpg");
    cache.loadBlocking(a, 1024);
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0);
    fake.setStamp(a, QStringLiteral("5.0-7"));
    EXPECT_FALSE(cache.noteStamp(a));  // a first sighting again
    cache.loadBlocking(a, 1024);
    EXPECT_EQ(fake.photoCalls(a, 1024), 2);
}

TEST_F(ImageCacheTest, FailuresAreNotCached) {
    const QString bad = QStringLiteral("/P/bad.jpg");
    fake.setFails(bad, true);
    EXPECT_TRUE(cache.loadBlocking(bad, 512).isNull());
    EXPECT_EQ(cache.count(), 0);
    fake.setFails(bad, false);
    EXPECT_FALSE(cache.loadBlocking(bad, 512).isNull());
    EXPECT_EQ(fake.photoCalls(bad, 512), 2);
}

TEST_F(ImageCacheTest, LimitsOfCountAndBytes) {
    for (int i = 0; i < 70; ++i) cache.loadBlocking(QStringLiteral("/P/%1.jpg").arg(i), 64);
    EXPECT_EQ(cache.count(), ImageCache::kCountLimit);
    EXPECT_FALSE(cache.holds(QStringLiteral("/P/0.jpg"), 64));  // the oldest left first
    EXPECT_TRUE(cache.holds(QStringLiteral("/P/69.jpg"), 64));

    cache.removeAll();
    // 6144 x 3072 x 4 = 72 MiB each: the fourth one pushes the first out of 256 MiB.
    for (int i = 0; i < 4; ++i) cache.loadBlocking(QStringLiteral("/P/big%1.jpg").arg(i), 6144);
    EXPECT_EQ(cache.count(), 3);
    EXPECT_LE(cache.totalCost(), ImageCache::kTotalCostLimit);
    EXPECT_FALSE(cache.holds(QStringLiteral("/P/big0.jpg"), 6144));
}

TEST(ImageCacheCost, OfLaidOutSize) {
    EXPECT_EQ(ImageCache::costOfSize({20, 10}), 800);
    EXPECT_EQ(ImageCache::costOfSize({0, 10}), 0);
    EXPECT_EQ(ImageCache::costOfSize({-3, 10}), 0);
    EXPECT_EQ(ImageCache::costOfSize({qInf(), 10}), 0);
    EXPECT_EQ(ImageCache::costOfSize({1e9, 1e9}), qint64(1e15));
}

// A decode that started before the file changed must not leave the old picture
// under the key once the new version has been seen.
TEST_F(ImageCacheTest, ADecodeOvertakenByAChangeIsNotStored) {
    const QString a = QStringLiteral("/P/a.jpg");
    fake.setHangs(a);
    std::atomic<bool> answered = false;
    QThread* caller = QThread::create([&] {
        EXPECT_FALSE(cache.loadBlocking(a, 1024).isNull());  // the caller still gets its picture
        answered = true;
    });
    caller->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.waitingDecodes() == 1; }));
    fake.setStamp(a, QStringLiteral("2.0-100"));
    EXPECT_FALSE(cache.noteStamp(a));  // seen changed; nothing stored yet to drop
    fake.release(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.load(); }));
    caller->wait();
    delete caller;
    EXPECT_FALSE(cache.holds(a, 1024));
    cache.loadBlocking(a, 1024);
    EXPECT_EQ(fake.photoCalls(a, 1024), 2);
    EXPECT_TRUE(cache.holds(a, 1024));
}

TEST_F(ImageCacheTest, CallersOfOneKeyShareOneDecode) {
    const QString a = QStringLiteral("/P/a.jpg");
    fake.setHangs(a);
    std::atomic<int> answered = 0;
    auto load = [&] {
        EXPECT_EQ(cache.loadBlocking(a, 1024).bitmap.width(), 1024);
        ++answered;
    };
    QThread* first = QThread::create(load);
    QThread* second = QThread::create(load);
    first->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.waitingDecodes() == 1; }));
    second->start();
    // Other sizes of the file wait for that decode instead of running beside it:
    // a thumbnail size is made from its picture, a larger size decodes after it.
    DecodedImage thumbnail;
    QThread* smaller = QThread::create([&] { thumbnail = cache.loadBlocking(a, 256); });
    QThread* larger = QThread::create([&] { EXPECT_EQ(cache.loadBlocking(a, 2048).bitmap.width(), 2048); });
    smaller->start();
    larger->start();
    // The thumbnail does not keep the decode going, so only the two callers of
    // its size count; whether it came before or after that decode ended, it is
    // made from its picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.callersOfDecode(a, 1024) == 2; }));
    EXPECT_EQ(fake.waitingDecodes(), 1);
    fake.release(a, 2);
    for (QThread* thread : {first, second, smaller, larger}) {
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(answered.load(), 2);
    EXPECT_EQ(fake.photoCalls(a, 1024), 1);
    EXPECT_EQ(fake.photoCalls(a, 256), 0);
    EXPECT_EQ(thumbnail.bitmap.size(), QSize(256, 128));
    EXPECT_EQ(thumbnail.size, QSizeF(256, 128));
    EXPECT_EQ(fake.photoCalls(a, 2048), 1);

    // A failed decode is shared as a failure, and tried again afterwards.
    const QString bad = QStringLiteral("/P/bad.jpg");
    fake.setFails(bad, true);
    EXPECT_TRUE(cache.loadBlocking(bad, 1024).isNull());
    EXPECT_TRUE(cache.loadBlocking(bad, 1024).isNull());
    EXPECT_EQ(fake.photoCalls(bad, 1024), 2);
}

TEST_F(ImageCacheTest, ASharedDecodeStopsOnlyWhenEveryCallerGivesItUp) {
    struct Case {
        const char* name;
        bool firstGivesUp, secondGivesUp;
    };
    const Case cases[] = {{"one still waits", true, false}, {"both gave up", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString a = QStringLiteral("/P/") + QLatin1String(c.name) + QStringLiteral(".jpg");
        fake.setHangs(a);
        CancelFlag firstFlag, secondFlag;
        DecodedImage first, second;
        QThread* one = QThread::create([&] { first = cache.loadBlocking(a, 1024, firstFlag); });
        QThread* two = QThread::create([&] { second = cache.loadBlocking(a, 1024, secondFlag); });
        one->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fake.waitingDecodes() == 1; }));
        two->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return cache.callersOfDecode(a, 1024) == 2; }));
        if (c.firstGivesUp) firstFlag.cancel();
        if (c.secondGivesUp) secondFlag.cancel();
        fake.release(a);
        for (QThread* thread : {one, two}) {
            thread->wait();
            delete thread;
        }
        EXPECT_EQ(fake.photoCalls(a, 1024), 1);
        if (c.secondGivesUp) {
            EXPECT_EQ(first.failure, DecodeFailure::cancelled);
            EXPECT_EQ(second.failure, DecodeFailure::cancelled);
            EXPECT_FALSE(cache.holds(a, 1024));
        } else {
            // The decode ran on for the caller that still waits, and both got it.
            EXPECT_FALSE(second.isNull());
            EXPECT_FALSE(first.isNull());
            EXPECT_TRUE(cache.holds(a, 1024));
        }
    }

    // A caller that gave up before it asked gets no decode at all.
    CancelFlag given;
    given.cancel();
    EXPECT_EQ(cache.loadBlocking(QStringLiteral("/P/late.jpg"), 1024, given).failure, DecodeFailure::cancelled);
    EXPECT_EQ(fake.photoCalls(QStringLiteral("/P/late.jpg"), 1024), 0);
}

TEST_F(ImageCacheTest, AFailureKeepsItsReasonOnEveryRoad) {
    const QString bad = QStringLiteral("/P/bad.jpg");
    fake.setFails(bad, true);
    EXPECT_EQ(cache.loadBlocking(bad, 1024).failure, DecodeFailure::corrupt);
    DecodedImage answered;
    bool done = false;
    QObject context;
    cache.load(bad, 512, &context, [&](const DecodedImage& image) {
        answered = image;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));
    EXPECT_EQ(answered.failure, DecodeFailure::corrupt);
    // Success carries no reason.
    EXPECT_FALSE(cache.loadBlocking(QStringLiteral("/P/good.jpg"), 1024).failure);
}

// A window's photo loads at its fitted size; the size is read from the header
// once per file version; a decode at the window's bound already held or under
// way (the launch's) serves instead of a second one.
TEST(ImageCacheFitted, LoadsAtTheFittedSizeReadingTheHeaderOncePerVersion) {
    FakeImageRoads fake;
    ImageCache::Roads roads = fake.roads();
    std::atomic<int> headerReads = 0;
    roads.orientedSize = [&](const QString&) {
        ++headerReads;
        return std::optional<QSizeF>(QSizeF(6000, 4000));
    };
    ImageCache cache(roads);
    const QString a = QStringLiteral("/P/a.jpg");
    const QSizeF box(1100, 640);
    constexpr int kWindow = 1100;

    auto [image, bound] = cache.loadFittedBlocking(a, box, kWindow);
    EXPECT_EQ(bound, 960);
    EXPECT_EQ(image.bitmap.width(), 960);
    EXPECT_EQ(cache.loadFittedBlocking(a, box, kWindow).second, 960);
    EXPECT_EQ(fake.photoCalls(a, 960), 1);
    EXPECT_EQ(headerReads, 1);
    fake.setStamp(a, QStringLiteral("2.0-100"));
    EXPECT_EQ(cache.loadFittedBlocking(a, box, kWindow).second, 960);
    EXPECT_EQ(headerReads, 2);
    // Videos and drawings have no header to fit: the window's bound, unread.
    EXPECT_EQ(cache.loadFittedBlocking(QStringLiteral("/P/clip.mov"), box, kWindow).second, kWindow);
    EXPECT_EQ(cache.loadFittedBlocking(QStringLiteral("/P/art.svg"), box, kWindow).second, kWindow);
    EXPECT_EQ(headerReads, 2);

    const QString b = QStringLiteral("/P/b.jpg");
    fake.setHangs(b);
    cache.load(b, kWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.waitingDecodes() == 1; }));
    std::pair<DecodedImage, int> shared;
    QThreadPool::globalInstance()->start([&] { shared = cache.loadFittedBlocking(b, box, kWindow); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.callersOfDecode(b, kWindow) == 2; }));
    fake.release(b);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(shared.second, kWindow);
    EXPECT_EQ(shared.first.bitmap.width(), kWindow);
    EXPECT_EQ(fake.photoCalls(b, 960), 0);
    EXPECT_EQ(cache.loadFittedBlocking(b, box, kWindow).second, kWindow);

    // Decoded ahead for a taller frame, then the frame shrank: the larger decode
    // serves, and only up to the window's bound.
    const QString c = QStringLiteral("/P/c.jpg");
    EXPECT_EQ(cache.loadFittedBlocking(c, QSizeF(1100, 716), kWindow).second, 1074);
    EXPECT_EQ(cache.loadFittedBlocking(c, box, kWindow).second, 1074);
    EXPECT_EQ(cache.loadFittedBlocking(c, box, 1000).second, 960);
    EXPECT_EQ(fake.photoCalls(c, 960), 1);
    EXPECT_EQ(cache.loadFittedBlocking(c, box, kWindow).second, 960);
}

TEST_F(ImageCacheTest, AsyncLoadAnswersOnTheMainThreadWhileTheContextLives) {
    const QString a = QStringLiteral("/P/a.jpg");
    QThread* mainThread = QThread::currentThread();
    QObject context;
    int answers = 0;
    cache.load(a, 300, &context, [&](const DecodedImage& image) {
        EXPECT_EQ(QThread::currentThread(), mainThread);
        EXPECT_EQ(image.bitmap.width(), 300);
        ++answers;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }));

    auto gone = std::make_unique<QObject>();
    bool late = false;
    fake.setHangs(a);
    cache.load(a, 400, gone.get(), [&](const DecodedImage&) { late = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.waitingDecodes() == 1; }));
    gone.reset();
    fake.release(a);
    QThreadPool::globalInstance()->waitForDone();  // the answer has been posted by now
    QCoreApplication::processEvents();
    EXPECT_TRUE(cache.holds(a, 400));
    EXPECT_FALSE(late);
}

}  // namespace
}  // namespace glimra
