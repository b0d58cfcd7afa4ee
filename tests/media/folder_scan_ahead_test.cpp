#include "media/folder_scan_ahead.h"

#include <gtest/gtest.h>

#include <QSemaphore>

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
    QSemaphore listed;
    QString firstListed;
    ahead.start(dir.path() + QStringLiteral("/"), [&](const FolderScan& scan) {
        firstListed = scan.files.value(scan.index);
        listed.release();
    });

    // Other requests neither get it nor use it up.
    FolderScan::Request withExtras = folderRequest(folder);
    withExtras.extras = {folder + QStringLiteral("/a.jpg")};
    FolderScan::Request aFile = folderRequest(folder + QStringLiteral("/a.jpg"));
    aFile.isFolder = false;
    EXPECT_FALSE(ahead.take(folderRequest(folder + QStringLiteral("/elsewhere")), false));
    EXPECT_FALSE(ahead.take(folderRequest(folder), true));  // by name: a single file's road
    EXPECT_FALSE(ahead.take(withExtras, false));
    EXPECT_FALSE(ahead.take(aFile, false));

    const std::optional<FolderScan> taken = ahead.take(folderRequest(folder), false);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->folder, folder);
    EXPECT_EQ(taken->files, (QStringList{folder + QStringLiteral("/a.jpg"), folder + QStringLiteral("/b.jpg")}));
    EXPECT_EQ(taken->index, 0);
    ASSERT_TRUE(listed.tryAcquire(1, 10000));
    EXPECT_EQ(firstListed, folder + QStringLiteral("/a.jpg"));  // what the launch decodes ahead
    EXPECT_FALSE(ahead.take(folderRequest(folder), false));  // handed over once
}

TEST(FolderScanAhead, AStaleListingOrACancelledWaitGivesNone) {
    test::TempDir dir;
    dir.write("a.jpg");
    FolderScanAhead ahead;
    ahead.start(dir.path());
    EXPECT_FALSE(ahead.take(folderRequest(dir.path()), false, std::chrono::milliseconds(-1)));

    ahead.start(dir.path());
    FolderScan::Request cancelled = folderRequest(dir.path());
    cancelled.cancel.cancel();
    // Given up at once whether or not the listing is done; either way it is used up.
    EXPECT_FALSE(ahead.take(cancelled, false));
    EXPECT_FALSE(ahead.take(folderRequest(dir.path()), false));
}

}  // namespace
}  // namespace glimra
