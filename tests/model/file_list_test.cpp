// The file list on its own: positions, neighbours, the search filter, its
// operations with their invariants and signals, the re-sort with pinned copies,
// and the joins of a listing that arrives late.

#include "model/file_list.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace glimra {
namespace {

// Builds the paths as text and keeps the order given. Nothing here creates files, so the
// expectations below rest on the strings alone.
QStringList named(std::initializer_list<const char*> names) {
    QStringList urls;
    for (const char* name : names) urls.append(QStringLiteral("/photos/") + QString::fromUtf8(name));
    return urls;
}

// Must join the folder and the name just as named() does, because its result is compared with
// entries of lists that named() built.
QString photo(const char* name) { return QStringLiteral("/photos/") + QString::fromUtf8(name); }

// Stepping is circular: from index 2 of three files, forward gives 0 and backward gives 1. With
// two files both directions reach the same file, so it is listed twice as a neighbour; a single
// file has no neighbours and steps onto itself.
TEST(FileList, NeighboursAreTheNextThenThePreviousAndStepsWrap) {
    const struct Case {
        QStringList files;
        int index;
        QStringList neighbours;
        int forward;
        int backward;
        // Expected position of the current file after any clamping, or -1 for no current file. It
        // is needed beside the steps because an empty list and a list of one both give 0 for
        // those.
        int current;
    } cases[] = {
        {{}, 0, {}, 0, 0, -1},
        {named({"a.jpg"}), 0, {}, 0, 0, 0},
        {named({"a.jpg", "b.jpg"}), 0, named({"b.jpg", "b.jpg"}), 1, 1, 0},
        {named({"a.jpg", "b.jpg", "c.jpg"}), 0, named({"b.jpg", "c.jpg"}), 1, 2, 0},
        {named({"a.jpg", "b.jpg", "c.jpg"}), 2, named({"a.jpg", "b.jpg"}), 0, 1, 2},
        // A position past the end lands on the last file.
        {named({"a.jpg", "b.jpg"}), 5, named({"a.jpg", "a.jpg"}), 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(' ').toStdString() + " @" + std::to_string(c.index));
        FileList list;
        // The index goes in unchecked: 5 with two files has to end as 1, from where both steps
        // lead to 0.
        list.reset(std::nullopt, c.files, c.index, {});
        EXPECT_EQ(list.neighbourURLs(), c.neighbours);
        // The test for -1 comes first because at() must not be called with a negative position.
        EXPECT_EQ(list.currentURL(), c.current >= 0 ? std::optional(c.files.at(c.current)) : std::nullopt);
        EXPECT_EQ(list.wrappedIndex(+1), c.forward);
        EXPECT_EQ(list.wrappedIndex(-1), c.backward);
    }
}

// The file name spells its last letter as "e" plus a combining accent, while the query uses the
// single composed capital. A match therefore needs both normalising and case folding, yet the
// accent still counts: the plain "cafe.jpg" must stay out.
TEST(FileList, TheFilterMatchesComposedNamesWhateverTheCase) {
    const QString decomposed = QStringLiteral("/photos/Cafe\u0301.jpg");
    const QStringList all{decomposed, "/photos/cafe.jpg", "/photos/IMG_1.JPG"};
    EXPECT_EQ(FileList::filtered(all, QStringLiteral("CAF\u00C9")), QStringList{decomposed});
    EXPECT_EQ(FileList::filtered(all, QStringLiteral("img")), QStringList{"/photos/IMG_1.JPG"});
    EXPECT_EQ(FileList::filtered(all, QString()), all);
    // Only the name counts, not the folder.
    EXPECT_TRUE(FileList::filtered(all, QStringLiteral("photos")).isEmpty());

    FileList list;
    list.reset(QStringLiteral("/photos"), all, 0, {});
    // Blanks and the line break round the text are ignored when matching. The search narrows
    // files() only; allFiles() still holds all three paths.
    list.setSearchText(QStringLiteral("  img \n"));
    EXPECT_EQ(list.files(), QStringList{"/photos/IMG_1.JPG"});
    EXPECT_EQ(list.allFiles(), all);
}

// Each operation keeps files the filter of allFiles with the index inside it,
// and says once that the current file moved, or not at all when it did not.
TEST(FileList, OperationsKeepTheInvariantsAndPublishOnce) {
    struct Case {
        const char* name;
        QStringList all;
        int index;
        QString search;
        // Runs on a list that is already set up. Some operations also check their own return value
        // inside the lambda.
        std::function<void(FileList&)> operation;
        QStringList files;
        // Name of the file expected to be current afterwards; an empty string means there is none.
        const char* current;
        // Expected number of currentChanged signals. A shifted index counts even when the file
        // stays the same: removing a.jpg while c.jpg is current moves it from 2 to 1 and signals
        // once, whereas removing c.jpg while a.jpg is current signals nothing.
        int currentChanges;
    };
    const QStringList abc = named({"a.jpg", "b.jpg", "c.jpg"});
    // When the current file disappears, the file that takes over its index becomes current, or the
    // last one if the index is now past the end. Removing a.jpg at 0 gives b.jpg; removing c.jpg
    // at 2 gives b.jpg as well. An explicitly given next file overrides this. Making a file
    // current has no effect while the search hides it, unless the insert is told to reveal it,
    // which brings back the whole list.
    const Case cases[] = {
        {"a position", abc, 0, {}, [](FileList& l) { l.setCurrentIndex(2); }, abc, "c.jpg", 1},
        {"the same position", abc, 1, {}, [](FileList& l) { l.setCurrentIndex(1); }, abc, "b.jpg", 0},
        {"a position outside", abc, 1, {}, [](FileList& l) { EXPECT_FALSE(l.setCurrentIndex(3)); }, abc, "b.jpg", 0},
        {"remove the current first", abc, 0, {}, [](FileList& l) { l.remove({photo("a.jpg")}); },
         named({"b.jpg", "c.jpg"}), "b.jpg", 1},
        {"remove the current last", abc, 2, {}, [](FileList& l) { l.remove({photo("c.jpg")}); },
         named({"a.jpg", "b.jpg"}), "b.jpg", 1},
        {"remove the only one", named({"a.jpg"}), 0, {}, [](FileList& l) { l.remove({photo("a.jpg")}); }, {}, "", 1},
        {"remove one before it", abc, 2, {}, [](FileList& l) { l.remove({photo("a.jpg")}); },
         named({"b.jpg", "c.jpg"}), "c.jpg", 1},
        {"remove one after it", abc, 0, {}, [](FileList& l) { l.remove({photo("c.jpg")}); },
         named({"a.jpg", "b.jpg"}), "a.jpg", 0},
        {"remove the current, the next given", abc, 0, {},
         [](FileList& l) { l.remove({photo("a.jpg")}, photo("c.jpg")); }, named({"b.jpg", "c.jpg"}), "c.jpg", 1},
        {"remove one not listed", abc, 0, {}, [](FileList& l) { l.remove({photo("z.jpg")}); }, abc, "a.jpg", 0},
        {"insert after it", named({"a.jpg", "c.jpg"}), 0, {}, [](FileList& l) { l.insert({photo("b.jpg")}); }, abc,
         "a.jpg", 0},
        {"insert before it", named({"b.jpg", "c.jpg"}), 0, {}, [](FileList& l) { l.insert({photo("a.jpg")}); }, abc,
         "b.jpg", 1},
        {"insert and make current", named({"a.jpg", "c.jpg"}), 0, {},
         [](FileList& l) { l.insert({photo("b.jpg")}, photo("b.jpg")); }, abc, "b.jpg", 1},
        {"insert what is listed", abc, 0, {}, [](FileList& l) { l.insert({photo("b.jpg")}); }, abc, "a.jpg", 0},
        {"insert a file the search hides", named({"a.jpg", "ca.jpg"}), 0, "a",
         [](FileList& l) { l.insert({photo("b.jpg")}, photo("b.jpg")); }, named({"a.jpg", "ca.jpg"}), "a.jpg", 0},
        {"insert revealing it", named({"a.jpg", "ca.jpg"}), 1, "c",
         [](FileList& l) { l.insert({photo("b.jpg")}, photo("b.jpg"), true); }, named({"a.jpg", "b.jpg", "ca.jpg"}),
         "b.jpg", 1},
        {"rename the current", abc, 0, {}, [](FileList& l) { EXPECT_TRUE(l.rename(photo("a.jpg"), photo("z.jpg"))); },
         named({"b.jpg", "c.jpg", "z.jpg"}), "z.jpg", 1},
        {"rename another one past it", abc, 1, {},
         [](FileList& l) { EXPECT_TRUE(l.rename(photo("a.jpg"), photo("z.jpg"))); }, named({"b.jpg", "c.jpg", "z.jpg"}),
         "b.jpg", 1},
        {"rename one not listed", abc, 1, {},
         [](FileList& l) { EXPECT_FALSE(l.rename(photo("x.jpg"), photo("y.jpg"))); }, abc, "b.jpg", 0},
        {"filter hiding it", abc, 0, {}, [](FileList& l) { l.setSearchText(QStringLiteral("c")); }, named({"c.jpg"}),
         "c.jpg", 1},
        {"filter keeping it", abc, 2, {}, [](FileList& l) { l.setSearchText(QStringLiteral("c")); }, named({"c.jpg"}),
         "c.jpg", 1},
        {"filter matching nothing", abc, 1, {}, [](FileList& l) { l.setSearchText(QStringLiteral("q")); }, {}, "", 1},
        {"a new order", abc, 0, {}, [](FileList& l) { l.setSortOrder({SortKey::name, false}); },
         named({"c.jpg", "b.jpg", "a.jpg"}), "a.jpg", 1},
        {"a listing again", abc, 1, {},
         [](FileList& l) { l.replaceAll(named({"a.jpg", "c.jpg"}), std::nullopt); }, named({"a.jpg", "c.jpg"}),
         "c.jpg", 1},
        {"a listing again keeping it", abc, 1, {},
         [](FileList& l) { l.replaceAll(named({"0.jpg", "a.jpg", "b.jpg", "c.jpg"}), photo("b.jpg")); },
         named({"0.jpg", "a.jpg", "b.jpg", "c.jpg"}), "b.jpg", 1},
        {"the folder went", abc, 1, {}, [](FileList& l) { l.clear(); }, {}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileList list;
        // The index counts in the unfiltered list. For the revealing case, index 1 is ca.jpg,
        // which moves to 0 once the search "c" is applied.
        list.reset(QStringLiteral("/photos"), c.all, c.index, {});
        // The search has to follow reset(), which clears the search text.
        if (!c.search.isEmpty()) list.setSearchText(c.search);
        // Attached after the setup so that only signals from the operation itself are counted.
        QSignalSpy changes(&list, &FileList::currentChanged);
        c.operation(list);
        EXPECT_EQ(list.files(), c.files);
        // Recomputes the filter from scratch, so an operation that updates one list and forgets
        // the other is caught. The text is trimmed here because the static filter is given the
        // text to match directly.
        EXPECT_EQ(list.files(), FileList::filtered(list.allFiles(), list.searchText().trimmed()));
        // An empty list keeps index 0, not -1, so the index alone does not tell whether there is a
        // current file.
        EXPECT_TRUE(list.files().isEmpty() ? list.index() == 0 : list.index() >= 0 && list.index() < list.files().size());
        EXPECT_EQ(list.currentURL().value_or(QString()),
                  *c.current ? photo(c.current) : QString());
        EXPECT_EQ(changes.size(), c.currentChanges);
    }
}

TEST(FileList, ANewListingCountsAGenerationAndDropsTheSearchAndThePins) {
    FileList list;
    list.reset(QStringLiteral("/photos"), named({"a.jpg", "b.jpg"}), 0, {});
    list.setSearchText(QStringLiteral("b"));
    // Taken just before the second reset. The check below asks only for a larger number, not for a
    // step of exactly one.
    const int generation = list.generation();
    // Created after the search was set, so the one signal expected is the clearing done by
    // reset().
    QSignalSpy search(&list, &FileList::searchTextChanged);
    QSignalSpy empty(&list, &FileList::emptyFolderNameChanged);
    list.reset(QStringLiteral("/empty"), {}, 0, {});
    EXPECT_GT(list.generation(), generation);
    EXPECT_TRUE(list.searchText().isEmpty());
    EXPECT_EQ(search.size(), 1);
    EXPECT_EQ(list.emptyFolderName(), QStringLiteral("empty"));
    EXPECT_EQ(empty.size(), 1);
}

TEST(FileList, PinnedCopiesFollowTheirOriginalInEitherDirectionAndComeBackWithIt) {
    FileList list;
    list.reset(QStringLiteral("/photos"), named({"a.jpg", "b.jpg", "c.jpg"}), 0, {});
    // By name "z copy.jpg" would sort last, so its place right after a.jpg shows that the pin
    // decides and not the sort. The second call returns false because the copy is already listed.
    EXPECT_TRUE(list.insertCopyAfter(photo("z copy.jpg"), photo("a.jpg")));
    EXPECT_FALSE(list.insertCopyAfter(photo("z copy.jpg"), photo("a.jpg")));
    EXPECT_EQ(list.files(), named({"a.jpg", "z copy.jpg", "b.jpg", "c.jpg"}));
    list.setSortOrder({SortKey::name, false});
    // Reversing the order does not put the copy in front: originals are sorted first and each copy
    // is placed behind its own.
    EXPECT_EQ(list.files(), named({"c.jpg", "b.jpg", "a.jpg", "z copy.jpg"}));
    // A renamed original keeps its copy behind it.
    list.rename(photo("a.jpg"), photo("d.jpg"));
    EXPECT_EQ(list.files(), named({"d.jpg", "z copy.jpg", "c.jpg", "b.jpg"}));
    // Without its original the copy takes its own sorted place, in a new
    // listing too; once the original is back the copy follows it again.
    list.remove({photo("d.jpg")});
    // In descending order "z copy.jpg" sorts first by its own name, which is how the lost original
    // shows.
    EXPECT_EQ(list.files(), named({"z copy.jpg", "c.jpg", "b.jpg"}));
    list.replaceAll(named({"b.jpg", "c.jpg", "z copy.jpg"}), std::nullopt);
    // The listing was handed over in ascending order, so this applies the descending order set
    // earlier. The pin has to outlive both calls, or the insert of d.jpg below would leave the
    // copy first.
    list.resort();
    EXPECT_EQ(list.files(), named({"z copy.jpg", "c.jpg", "b.jpg"}));
    list.insert({photo("d.jpg")});
    EXPECT_EQ(list.files(), named({"d.jpg", "z copy.jpg", "c.jpg", "b.jpg"}));
    // The copy gone and back: behind its original again.
    list.remove({photo("z copy.jpg")});
    list.insert({photo("z copy.jpg")});
    EXPECT_EQ(list.files(), named({"d.jpg", "z copy.jpg", "c.jpg", "b.jpg"}));
}

TEST(FileList, ALateListingKeepsTheCurrentFileAndWhatWasAddedMeanwhile) {
    FileList list;
    list.reset(QStringLiteral("/photos"), {"/photos/a.jpg", "/photos/new.jpg"}, 0, {});
    // The listing spells a folder differently and lacks the new file.
    QStringList listed{"/photos/./a.jpg", "/photos/b.jpg"};
    // Entries are compared by the place they name, not by spelling: "/photos/./a.jpg" counts as
    // the a.jpg already held and is not added twice. Files the listing lacks are appended after
    // it.
    QStringList merged = list.mergedWithListed(listed);
    EXPECT_EQ(merged, (QStringList{"/photos/./a.jpg", "/photos/b.jpg", "/photos/new.jpg"}));

    // The kept file keeps the spelling the window knows it by.
    QStringList spelled = merged;
    // The list is passed to be changed: the entry found at 0 is rewritten with the spelling asked
    // for. That is why a copy is used, leaving merged with the listing's spelling.
    EXPECT_EQ(FileList::positionKeeping(spelled, QStringLiteral("/photos/a.jpg")), 0);
    EXPECT_EQ(spelled.first(), "/photos/a.jpg");
    EXPECT_EQ(FileList::positionKeeping(spelled, QStringLiteral("/photos/new.jpg")), 2);
    EXPECT_EQ(FileList::positionKeeping(spelled, QStringLiteral("/photos/gone.jpg")), std::nullopt);
    EXPECT_EQ(FileList::positionKeeping(spelled, std::nullopt), std::nullopt);

    // Since merged still says "/photos/./a.jpg", this checks that replaceAll() restores the known
    // spelling by itself.
    list.replaceAll(merged, QStringLiteral("/photos/a.jpg"));
    EXPECT_EQ(list.files(), (QStringList{"/photos/a.jpg", "/photos/b.jpg", "/photos/new.jpg"}));
    EXPECT_EQ(list.currentURL(), QStringLiteral("/photos/a.jpg"));
}

// Renaming onto a name that is already listed folds the two entries into one, so three files
// become two. Renaming a file that is not listed adds nothing, not even the new name.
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
        list.reset(QStringLiteral("/photos"), c.all, 0, {});
        list.rename(photo(c.from), photo(c.to));
        // Compares the unfiltered list, where a duplicate entry would appear whatever the search.
        EXPECT_EQ(list.allFiles(), c.after);
    }
}

}  // namespace
}  // namespace glimra
