#include "media/thumbnail_loader.h"

#include "media/neighbour_order.h"
#include "platform/thread_priority.h"
#include "support/fake_thumbnail_decodes.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace glimra {
namespace {

using FakeThumbnails = test::FakeThumbnailDecodes;

const QString kStamp = QStringLiteral("1.0-10");

QString file(int i) { return QStringLiteral("/P/%1.jpg").arg(i); }

using Result = ThumbnailLoader::Result;

// A completion that keeps the thumbnail it gets (null for a failure).
ThumbnailLoader::Completion into(StripThumbPtr& slot) {
    return [&slot](const Result& thumb) { slot = thumb ? *thumb : nullptr; };
}

// Records what every completion received.
struct Answers {
    QList<QString> order;
    QHash<QString, StripThumbPtr> thumbs;
    QHash<QString, DecodeFailure> failures;
    ThumbnailLoader::Completion forFile(const QString& path) {
        return [this, path](const Result& thumb) {
            order.append(path);
            thumbs.insert(path, thumb ? *thumb : nullptr);
            if (!thumb) failures.insert(path, thumb.failure());
        };
    }
};

class ThumbnailLoaderTest : public ::testing::Test {
protected:
    FakeThumbnails fake;
    ThumbnailLoader loader{fake.functions()};
    Answers answers;
};

TEST_F(ThumbnailLoaderTest, AtMostFourDecodesAtOnce) {
    std::vector<ThumbnailRequest> requests;
    for (int i = 0; i < 5; ++i) requests.push_back(loader.load(file(i), kStamp, 0, answers.forFile(file(i))));
    EXPECT_EQ(fake.running(), 4);
    EXPECT_FALSE(fake.isRunning(file(4)));
    fake.finish(file(2));
    EXPECT_TRUE(fake.isRunning(file(4)));
    EXPECT_EQ(loader.peakInFlight(), 4);
    EXPECT_EQ(loader.started(), 5);
    EXPECT_EQ(answers.order, QList<QString>{file(2)});
    EXPECT_FALSE(requests[2].isPending());
    EXPECT_TRUE(requests[0].isPending());
}

TEST_F(ThumbnailLoaderTest, EqualRequestsShareOneDecode) {
    StripThumbPtr first, second;
    auto a = loader.load(file(1), kStamp, 0, into(first));
    auto b = loader.load(file(1), kStamp, 3, into(second));
    EXPECT_EQ(loader.started(), 1);
    fake.finish(file(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);  // the very same thumbnail
    EXPECT_EQ(loader.cachedThumb(file(1)), first);

    // Now cached: answered without a decode, but never inside the call.
    StripThumbPtr third;
    auto c = loader.load(file(1), kStamp, 0, into(third));
    EXPECT_FALSE(third);
    FakeThumbnails::settle();
    EXPECT_EQ(third, first);
    EXPECT_EQ(loader.started(), 1);
}

TEST_F(ThumbnailLoaderTest, VisibleRequestsOvertakeWishesInArrivalOrder) {
    // Four decodes keep the queue busy while the order builds up.
    std::vector<ThumbnailRequest> held;
    for (int i = 0; i < 4; ++i) held.push_back(loader.load(file(100 + i), kStamp, 0, {}));
    QList<QPair<QString, QString>> wishes;
    for (int i = 1; i <= 6; ++i) wishes.append({file(i), kStamp});
    loader.markWanted(wishes);  // priorities 1 to 6
    held.push_back(loader.load(file(7), kStamp, 0, {}));
    held.push_back(loader.load(file(5), kStamp, 0, {}));  // wish 5 moves behind 7 in bucket 0

    for (int i = 0; i < 4; ++i) fake.finish(file(100 + i));
    QStringList expected{file(100), file(101), file(102), file(103), file(7), file(5), file(1), file(2)};
    EXPECT_EQ(loader.startOrder(), expected);
    for (const QString& path : {file(7), file(5), file(1), file(2)}) fake.finish(path);
    expected << file(3) << file(4) << file(6);
    EXPECT_EQ(loader.startOrder(), expected);
}

TEST_F(ThumbnailLoaderTest, AHoldStartsNothingNewUntilItsLastHolderLetsGo) {
    auto running = loader.load(file(1), kStamp, 0, answers.forFile(file(1)));
    std::shared_ptr<void> first = loader.holdDecodes();
    std::shared_ptr<void> second = loader.holdDecodes();
    EXPECT_TRUE(loader.decodesHeld());
    // Requests queue and merge while held; the decode under way goes on.
    std::vector<ThumbnailRequest> queued;
    queued.push_back(loader.load(file(3), kStamp, 2, answers.forFile(file(3))));
    queued.push_back(loader.load(file(2), kStamp, 0, answers.forFile(file(2))));
    queued.push_back(loader.load(file(2), kStamp, 0, {}));
    loader.markWanted({{file(4), kStamp}});
    fake.finish(file(1));
    EXPECT_EQ(answers.order, QList<QString>{file(1)});
    EXPECT_EQ(loader.startOrder(), QStringList{file(1)});

    first.reset();
    EXPECT_EQ(loader.started(), 1);  // one holder is left
    second.reset();
    EXPECT_FALSE(loader.decodesHeld());
    EXPECT_EQ(loader.startOrder(), (QStringList{file(1), file(2), file(4), file(3)}));
}

TEST_F(ThumbnailLoaderTest, ARunningEntryKeepsItsPriority) {
    loader.markWanted({{file(1), kStamp}});
    ASSERT_TRUE(fake.isRunning(file(1)));
    StripThumbPtr got;
    auto request = loader.load(file(1), kStamp, 0, into(got));
    EXPECT_EQ(loader.started(), 1);  // waits for the decode already running
    fake.finish(file(1));
    EXPECT_TRUE(got);
}

TEST_F(ThumbnailLoaderTest, CancellingGivesUpAtOnceAndDropsUnneededWork) {
    std::vector<ThumbnailRequest> busy;
    for (int i = 0; i < 4; ++i) busy.push_back(loader.load(file(100 + i), kStamp, 0, {}));

    // Queued, then given up by its only waiter: never decoded.
    bool abandonedAnswered = false;
    auto abandoned = loader.load(file(1), kStamp, 0, [&](const Result&) { abandonedAnswered = true; });
    abandoned.cancel();
    EXPECT_FALSE(abandoned.isPending());

    // Queued, given up by one of two waiters: still decoded, and cached.
    bool otherAnswered = false;
    auto leaving = loader.load(file(2), kStamp, 0, [&](const Result&) { ADD_FAILURE() << "cancelled"; });
    auto staying = loader.load(file(2), kStamp, 0, [&](const Result& t) { otherAnswered = t.ok(); });
    leaving = ThumbnailRequest();  // replacing the handle gives the request up

    // Queued, given up, but wished for by a prefetch list: still decoded.
    {
        auto dropped = loader.load(file(3), kStamp, 0, {});
    }
    loader.markWanted({{file(3), kStamp}});

    for (int i = 0; i < 4; ++i) fake.finish(file(100 + i));
    EXPECT_FALSE(fake.isRunning(file(1)));
    EXPECT_TRUE(fake.isRunning(file(2)));
    EXPECT_TRUE(fake.isRunning(file(3)));
    FakeThumbnails::settle();
    EXPECT_FALSE(fake.isCancelled(file(2)));  // still awaited
    EXPECT_FALSE(fake.isCancelled(file(3)));  // still wished for
    fake.finish(file(2));
    fake.finish(file(3));
    EXPECT_FALSE(loader.startOrder().contains(file(1)));
    EXPECT_TRUE(otherAnswered);
    EXPECT_FALSE(abandonedAnswered);
    EXPECT_TRUE(loader.cachedThumb(file(3)));
    EXPECT_EQ(loader.pendingCount(), 0);

    // A request given up while its decode runs: the decode is asked to stop, and
    // a new request for the file starts afresh instead of joining it.
    auto running = loader.load(file(4), kStamp, 0, [&](const Result&) { ADD_FAILURE() << "cancelled"; });
    ASSERT_TRUE(fake.isRunning(file(4)));
    running.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.isCancelled(file(4)); }, 5000));
    StripThumbPtr renewed;
    auto again = loader.load(file(4), kStamp, 0, into(renewed));
    EXPECT_EQ(loader.started(), 8);
    fake.finish(file(4));  // the stopped one
    EXPECT_FALSE(renewed);
    fake.finish(file(4));
    EXPECT_TRUE(renewed);
    EXPECT_TRUE(loader.cachedThumb(file(4)));
}

TEST_F(ThumbnailLoaderTest, ANewPrefetchListDropsStaleWishes) {
    std::vector<ThumbnailRequest> busy;
    for (int i = 0; i < 4; ++i) busy.push_back(loader.load(file(100 + i), kStamp, 0, {}));
    loader.markWanted({{file(1), kStamp}, {file(2), kStamp}, {file(3), kStamp}});
    auto awaited = loader.load(file(2), kStamp, 5, {});  // also awaited: survives
    loader.markWanted({{file(4), kStamp}, {file(3), kStamp}});

    // 1 and 3 of the first list are dropped; 3 comes back as a new wish at 2,
    // behind 2, which kept its place for the request that awaits it.
    for (int i = 0; i < 4; ++i) fake.finish(file(100 + i));
    for (const QString& path : {file(4), file(2), file(3)}) fake.finish(path);
    EXPECT_FALSE(loader.startOrder().contains(file(1)));
    EXPECT_EQ(loader.startOrder().mid(4), (QStringList{file(4), file(2), file(3)}));
    EXPECT_EQ(loader.pendingCount(), 0);
}

TEST_F(ThumbnailLoaderTest, ARunningWishThatANewListDropsIsStopped) {
    loader.markWanted({{file(1), kStamp}, {file(2), kStamp}, {file(3), kStamp}});
    ASSERT_EQ(fake.running(), 3);
    StripThumbPtr awaited;
    auto request = loader.load(file(2), kStamp, 0, into(awaited));
    loader.markWanted({{file(3), kStamp}, {file(5), kStamp}});
    // 1 is no longer wished for; 2 is still awaited; 3 is wished for again.
    EXPECT_TRUE(fake.isCancelled(file(1)));
    EXPECT_FALSE(fake.isCancelled(file(2)));
    EXPECT_FALSE(fake.isCancelled(file(3)));
    EXPECT_TRUE(fake.isRunning(file(5)));
    fake.finish(file(2));
    EXPECT_TRUE(awaited);
}

TEST_F(ThumbnailLoaderTest, FailuresAndRemoteFiles) {
    fake.setCloudOnly(file(9));
    auto remote = loader.load(file(9), kStamp, 0, answers.forFile(file(9)));
    loader.markWanted({{file(9), kStamp}});
    FakeThumbnails::settle();
    EXPECT_EQ(loader.started(), 0);
    EXPECT_EQ(loader.pendingCount(), 0);
    ASSERT_TRUE(answers.thumbs.contains(file(9)));
    EXPECT_FALSE(answers.thumbs[file(9)]);
    EXPECT_EQ(answers.failures.value(file(9)), DecodeFailure::unreadable);

    auto bad = loader.load(file(1), kStamp, 0, answers.forFile(file(1)));
    fake.finish(file(1), false);
    EXPECT_FALSE(answers.thumbs[file(1)]);
    EXPECT_EQ(answers.failures.value(file(1)), DecodeFailure::corrupt);
    EXPECT_FALSE(loader.cachedThumb(file(1)));
    auto again = loader.load(file(1), kStamp, 0, {});
    EXPECT_EQ(loader.started(), 2);  // nothing cached: decoded again
}

TEST_F(ThumbnailLoaderTest, ThumbnailReadsTheStampAndAChangedFileDecodesAnew) {
    const QString path = file(1);
    QSignalSpy replaced(&loader, &ThumbnailLoader::thumbnailReplaced);
    StripThumbPtr first;
    auto request = loader.thumbnail(path, 0, into(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.isRunning(path); }));
    fake.finish(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(loader.knownStamp(path), kStamp);
    EXPECT_EQ(replaced.count(), 0) << "the first version replaces nothing";

    fake.setStamp(path, QStringLiteral("2.0-10"));
    StripThumbPtr second;
    auto renewed = loader.thumbnail(path, 0, into(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.isRunning(path); }));
    EXPECT_EQ(loader.cachedThumb(path), first);  // the older one until the new one is stored
    fake.finish(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(loader.cachedThumb(path), second);
    // Views that show the older one hear of the newer one.
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced[0][0].toString(), path);
    EXPECT_EQ(loader.knownStamp(path), QStringLiteral("2.0-10"));

    // Given up while its stamp is read: nothing is queued.
    auto given = loader.thumbnail(file(2), 0, [](const Result&) { ADD_FAILURE() << "cancelled"; });
    given.cancel();
    auto marker = loader.thumbnail(file(3), 0, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.isRunning(file(3)); }));
    FakeThumbnails::settle();
    EXPECT_FALSE(loader.startOrder().contains(file(2)));
}

TEST_F(ThumbnailLoaderTest, PrefetchReadsStampsAndCanBeGivenUp) {
    auto dropped = loader.prefetch({file(1), file(2)});
    dropped.cancel();
    auto kept = loader.prefetch({file(3), file(4), file(5), file(6), file(7)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.running() == 4; }));
    FakeThumbnails::settle();
    EXPECT_EQ(loader.startOrder(), (QStringList{file(3), file(4), file(5), file(6)}));
    EXPECT_FALSE(kept.isPending());
}

// A busy machine gives the photo being opened its cores before the filmstrip.
TEST(ThumbnailLoaderStandard, DecodesRunBelowTheRestOfTheProgram) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("photo.png"));
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(path));

    std::atomic<bool> done = false;
    std::atomic<int> niceness = 0;
    StripThumbPtr thumb;
    ThumbnailLoader::Functions::standard().decode(path, {}, [&](Result decoded) {
        thumb = decoded ? *decoded : nullptr;
        niceness = getpriority(PRIO_PROCESS, id_t(gettid()));
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    ASSERT_NE(thumb, nullptr);
    const int mainThread = getpriority(PRIO_PROCESS, id_t(gettid()));
    EXPECT_EQ(niceness.load(), std::min(mainThread + kUtilityNiceness, 19));
}

TEST(NeighbourOrder, AroundTheCurrentPosition) {
    const struct Case {
        int count, current, radius;
        QList<int> expected;
    } cases[] = {
        {10, 4, 30, {5, 3, 6, 2, 7, 1, 8, 0, 9}},
        {10, 0, 30, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {1, 0, 30, {}},
        {10, 10, 30, {}},
        {10, -1, 30, {}},
        {10, 4, 1, {5, 3}},
        {10, 4, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.current << " " << c.radius);
        EXPECT_EQ(neighbourOrder(c.count, c.current, c.radius), c.expected);
    }
}

}  // namespace
}  // namespace glimra
