// The file list on its own: positions, neighbours, the search filter, the
// re-sort with pinned copies, and the joins of a listing that arrives late.

#include "model/file_list.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace glimra {
namespace {

QStringList named(std::initializer_list<const char*> names) {
    QStringList urls;
    for (const char* name : names) urls.append(QStringLiteral("/photos/") + QString::fromUtf8(name));
    return urls;
}

TEST(FileList, NeighboursAreTheNextThenThePreviousAndStepsWrap) {
    const struct Case {
        QStringList files;
        int index;
        QStringList neighbours;
        int forward;
        int backward;
    } cases[] = {
        {{}, 0, {}, 0, 0},
        {named({"a.jpg"}), 0, {}, 0, 0},
        {named({"a.jpg", "b.jpg"}), 0, named({"b.jpg", "b.jpg"}), 1, 1},
        {named({"a.jpg", "b.jpg", "c.jpg"}), 0, named({"b.jpg", "c.jpg"}), 1, 2},
        {named({"a.jpg", "b.jpg", "c.jpg"}), 2, named({"a.jpg", "b.jpg"}), 0, 1},
        // A position outside the list has no current file and no neighbours.
        {named({"a.jpg", "b.jpg"}), 5, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(' ').toStdString() + " @" + std::to_string(c.index));
        FileList list;
        list.setFiles(c.files);
        list.setIndex(c.index);
        EXPECT_EQ(list.neighbourURLs(), c.neighbours);
        EXPECT_EQ(list.currentURL(), c.index < c.files.size() ? std::optional(c.files.at(c.index)) : std::nullopt);
        if (c.index < c.files.size()) {
            EXPECT_EQ(list.wrappedIndex(+1), c.forward);
            EXPECT_EQ(list.wrappedIndex(-1), c.backward);
        }
    }
}

TEST(FileList, TheFilterMatchesComposedNamesWhateverTheCase) {
    const QString decomposed = QStringLiteral("/photos/Cafe\u0301.jpg");
    const QStringList all{decomposed, "/photos/cafe.jpg", "/photos/IMG_1.JPG"};
    EXPECT_EQ(FileList::filtered(all, QStringLiteral("CAF\u00C9")), QStringList{decomposed});
    EXPECT_EQ(FileList::filtered(all, QStringLiteral("img")), QStringList{"/photos/IMG_1.JPG"});
    EXPECT_EQ(FileList::filtered(all, QString()), all);
    // Only the name counts, not the folder.
    EXPECT_TRUE(FileList::filtered(all, QStringLiteral("photos")).isEmpty());

    FileList list;
    list.setAllFiles(all);
    list.setSearchText(QStringLiteral("  img \n"));
    EXPECT_EQ(list.filteredFiles(), QStringList{"/photos/IMG_1.JPG"});
}

TEST(FileList, ChangesArePublishedOnlyWhenTheyChangeSomething) {
    FileList list;
    QSignalSpy files(&list, &FileList::filesChanged);
    QSignalSpy index(&list, &FileList::indexChanged);
    QSignalSpy search(&list, &FileList::searchTextChanged);
    EXPECT_TRUE(list.setFiles(named({"a.jpg"})));
    EXPECT_FALSE(list.setFiles(named({"a.jpg"})));
    EXPECT_FALSE(list.setIndex(0));
    EXPECT_TRUE(list.setIndex(1));
    EXPECT_TRUE(list.setSearchText("a"));
    EXPECT_FALSE(list.setSearchText("a"));
    EXPECT_EQ(files.size(), 1);
    EXPECT_EQ(index.size(), 1);
    EXPECT_EQ(search.size(), 1);
}

TEST(FileList, PinnedCopiesFollowTheirOriginalInEitherDirection) {
    FileList list;
    list.setAllFiles(named({"c.jpg", "a copy.jpg", "a.jpg", "b.jpg"}));
    list.pinCopy({QStringLiteral("/photos/a copy.jpg"), QStringLiteral("/photos/a.jpg")});
    EXPECT_EQ(list.sortedAllFiles(), named({"a.jpg", "a copy.jpg", "b.jpg", "c.jpg"}));
    SortOrder descending = list.sortOrder();
    descending.ascending = false;
    list.setSortOrder(descending);
    EXPECT_EQ(list.sortedAllFiles(), named({"c.jpg", "b.jpg", "a.jpg", "a copy.jpg"}));
}

TEST(FileList, ALateListingKeepsTheCurrentFileAndWhatWasAddedMeanwhile) {
    FileList list;
    list.setAllFiles({"/photos/a.jpg", "/photos/new.jpg"});
    // The listing spells a folder differently and lacks the new file.
    QStringList listed{"/photos/./a.jpg", "/photos/b.jpg"};
    QStringList merged = list.mergedWithListed(listed);
    EXPECT_EQ(merged, (QStringList{"/photos/./a.jpg", "/photos/b.jpg", "/photos/new.jpg"}));

    // The kept file keeps the spelling the window knows it by.
    EXPECT_EQ(FileList::positionKeeping(merged, QStringLiteral("/photos/a.jpg")), 0);
    EXPECT_EQ(merged.first(), "/photos/a.jpg");
    EXPECT_EQ(FileList::positionKeeping(merged, QStringLiteral("/photos/new.jpg")), 2);
    EXPECT_EQ(FileList::positionKeeping(merged, QStringLiteral("/photos/gone.jpg")), 0);
    EXPECT_EQ(FileList::positionKeeping(merged, std::nullopt), 0);
}

TEST(FileList, ARenamedEntryIsListedOnce) {
    const struct Case {
        const char* label;
        QStringList all;
        const char* from;
        const char* to;
        QStringList after;
    } cases[] = {
        {"free name", named({"a.jpg", "c.jpg"}), "a.jpg", "b.jpg", named({"b.jpg", "c.jpg"})},
        {"name listed already", named({"a.jpg", "b.jpg", "c.jpg"}), "a.jpg", "b.jpg", named({"b.jpg", "c.jpg"})},
        {"not listed", named({"c.jpg"}), "a.jpg", "b.jpg", named({"c.jpg"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FileList list;
        list.setAllFiles(c.all);
        list.renameInAll(QStringLiteral("/photos/") + QString::fromUtf8(c.from),
                         QStringLiteral("/photos/") + QString::fromUtf8(c.to));
        EXPECT_EQ(list.allFiles(), c.after);
    }
}

}  // namespace
}  // namespace glimra
