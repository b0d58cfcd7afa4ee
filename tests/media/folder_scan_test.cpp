/*
 * Turns folders on disk into ordered lists of media paths and checks which entries are taken, what
 * progress is posted and where the opened file ends up. Constructing a FolderScan does the whole
 * job, after which files, index and sortOrder can be read. The scan looks up the folder's order
 * itself, so a test that wants a certain order calls rememberSortOrder before building the scan.
 * The sink handed in receives the posts while the constructor runs. The later tests call the
 * sorting and pinning functions directly on lists of paths.
 */
#include "media/folder_scan.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "media/folder_sort_memory.h"
#include "platform/defaults_store.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

using Stage = ScanProgress::Stage;

// Keeps every post, so the cadence of progress is visible.
class RecordingSink : public ProgressSink {
public:
    void post(const ScanProgress& value) override {
        all.push_back(value);
        ProgressSink::post(value);
    }
    // The listing stage counts in found, the later ones in done. While details are read, found
    // stays at the total of 250 and done runs 100, 200, 250, so reading the wrong member would
    // hide the progress.
    std::vector<int> found(Stage stage) const {
        std::vector<int> out;
        for (const auto& v : all)
            if (v.stage == stage) out.push_back(stage == Stage::listing ? v.found : v.done);
        return out;
    }
    std::vector<ScanProgress> all;
};

// Keeps the order of the paths, so comparing the result checks the sorting as well as the
// selection.
QStringList names(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) out.append(QFileInfo(p).fileName());
    return out;
}

// QFile has to be open before its time can be set. ReadWrite leaves the content alone, whereas
// WriteOnly by itself would empty the file and spoil the sizes that some tests sort by.
void setModified(const QString& path, qint64 secondsSince1970) {
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSince1970), QFileDevice::FileModificationTime);
}

void makeFiles(const test::TempDir& dir, int count) {
    for (int i = 0; i < count; ++i) dir.write(QStringLiteral("p%1.jpg").arg(i));
}

TEST(FolderScan, ListingProgressEveryHundredAndAtTheEnd) {
    const struct Case {
        int files;
        // The closing post comes even when the count has just been posted: 200 files give 200
        // twice, once for the second hundred and once for the end. An empty folder still posts a
        // single 0.
        std::vector<int> posts;
    } cases[] = {{250, {100, 200, 250}}, {200, {100, 200, 200}}, {0, {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        test::TempDir dir;
        makeFiles(dir, c.files);
        RecordingSink sink;
        EXPECT_EQ(listFolderMedia(dir.path(), sink).size(), c.files);
        EXPECT_EQ(sink.found(Stage::listing), c.posts);
    }
}

TEST(FolderScan, SortProgressByOrder) {
    test::TempDir dir;
    makeFiles(dir, 250);
    const FolderScan::Request request{dir.path(), {}, true};
    {
        // Sorting by date needs a look at every file, which is what the details stage reports.
        rememberSortOrder(dir.path(), {SortKey::dateModified, false});
        RecordingSink sink;
        FolderScan scan(request, sink, false);
        EXPECT_EQ(sink.found(Stage::details), (std::vector<int>{100, 200, 250}));
        for (const auto& v : sink.all) {
            if (v.stage == Stage::details) {
                EXPECT_EQ(v.found, 250);
                EXPECT_EQ(v.total, 250);
            }
        }
        EXPECT_EQ(scan.sortOrder, (SortOrder{SortKey::dateModified, false}));
    }
    {
        // Names are known from the listing, so this order skips the details stage and posts once
        // for sorting, with all three counts at 250.
        rememberSortOrder(dir.path(), {SortKey::name, true});
        RecordingSink sink;
        FolderScan scan(request, sink, false);
        EXPECT_TRUE(sink.found(Stage::details).empty());
        ASSERT_EQ(sink.found(Stage::sorting).size(), 1u);
        EXPECT_EQ(sink.all.back(), (ScanProgress{Stage::sorting, 250, 250, 250}));
    }
    {
        rememberSortOrder(dir.path(), {SortKey::size, true});
        RecordingSink sink;
        // The last argument asks for name order whatever is remembered. The size order would need
        // details, so their absence shows that it was passed over; the sorting post is left out as
        // well.
        FolderScan scan(request, sink, true);
        EXPECT_TRUE(sink.found(Stage::details).empty());
        EXPECT_TRUE(sink.found(Stage::sorting).empty());
    }
}

// An open superseded while its folder is listed stops listing and reads no file
// details; what it gives is dropped by the open that started it.
TEST(FolderScan, AGivenUpScanStopsWhereItIs) {
    test::TempDir dir;
    makeFiles(dir, 250);
    rememberSortOrder(dir.path(), {SortKey::dateModified, false});
    FolderScan::Request request{dir.path(), {}, true};
    // Raised from the scan's own thread at its first progress post, as the model
    // would raise it from another.
    struct GivingUp final : RecordingSink {
        CancelFlag flag;
        void post(const ScanProgress& value) override {
            RecordingSink::post(value);
            flag.cancel();
        }
    } sink;
    // The request gets a copy of the flag, yet the sink raises its own one. The scan stops because
    // copies share one state.
    request.cancel = sink.flag;
    const FolderScan scan(request, sink, false);
    // The first post comes at 100 files and raises the flag there, so the other 150 are not
    // listed. The remembered date order would otherwise lead to details posts.
    EXPECT_EQ(scan.files.size(), 100);
    EXPECT_TRUE(sink.found(Stage::details).empty());
}

TEST(FolderScan, ChoosesByExtensionOnly) {
    test::TempDir dir;
    dir.write(QStringLiteral("a.JPG"));
    dir.write(QStringLiteral("b.mov"));
    dir.write(QStringLiteral("c.txt"));
    dir.write(QStringLiteral(".hidden.jpg"));
    dir.write(QStringLiteral("noext"));
    dir.mkdir(QStringLiteral("folder.png"));          // a subfolder named like a photo is listed
    dir.write(QStringLiteral("sub/deep.jpg"));         // not descended into
    QFile::link(dir.file(QStringLiteral("a.JPG")), dir.file(QStringLiteral("link.png")));
    ::mkfifo(QFile::encodeName(dir.file(QStringLiteral("pipe.gif"))).constData(), 0600);
    // Opening a pipe for reading blocks until something writes to it, so a listing that looked
    // inside its entries would hang on pipe.gif.
    ProgressSink sink;
    QStringList listed = names(listFolderMedia(dir.path(), sink));
    // Sorted here so that the comparison does not depend on the order in which the file system
    // returns entries.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"a.JPG", "b.mov", "folder.png", "link.png", "pipe.gif"}));
}

TEST(FolderScan, NamesThatAreNotValidUtf8AreLeftOut) {
    // A path cannot hold such a name: listed, the file could never be opened
    // again and would read as vanished although it is on disk.
    test::TempDir dir;
    dir.write(QStringLiteral("good.jpg"));
    // Valid names beyond ASCII must stay in, so the filter may not simply refuse high bytes.
    dir.write(QStringLiteral("caf\u00e9 \u2013 r\u00e9sum\u00e9.jpg"));
    // Three ways to be invalid: a lone Latin-1 byte, a three-byte sequence cut before its last
    // byte, and 0xff, which does not occur in UTF-8. The files are made with plain open because a
    // QString could not carry these bytes to the disk.
    for (const QByteArray& bad : {QByteArray("latin1-caf\xe9.jpg"), QByteArray("cut-\xe2\x80.png"), QByteArray("\xff.mov")}) {
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + bad;
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ProgressSink sink;
    QStringList listed = names(listFolderMedia(dir.path(), sink));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("caf\u00e9 \u2013 r\u00e9sum\u00e9.jpg"), QStringLiteral("good.jpg")}));
    // The real requirement is the round trip: a listed path must lead back to its file.
    for (const QString& path : listFolderMedia(dir.path(), sink)) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST(FolderScan, OpenedFilesAndExtras) {
    test::TempDir dir;
    for (const char* n : {"img10.jpg", "img2.jpg", "Banana.jpg", "apple.jpg"}) dir.write(QString::fromUtf8(n));
    // Neither this file nor notes.txt is picked up by a listing. They appear below only in the
    // cases that open them directly.
    const QString hidden = dir.write(QStringLiteral(".secret.jpg"));
    const QString foreign = dir.write(QStringLiteral("notes.txt"));
    test::TempDir other;
    const QString elsewhere = other.write(QStringLiteral("b-extra.jpg"));

    // The index is the opened file's place after sorting. Digits compare as numbers, so img2 comes
    // before img10, and case is ignored, so Banana follows apple. In the extras case apple.jpg is
    // already listed and stays single, while b-extra.jpg from the other folder sorts in second,
    // which puts img10.jpg at 4.
    struct Case {
        const char* name;
        FolderScan::Request request;
        QStringList expected;
        int index;
    };
    const Case cases[] = {
        {"folder", {dir.path(), {}, true}, {"apple.jpg", "Banana.jpg", "img2.jpg", "img10.jpg"}, 0},
        {"listed file, given unstandardized",
         {dir.path() + QStringLiteral("/./img2.jpg"), {}, false},
         {"apple.jpg", "Banana.jpg", "img2.jpg", "img10.jpg"},
         2},
        {"hidden file", {hidden, {}, false}, {".secret.jpg", "apple.jpg", "Banana.jpg", "img2.jpg", "img10.jpg"}, 0},
        {"foreign extension",
         {foreign, {}, false},
         {"apple.jpg", "Banana.jpg", "img2.jpg", "img10.jpg", "notes.txt"},
         4},
        {"extras: duplicate dropped, other folder added and ordered",
         {dir.file(QStringLiteral("img10.jpg")), {dir.file(QStringLiteral("apple.jpg")), elsewhere}, false},
         {"apple.jpg", "b-extra.jpg", "Banana.jpg", "img2.jpg", "img10.jpg"},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressSink sink;
        FolderScan scan(c.request, sink, false);
        EXPECT_EQ(names(scan.files), c.expected);
        EXPECT_EQ(scan.index, c.index);
        // Holds for an opened file too: the folder is the one containing it, with the "/./"
        // cleaned away.
        EXPECT_EQ(scan.folder, QDir::cleanPath(dir.path()));
        EXPECT_EQ(scan.sortOrder, SortOrder{});
    }
}

TEST(FolderScan, UnreadableFolderListsEmptyButKeepsTheOpenedFile) {
    test::TempDir dir;
    const QString gone = dir.file(QStringLiteral("vanished"));
    RecordingSink sink;
    EXPECT_TRUE(listFolderMedia(gone, sink).isEmpty());
    // Not even a closing 0 is posted, which tells an unreadable folder from an empty one.
    EXPECT_TRUE(sink.all.empty());
    const QString plainFile = dir.write(QStringLiteral("file.jpg"));
    EXPECT_TRUE(listFolderMedia(plainFile, sink).isEmpty());

    // Neither the file nor its folder exists, but the opened path stays in the list so that there
    // is an item to show or report on.
    FolderScan scan({gone + QStringLiteral("/photo.jpg"), {}, false}, sink, false);
    EXPECT_EQ(scan.files, QStringList{gone + QStringLiteral("/photo.jpg")});
    EXPECT_EQ(scan.index, 0);
    EXPECT_TRUE(sink.found(Stage::listing).empty());

    FolderScan folderScan({gone, {}, true}, sink, false);
    EXPECT_TRUE(folderScan.files.isEmpty());
    // The index is 0 even with no files, so check that the list is not empty before using it.
    EXPECT_EQ(folderScan.index, 0);
}

TEST(FolderScan, ByNameKeepsTheRememberedOrderInItsResult) {
    test::TempDir dir;
    for (const char* n : {"b.jpg", "a.jpg", "c.jpg"}) dir.write(QString::fromUtf8(n));
    rememberSortOrder(dir.path(), {SortKey::name, false});
    ProgressSink sink;
    // Asking for name order sorts ascending for this scan, but sortOrder still reports the
    // remembered descending order. The second scan, without that request, follows it.
    FolderScan scan({dir.path(), {}, true}, sink, true);
    EXPECT_EQ(names(scan.files), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(scan.sortOrder, (SortOrder{SortKey::name, false}));
    FolderScan remembered({dir.path(), {}, true}, sink, false);
    EXPECT_EQ(names(remembered.files), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
}

// The item a folder's list starts with is told once, and is the sorted list's
// first: in a name order it is found before the sort.
TEST(FolderScan, TellsTheFirstItemOfAFolderOnce) {
    test::TempDir dir;
    const QString a = dir.write(QStringLiteral("img10.jpg"));
    const QString b = dir.write(QStringLiteral("IMG2.jpg"));
    const QString c = dir.write(QStringLiteral("img3.jpg"));
    setModified(a, 3000);
    setModified(b, 1000);
    setModified(c, 2000);
    // By name ascending the list starts with IMG2.jpg; by name descending and by newest date it
    // starts with img10.jpg, dated 3000.
    const SortOrder orders[] = {{SortKey::name, true}, {SortKey::name, false}, {SortKey::dateModified, false}};
    for (const SortOrder& order : orders) {
        SCOPED_TRACE(sortKeyRawValue(order.key).toStdString() + (order.ascending ? " asc" : " desc"));
        rememberSortOrder(dir.path(), order);
        QStringList told;
        FolderScan::Request request{dir.path(), {}, true};
        // Collected in a list so that a second call would show up as a second entry.
        request.firstKnown = [&](const QString& first) { told.append(first); };
        ProgressSink sink;
        const FolderScan scan(request, sink, false);
        ASSERT_EQ(scan.files.size(), 3);
        EXPECT_EQ(told, QStringList{scan.files.first()});
    }

    // Nothing to tell: an empty folder, a given-up scan, an opened file (its
    // own item is known).
    test::TempDir empty;
    // Takes the request by value, so the counting hook is set on a copy and each call starts again
    // from zero.
    const auto toldFor = [](FolderScan::Request request) {
        int calls = 0;
        request.firstKnown = [&](const QString&) { ++calls; };
        ProgressSink sink;
        FolderScan scan(request, sink, false);
        return calls;
    };
    EXPECT_EQ(toldFor({empty.path(), {}, true}), 0);
    FolderScan::Request givenUp{dir.path(), {}, true};
    givenUp.cancel.cancel();
    EXPECT_EQ(toldFor(givenUp), 0);
    EXPECT_EQ(toldFor({a, {}, false}), 0);
}

// One pass finds what the sort puts first, numbers and case read as people do,
// and equal names (files of two folders) keep their given order.
TEST(SortedURLs, FirstByNameIsTheSortsFirst) {
    const QStringList lists[] = {
        {"/f/img10.jpg", "/f/img2.jpg", "/f/IMG1.jpg", "/f/img1.jpg"},
        {"/f/b.jpg", "/f/a.jpg"},
        {"/x/same.jpg", "/y/same.jpg", "/f/z.jpg"},
        {"/f/z.jpg", "/x/same.jpg", "/y/same.jpg"},
        {"/f/Éclair.jpg", "/f/eclair.jpg", "/f/Eclair.jpg", "/f/ecl.jpg"},
        {"/f/only.jpg"},
    };
    for (const QStringList& list : lists) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(list.join(QLatin1Char(' ')).toStdString() + (ascending ? " asc" : " desc"));
            // Compared with the real sort and not with fixed names, so the two cannot drift apart,
            // least of all on ties such as /x/same.jpg and /y/same.jpg.
            EXPECT_EQ(firstByName(list, ascending), sortedURLs(list, {SortKey::name, ascending}).first());
        }
    }
    // Kept out of the loop because an empty list has no first element to compare with; firstByName
    // answers with no value.
    EXPECT_FALSE(firstByName({}, true));
}

TEST(SortedURLs, EveryKeyAndDirectionWithAscendingNameTieBreak) {
    test::TempDir dir;
    // The sizes are 30, 10 and 10 and the dates 1000, 2000 and 2000, so B.jpg and c.jpg tie on
    // both and only their names can order them.
    const QString a = dir.write(QStringLiteral("a.png"), QByteArray(30, 'x'));
    const QString b = dir.write(QStringLiteral("B.jpg"), QByteArray(10, 'x'));
    const QString c = dir.write(QStringLiteral("c.jpg"), QByteArray(10, 'x'));
    const QString missing = dir.file(QStringLiteral("0-missing.jpg"));
    setModified(a, 1000);
    setModified(b, 2000);
    setModified(c, 2000);
    // This order matches none of the expected results, so a sort that did nothing would fail in
    // every case.
    const QStringList input{c, missing, a, b};

    const struct Case {
        SortOrder order;
        QStringList expected;
    } cases[] = {
        {{SortKey::name, true}, {"0-missing.jpg", "a.png", "B.jpg", "c.jpg"}},
        {{SortKey::name, false}, {"c.jpg", "B.jpg", "a.png", "0-missing.jpg"}},
        // Equal dates fall back to ascending names in both directions.
        {{SortKey::dateModified, false}, {"B.jpg", "c.jpg", "a.png", "0-missing.jpg"}},
        {{SortKey::dateModified, true}, {"0-missing.jpg", "a.png", "B.jpg", "c.jpg"}},
        // A size that cannot be read counts as 0.
        {{SortKey::size, true}, {"0-missing.jpg", "B.jpg", "c.jpg", "a.png"}},
        {{SortKey::size, false}, {"a.png", "B.jpg", "c.jpg", "0-missing.jpg"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(sortKeyRawValue(k.order.key).toStdString() + (k.order.ascending ? " asc" : " desc"));
        EXPECT_EQ(names(sortedURLs(input, k.order)), k.expected);
    }

    // A missing type description counts as "" and sorts first ascending; the two
    // JPEGs tie and keep name order.
    const QStringList byKind = names(sortedURLs(input, {SortKey::kind, true}));
    EXPECT_EQ(byKind.first(), QStringLiteral("0-missing.jpg"));
    // The place of a.png is left open, since it depends on the wording of the type descriptions.
    EXPECT_LT(byKind.indexOf(QStringLiteral("B.jpg")), byKind.indexOf(QStringLiteral("c.jpg")));

    // No "date added" on Linux: it follows the creation date.
    EXPECT_EQ(sortedURLs(input, {SortKey::dateAdded, true}), sortedURLs(input, {SortKey::dateCreated, true}));

    std::vector<int> calls;
    sortedURLs(input, {SortKey::size, true}, [&](int i) { calls.push_back(i); });
    // The callback gets a running count starting at 1, and the missing file counts as well.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
}

TEST(SortedURLs, SortsBeforeWithMissingDates) {
    // The name z.jpg would put this item last, so its coming first ascending is due to the missing
    // date alone.
    const SortItem noDate{QStringLiteral("/f/z.jpg"), kDistantPast, 0, {}};
    const SortItem dated{QStringLiteral("/f/a.jpg"), 1.7e9, 0, {}};
    EXPECT_TRUE(sortsBefore(noDate, dated, {SortKey::dateCreated, true}));
    EXPECT_FALSE(sortsBefore(noDate, dated, {SortKey::dateCreated, false}));
    const SortItem sameDate{QStringLiteral("/f/b.jpg"), 1.7e9, 0, {}};
    EXPECT_TRUE(sortsBefore(dated, sameDate, {SortKey::dateCreated, false}));
    // The reverse question must be answered with no: a comparison that held both ways round would
    // break the sort.
    EXPECT_FALSE(sortsBefore(sameDate, dated, {SortKey::dateCreated, false}));
}

TEST(PlacingPinnedCopies, CopiesFollowTheirSource) {
    test::TempDir dir;
    const QString a = dir.write(QStringLiteral("a.jpg")), b = dir.write(QStringLiteral("b.jpg")),
                  c = dir.write(QStringLiteral("c.jpg")), d = dir.file(QStringLiteral("d.jpg"));
    // The alias is not in the list itself, so its case works only if the link is followed to a.jpg
    // before comparing.
    QFile::link(a, dir.file(QStringLiteral("alias.jpg")));
    const struct Case {
        const char* name;
        // A pair names the copy first and its source second: {c, a} takes c out of its place and
        // puts it right behind a. If either of the two is not listed, the order stays as it was.
        std::vector<PinnedCopy> pinned;
        QStringList expected;
    } cases[] = {
        {"copy moves behind source", {{c, a}}, {a, c, b}},
        {"source no longer listed", {{c, d}}, {a, b, c}},
        {"copy not listed", {{d, a}}, {a, b, c}},
        {"source named through a link", {{c, dir.file(QStringLiteral("alias.jpg"))}}, {a, c, b}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(placingPinnedCopies({a, b, c}, k.pinned), k.expected);
    }
}

}  // namespace
}  // namespace glimra
