// The store shows the newest request's metadata, reads off the main thread,
// answers unchanged files from its cache of eight and drops stale results.

#include "info/photo_info_store.h"

#include "platform/background_work.h"
#include "support/exif_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace glimra {
namespace {

using test::TempDir;

// An upper limit, not a delay: a wait ends as soon as its condition holds, so only a failing test
// spends the full ten seconds.
constexpr int kWaitMs = 10000;

// Waits for the condition, serving events meanwhile; fails the test when the
// deadline passes first.
#define WAIT_FOR(condition) \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, kWaitMs)) << "waited in vain for " #condition

// A read function whose calls the test counts and may hold at a gate.
class FakeReads {
public:
    // The returned function keeps a pointer to this object and runs on the pool's threads, so the
    // object has to outlive every read that was started with it.
    PhotoInfoStore::ReadFunction function() {
        return [this](const QString& path) -> std::optional<PhotoInfo> {
            QSemaphore* gate = nullptr;
            {
                // The lock ends with this block, before the wait at the gate. Held any longer, it
                // would block release(), which needs the same mutex, and the read could never go
                // on.
                const std::lock_guard lock(m_mutex);
                // Counted before the gate, so a test can wait until a read is really running while
                // it is still held.
                ++m_started[path];
                // Once a read has run on the main thread this stays false, whatever later reads
                // do.
                m_offMainThread = m_offMainThread && QThread::currentThread() != qApp->thread();
                // count() is asked first because m_gates[path] alone would add an empty entry for
                // a path that is not held.
                gate = m_gates.count(path) ? m_gates[path].get() : nullptr;
            }
            if (gate) gate->acquire();
            const std::lock_guard lock(m_mutex);
            // Counted just before the function returns, so the store receives the result only
            // after this number has gone up.
            ++m_finished[path];
            if (m_unreadable.contains(path)) return std::nullopt;
            PhotoInfo info;
            // The smallest info that shownName can read: one section whose first row holds the
            // last part of the path, "a.jpg" for a path ending in "/a.jpg".
            info.sections = {{QStringLiteral("File"), {{QStringLiteral("File name"), path.section('/', -1), true}}}};
            return info;
        };
    }
    // The semaphore starts at zero, so each later read of the path stops at it. Call this before
    // show(), and not again while a read waits there, because it replaces the semaphore.
    void hold(const QString& path) {
        const std::lock_guard lock(m_mutex);
        m_gates[path] = std::make_unique<QSemaphore>();
    }
    // Lets one read through, so two held reads of a path need two calls. A release that comes
    // before the read reaches the gate is kept for it. The path must have been held: at() throws
    // otherwise.
    void release(const QString& path) {
        const std::lock_guard lock(m_mutex);
        m_gates.at(path)->release();
    }
    void makeUnreadable(const QString& path) {
        const std::lock_guard lock(m_mutex);
        m_unreadable.append(path);
    }
    // A path that was never read gives 0, because operator[] adds a zero entry. That makes this a
    // write to the map, which needs the lock as well.
    int started(const QString& path) {
        const std::lock_guard lock(m_mutex);
        return m_started[path];
    }
    int finished(const QString& path) {
        const std::lock_guard lock(m_mutex);
        return m_finished[path];
    }
    bool allOffMainThread() {
        const std::lock_guard lock(m_mutex);
        return m_offMainThread;
    }

private:
    // Guards all the fields below, which the pool's threads and the test's thread both use.
    std::mutex m_mutex;
    std::map<QString, int> m_started, m_finished;
    std::map<QString, std::unique_ptr<QSemaphore>> m_gates;
    QStringList m_unreadable;
    bool m_offMainThread = true;
};

// Empty when nothing is shown or the info has no sections. A first section has to have at least
// one row, as those from FakeReads do.
QString shownName(const PhotoInfoStore& store) {
    if (!store.info() || store.info()->sections.isEmpty()) return {};
    return store.info()->sections.first().rows.first().value;
}

// Waits until everything posted to the main thread so far has run: a result
// posted before this returns has been delivered (or dropped).
void drainMainThread() {
    bool done = false;
    postToMainThread([&done] { done = true; });
    WAIT_FOR(done);
}

// Each test's store is a local, so it is gone before TearDown runs. TearDown then waits for the
// pool, and only after that are m_reads and the directory destroyed.
class PhotoInfoStoreTest : public ::testing::Test {
protected:
    // Reads of superseded requests may still be finishing: they use m_reads.
    void TearDown() override { photoInfoPool()->waitForDone(kWaitMs); }

    // The file has to exist on disk because the store tells a changed file by its stamp. Its bytes
    // need not be a picture, since FakeReads looks only at the path.
    QString photo(const QString& name) { return m_dir.write(name, "bytes of " + name.toUtf8()); }
    TempDir m_dir;
    FakeReads m_reads;
};

TEST_F(PhotoInfoStoreTest, ReadsOffTheMainThreadAndShowsAnUnchangedFileOnce) {
    PhotoInfoStore store(m_reads.function());
    QSignalSpy published(&store, &PhotoInfoStore::infoChanged);
    const QString a = photo(QStringLiteral("a.jpg"));
    store.show(a);
    // No events have been served since show(), so the result cannot have arrived yet, however fast
    // the read was.
    EXPECT_TRUE(store.isReading());
    EXPECT_FALSE(store.photo());
    WAIT_FOR(published.count() == 1);
    EXPECT_EQ(store.photo(), a);
    EXPECT_EQ(shownName(store), QStringLiteral("a.jpg"));
    EXPECT_FALSE(store.unreadable());
    EXPECT_FALSE(store.isReading());
    EXPECT_TRUE(m_reads.allOffMainThread());

    // Asking for the shown, unchanged file neither reads nor signals. Events are served before
    // counting, so that a stray second result would be noticed.
    store.show(a);
    EXPECT_FALSE(store.isReading());
    drainMainThread();
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(m_reads.started(a), 1);
}

TEST_F(PhotoInfoStoreTest, OnlyTheNewestRequestIsPublished) {
    PhotoInfoStore store(m_reads.function());
    QSignalSpy published(&store, &PhotoInfoStore::infoChanged);
    const QString a = photo(QStringLiteral("a.jpg")), b = photo(QStringLiteral("b.jpg"));
    // With both reads held, the test decides which one finishes first.
    m_reads.hold(a);
    m_reads.hold(b);
    store.show(a);
    // The first read has to be running before b is asked for; one still in the queue would be
    // skipped and leave no late result to drop.
    WAIT_FOR(m_reads.started(a) == 1);
    store.show(b);
    WAIT_FOR(m_reads.started(b) == 1);
    m_reads.release(a);
    WAIT_FOR(m_reads.finished(a) == 1);
    m_reads.release(b);
    WAIT_FOR(published.count() == 1);
    drainMainThread();
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(store.photo(), b);
    EXPECT_EQ(shownName(store), QStringLiteral("b.jpg"));
    // A's result was thrown away, not cached.
    EXPECT_EQ(store.cache().order(), QStringList{b});
}

// While another file is read, asking again for the shown file (a list that
// changed under it: a duplicate landing before it) or for nothing stops that
// read and keeps what is shown.
TEST_F(PhotoInfoStoreTest, GoingBackToTheShownFileOrToNothingWhileAnotherIsReadKeepsIt) {
    struct Case {
        // The name for the trace, the file whose read gets interrupted, and whether the test then
        // asks for the shown file again or for an empty path.
        const char* name;
        QString other;
        bool backToShown;
    };
    const Case cases[] = {
        {"back to the shown file", QStringLiteral("a copy.jpg"), true},
        {"nothing", QStringLiteral("b.jpg"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is new for each case but m_reads is shared, so its counts go on. The two cases
        // name different other files, which keeps started(b) == 1 true for both.
        PhotoInfoStore store(m_reads.function());
        QSignalSpy published(&store, &PhotoInfoStore::infoChanged);
        const QString a = photo(QStringLiteral("a.jpg")), b = photo(c.other);
        store.show(a);
        WAIT_FOR(published.count() == 1);
        m_reads.hold(b);
        store.show(b);
        WAIT_FOR(m_reads.started(b) == 1);
        store.show(c.backToShown ? a : QString());
        // The store stops waiting at once, although the read itself is still held on its thread
        // and finishes later.
        EXPECT_FALSE(store.isReading());
        m_reads.release(b);
        WAIT_FOR(m_reads.finished(b) == 1);
        drainMainThread();
        EXPECT_EQ(published.count(), 1);
        EXPECT_EQ(store.photo(), a);
        if (!c.backToShown) {
            EXPECT_EQ(shownName(store), QStringLiteral("a.jpg"));
        }
    }
}

TEST_F(PhotoInfoStoreTest, ShowingTheSameFileWhileItsReadRunsStartsAnotherRead) {
    PhotoInfoStore store(m_reads.function());
    const QString a = photo(QStringLiteral("a.jpg"));
    m_reads.hold(a);
    store.show(a);
    WAIT_FOR(m_reads.started(a) == 1);
    store.show(a);
    // The second read starts while the first is still held, so the two are not merged and the pool
    // has to run both at the same time.
    WAIT_FOR(m_reads.started(a) == 2);
    // One release for each held read, since each takes one from the gate.
    m_reads.release(a);
    m_reads.release(a);
    WAIT_FOR(store.photo() == std::optional<QString>(a));
}

TEST_F(PhotoInfoStoreTest, KeepsEightResultsAndAHitKeepsItsPlace) {
    PhotoInfoStore store(m_reads.function());
    QSignalSpy published(&store, &PhotoInfoStore::infoChanged);
    QStringList files;
    for (int i = 1; i <= 9; ++i) files << photo(QStringLiteral("%1.jpg").arg(i));
    auto showAndWait = [&](const QString& path) {
        // Taken before show(), because a cached file signals during that call.
        const int before = int(published.count());
        store.show(path);
        WAIT_FOR(int(published.count()) == before + 1);
    };
    for (int i = 0; i < 8; ++i) showAndWait(files[i]);
    // A cached file is published at once, without a read.
    const int before = int(published.count());
    store.show(files[0]);
    EXPECT_EQ(published.count(), before + 1);
    EXPECT_FALSE(store.isReading());
    EXPECT_EQ(store.photo(), files[0]);
    EXPECT_EQ(m_reads.started(files[0]), 1);

    // The ninth result pushes out file 1 although it was shown a moment ago: a hit does not renew
    // its place. The order is then files 2 to 9.
    showAndWait(files[8]);
    EXPECT_EQ(store.cache().order(), files.mid(1));
    // File 1 has to be read a second time and joins at the end, pushing out file 2, which leaves
    // files 3 to 9 and then 1.
    showAndWait(files[0]);
    EXPECT_EQ(m_reads.started(files[0]), 2);
    EXPECT_EQ(store.cache().order(), files.mid(2) + QStringList{files[0]});
}

TEST_F(PhotoInfoStoreTest, AChangedFileIsReadAgainAndUnreadableOnesAreNotRetried) {
    PhotoInfoStore store(m_reads.function());
    QSignalSpy published(&store, &PhotoInfoStore::infoChanged);
    const QString a = photo(QStringLiteral("a.jpg")), bad = photo(QStringLiteral("bad.jpg"));
    m_reads.makeUnreadable(bad);
    // A failed read is published like any other, with one signal, but leaves no info.
    store.show(bad);
    WAIT_FOR(published.count() == 1);
    EXPECT_TRUE(store.unreadable());
    EXPECT_FALSE(store.info());

    store.show(a);
    WAIT_FOR(published.count() == 2);
    EXPECT_FALSE(store.unreadable());
    store.show(bad);  // from the cache
    EXPECT_EQ(published.count(), 3);
    EXPECT_TRUE(store.unreadable());
    EXPECT_EQ(m_reads.started(bad), 1);

    // A new modification time makes a new stamp.
    QFile file(a);
    // ReadWrite does not empty the file, so its bytes stay the same and only the time differs.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // An hour back is well beyond the resolution of file times. It also shows that a different
    // time is enough; it need not be newer.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    store.show(a);
    WAIT_FOR(published.count() == 4);
    EXPECT_EQ(m_reads.started(a), 2);
}

TEST_F(PhotoInfoStoreTest, AReadThatWasSupersededWhileQueuedNeverStarts) {
    PhotoInfoStore store(m_reads.function());
    QStringList files;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) files << photo(QString::fromLatin1(name));
    // Two held reads take the pool's threads; the next ones queue.
    m_reads.hold(files[0]);
    // Both holds have to be in place and both reads running before the next two requests, or
    // files[2] could find a free thread and start.
    m_reads.hold(files[1]);
    store.show(files[0]);
    WAIT_FOR(m_reads.started(files[0]) == 1);
    store.show(files[1]);
    WAIT_FOR(m_reads.started(files[1]) == 1);
    store.show(files[2]);
    store.show(files[3]);
    m_reads.release(files[0]);
    m_reads.release(files[1]);
    // files[2] was queued ahead of files[3], so once files[3] is shown the earlier request has
    // been passed over.
    WAIT_FOR(store.photo() == std::optional<QString>(files[3]));
    EXPECT_EQ(m_reads.started(files[2]), 0);
}

TEST(PhotoInfoStoreReal, WithoutAReadFunctionItReadsThePhoto) {
    TempDir dir;
    PhotoInfoStore store;
    const QString path = dir.write(QStringLiteral("real.jpg"), test::plainJpeg(30, 20));
    store.show(path);
    // The wait is for the info itself, so a photo that could not be read would run into the time
    // limit here.
    WAIT_FOR(store.info().has_value());
    bool found = false;
    // Searches every section, so the test does not depend on where the row stands. The size has to
    // match the 30 by 20 picture written above.
    for (const PhotoInfoSection& section : store.info()->sections)
        for (const PhotoInfoRow& row : section.rows)
            found = found || (row.label == QLatin1String("Dimensions") && row.value == QStringLiteral("30 × 20 pixels"));
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace glimra
