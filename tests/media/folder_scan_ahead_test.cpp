#include "media/folder_scan_ahead.h"

#include <gtest/gtest.h>

#include <QSemaphore>

#include <atomic>
#include <thread>

#include "platform/file_paths.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

FolderScan::Request folderRequest(const QString& folder) {
    FolderScan::Request request;
    request.first = folder;
    request.isFolder = true;
    return request;
}

// A folder opened at launch is listed ahead; the window's open of that folder
// takes the listing once, and every other listing is made afresh.
TEST(FolderScanAhead, TheOpenOfTheSameFolderTakesTheListingOnce) {
    test::TempDir dir;
    dir.write("b.jpg");
    dir.write("a.jpg");
    dir.write("notes.txt");
    const QString folder = standardizedPath(dir.path());
    FolderScanAhead ahead;
    ProgressSink unread;
    QSemaphore listed;
    QString firstListed;
    ahead.start(dir.path() + QStringLiteral("/"), [&](const QString& first) {
        firstListed = first;
        listed.release();
    });

    // Other requests neither get it nor use it up.
    FolderScan::Request withExtras = folderRequest(folder);
    withExtras.extras = {folder + QStringLiteral("/a.jpg")};
    FolderScan::Request aFile = folderRequest(folder + QStringLiteral("/a.jpg"));
    aFile.isFolder = false;
    EXPECT_FALSE(ahead.take(folderRequest(folder + QStringLiteral("/elsewhere")), unread, false));
    EXPECT_FALSE(ahead.take(folderRequest(folder), unread, true));  // by name: a single file's road
    EXPECT_FALSE(ahead.take(withExtras, unread, false));
    EXPECT_FALSE(ahead.take(aFile, unread, false));

    const std::optional<FolderScan> taken = ahead.take(folderRequest(folder), unread, false);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->folder, folder);
    EXPECT_EQ(taken->files, (QStringList{folder + QStringLiteral("/a.jpg"), folder + QStringLiteral("/b.jpg")}));
    EXPECT_EQ(taken->index, 0);
    ASSERT_TRUE(listed.tryAcquire(1, 10000));
    EXPECT_EQ(firstListed, folder + QStringLiteral("/a.jpg"));  // what the launch decodes ahead
    EXPECT_FALSE(ahead.take(folderRequest(folder), unread, false));  // handed over once
}

TEST(FolderScanAhead, AStaleListingOrACancelledWaitGivesNone) {
    test::TempDir dir;
    dir.write("a.jpg");
    FolderScanAhead ahead;
    ProgressSink unread;
    ahead.start(dir.path());
    EXPECT_FALSE(ahead.take(folderRequest(dir.path()), unread, false, std::chrono::milliseconds(-1)));

    ahead.start(dir.path());
    FolderScan::Request cancelled = folderRequest(dir.path());
    cancelled.cancel.cancel();
    // Given up at once whether or not the listing is done; either way it is used up.
    EXPECT_FALSE(ahead.take(cancelled, unread, false));
    EXPECT_FALSE(ahead.take(folderRequest(dir.path()), unread, false));
}

// An open that waits for a listing still under way (a big folder) shows how far
// it has come, not "0 photos found" until it ends.
TEST(FolderScanAhead, AnOpenWaitingForTheListingFollowsItsProgress) {
    test::TempDir dir;
    dir.write("a.jpg");
    FolderScanAhead ahead;
    QSemaphore posted;
    QSemaphore finish;
    ahead.start(dir.path(), {}, [&](const FolderScan::Request& request, ProgressSink& progress) {
        progress.post({ScanProgress::Stage::listing, 100, std::nullopt, 0});
        posted.release();
        // Held until the open has passed that on (or for long enough to tell it never does).
        finish.tryAcquire(1, 10000);
        progress.post({ScanProgress::Stage::listing, 200, std::nullopt, 0});
        ProgressSink unread;
        return FolderScan(request, unread, false);
    });
    ASSERT_TRUE(posted.tryAcquire(1, 10000));

    struct Watching : ProgressSink {
        std::atomic<int> found{0};
        QSemaphore* finish = nullptr;
        void post(const ScanProgress& value) override {
            ProgressSink::post(value);
            if (found.exchange(value.found) == 0 && value.found == 100) finish->release();
        }
    } watching;
    watching.finish = &finish;
    // The open waits on its own thread, as the window's scan does.
    std::optional<FolderScan> taken;
    std::thread open([&] { taken = ahead.take(folderRequest(dir.path()), watching, false); });
    open.join();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->files.size(), 1);
    EXPECT_GE(watching.found.load(), 100);
}

}  // namespace
}  // namespace glimra
