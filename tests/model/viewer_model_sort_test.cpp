// The sort command and the re-sort after insertions: order, memory per folder,
// pinned copies, the kept current file and what is spoken.

#include <QFile>
#include <QSignalSpy>

#include "media/folder_sort_memory.h"
#include "model_test_support.h"
#include "platform/announcer.h"
#include "platform/defaults_store.h"
#include "platform/file_paths.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

class SortTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        sharedAnnouncer().setClock(clock);
        sharedAnnouncer().setSink(test::spokenSentences());
        test::spokenSentences().posted.clear();
        model = makeModel();
    }
    void TearDown() override {
        model.reset();
        sharedAnnouncer().setClock(systemClock());
        ModelTest::TearDown();
    }

    // A file of that many bytes.
    QString make(const QString& name, int bytes) { return dir.write(name, QByteArray(bytes, 'x')); }

    // Lists the files of the folder, name order, the given one current.
    void list(const QStringList& files, int index) {
        Access::setFolder(*model, dir.path());
        Access::setListQuietly(*model, files, index);
    }

    QStringList names() const {
        QStringList out;
        for (const QString& url : model->files()) out.append(fileNameOf(url));
        return out;
    }

    QStringList speech() {
        clock.advance(1);
        return test::spokenSentences().posted;
    }

    test::TempDir dir;
    std::unique_ptr<ViewerModel> model;
};

TEST_F(SortTest, ANewOrderResortsKeepsTheFileRemembersItAndSpeaksThePlace) {
    const QString a = make("a.jpg", 300), b = make("b.jpg", 100), c = make("c.jpg", 200);
    list({a, b, c}, 0);

    model->setSortOrder({SortKey::size, false});
    EXPECT_EQ(model->sortOrder(), (SortOrder{SortKey::size, false}));
    EXPECT_EQ(names(), (QStringList{"a.jpg", "c.jpg", "b.jpg"}));  // largest first
    EXPECT_EQ(model->currentURL(), a);

    model->setSortOrder({SortKey::size, true});
    EXPECT_EQ(names(), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));
    EXPECT_EQ(model->currentURL(), a);
    EXPECT_EQ(model->index(), 2);
    EXPECT_EQ(speech().last(), "a.jpg, 3 of 3");

    // Remembered for the folder, under the folder's own key.
    EXPECT_EQ(storedSortOrder(dir.path()), (SortOrder{SortKey::size, true}));
    EXPECT_EQ(sharedDefaults().stringValue(hashedFolderSortKey(standardizedPath(dir.path()), folderSortSalt())),
              "size:asc");
}

TEST_F(SortTest, TheOrderInEffectOrAnIncompleteListingChangesNothing) {
    const QString a = make("a.jpg", 1), b = make("b.jpg", 2);
    list({a, b}, 1);
    QSignalSpy writes(&sharedDefaults(), &DefaultsStore::valueChanged);
    QSignalSpy orders(model->fileList(), &FileList::sortOrderChanged);
    QSignalSpy lists(model->fileList(), &FileList::filesChanged);
    speech();
    test::spokenSentences().posted.clear();

    model->setSortOrder(model->sortOrder());
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(lists.count(), 0);
    EXPECT_TRUE(speech().isEmpty());

    Access::setListState(*model, ViewerModel::ListState::nameOrdered);
    EXPECT_FALSE(model->canSort());
    model->setSortOrder({SortKey::size, false});
    EXPECT_EQ(model->sortOrder(), SortOrder{});
    EXPECT_EQ(orders.count(), 0);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(storedSortOrder(dir.path()).has_value());

    Access::setListState(*model, ViewerModel::ListState::complete);
    EXPECT_TRUE(model->canSort());
    Access::setList(*model, {}, 0);
    EXPECT_FALSE(model->canSort());  // no current file
}

TEST_F(SortTest, EqualFilesStandInNameOrderInBothDirections) {
    const QString b = make("b.jpg", 50), a = make("a.jpg", 50), c = make("c.jpg", 10);
    list({a, b, c}, 0);
    model->setSortOrder({SortKey::size, false});
    EXPECT_EQ(names(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    model->setSortOrder({SortKey::size, true});
    EXPECT_EQ(names(), (QStringList{"c.jpg", "a.jpg", "b.jpg"}));
}

TEST_F(SortTest, PinnedCopiesStayBehindTheirOriginalWhileItIsListed) {
    const QString photo = make("m.jpg", 500);
    const QString copy = make("m - no EXIF.jpg", 10);
    const QString other = make("z.jpg", 100);
    list({photo, other}, 0);
    Access::insertCopyAfter(*model, copy, photo);

    for (const SortOrder order : {SortOrder{SortKey::size, true}, SortOrder{SortKey::size, false},
                                  SortOrder{SortKey::name, false}}) {
        model->setSortOrder(order);
        const qsizetype at = model->files().indexOf(photo);
        ASSERT_GE(at, 0);
        EXPECT_EQ(model->files().value(at + 1), copy) << sortKeyRawValue(order.key).toStdString() << order.ascending;
        EXPECT_EQ(model->currentURL(), photo);
    }

    // Without its original (moved to the Bin) the copy takes its own sorted place...
    Access::remove(*model, photo, other);
    EXPECT_EQ(names(), (QStringList{"z.jpg", "m - no EXIF.jpg"}));  // name, descending
    // ...and returns behind it when the original is back under its URL.
    Access::insert(*model, photo, photo);
    EXPECT_EQ(names(), (QStringList{"z.jpg", "m.jpg", "m - no EXIF.jpg"}));
    EXPECT_EQ(model->currentURL(), photo);
}

TEST_F(SortTest, InsertionsLandAtTheirSortedPlace) {
    const QString a = make("a.jpg", 1), c = make("c.jpg", 1);
    list({a, c}, 1);

    // A duplicate added without a URL to keep: the original stays current.
    const QString dup = make("b.jpg", 1);
    Access::insert(*model, dup);
    EXPECT_EQ(names(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(model->currentURL(), c);

    // A file back from the Bin, passed along: it becomes current.
    const QString restored = make("0.jpg", 1);
    Access::insert(*model, restored, restored);
    EXPECT_EQ(model->index(), 0);
    EXPECT_EQ(model->currentURL(), restored);

    // A file the search text hides does not become current; the first visible one does.
    model->setSearchText("c");
    const QString hidden = make("a2.jpg", 1);
    Access::insert(*model, hidden, hidden);
    EXPECT_EQ(model->files(), QStringList{c});
    EXPECT_EQ(model->currentURL(), c);
}

TEST_F(SortTest, WithoutAFolderTheListIsResortedAndNothingStored) {
    const QString a = make("a.jpg", 1), b = make("b.jpg", 9);
    Access::setListQuietly(*model, {a, b}, 0);
    QSignalSpy writes(&sharedDefaults(), &DefaultsStore::valueChanged);
    model->setSortOrder({SortKey::size, false});
    EXPECT_EQ(names(), (QStringList{"b.jpg", "a.jpg"}));
    EXPECT_EQ(writes.count(), 0);
}

TEST_F(SortTest, CommittingARenameBeforeAMove) {
    Access::setListQuietly(*model, {"/photos/a.jpg", "/photos/b.jpg"}, 0);
    EXPECT_TRUE(model->commitRename());  // none pending

    Access::startRename(*model, "/photos/a.jpg", "a.jpg");
    EXPECT_TRUE(model->commitRename());  // unchanged: ends it
    EXPECT_FALSE(model->renameDraft().has_value());

    // A typed name is submitted; one the model refuses keeps the field and the move waits.
    Access::startRename(*model, "/photos/a.jpg", "beach:1.jpg");
    EXPECT_FALSE(model->commitRename());
    EXPECT_EQ(model->renameDraft(), "beach:1.jpg");
}

}  // namespace
}  // namespace glimra
