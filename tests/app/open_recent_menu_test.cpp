// The Open Recent submenu: the titles of the folders, which of them can be
// chosen, Clear Menu, and choosing a folder that went away since the last look.

#include "app/open_recent_menu.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// Covers the submenu in two layers: recentMenuTitles on plain lists of paths, then an
// OpenRecentMenu over a real RecentFolders whose questions about the disk are answered by two sets
// in the fixture. Tests add folders with remember, change their state with applyAnswers or by
// putting a path in gone, and let the event loop turn before they look at the actions again.
// Triggering a folder's action starts a check of that folder, and one that passes ends up in
// opened.
QList<RecentFolder> entriesOf(const QStringList& paths) {
    QList<RecentFolder> entries;
    for (const QString& path : paths) entries.append(RecentFolder{path, std::nullopt});
    return entries;
}

TEST(OpenRecentMenuTest, TitlesNameTheParentOnlyWhenNamesRepeat) {
    // Each titles[i] belongs to paths[i]. The parent is added only when the last part of the path
    // occurs twice: /a/Trips/Photos is "Photos" alone, but "Photos — Trips" next to
    // /b/Family/Photos. /Photos has no named parent, so it stays plain even when repeated.
    const struct {
        const char* name;
        QStringList paths;
        QStringList titles;
    } cases[] = {
        {"two folders called Photos", {"/a/Trips/Photos", "/b/Family/Photos"},
         {"Photos \u2014 Trips", "Photos \u2014 Family"}},
        {"a lone Photos", {"/a/Trips/Photos", "/a/Pictures"}, {"Photos", "Pictures"}},
        {"the root folder", {"/"}, {"/"}},
        {"a trailing slash", {"/a/Trips/"}, {"Trips"}},
        {"a repeated name under the root", {"/Photos", "/b/Photos"}, {"Photos", "Photos \u2014 b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The hash is keyed by the path as it was given, so "/a/Trips/" is looked up with its
        // slash. A missing key gives an empty string, which fails the comparison.
        const QHash<QString, QString> titles = recentMenuTitles(entriesOf(c.paths));
        for (int i = 0; i < c.paths.size(); ++i) EXPECT_EQ(titles.value(c.paths[i]), c.titles[i]) << i;
    }
}

class OpenRecentMenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RecentFolders::Services services;
        services.preferences = &preferences;
        services.clock = &clock;
        // Both answers read the sets at the time of the call, so a test can make a folder vanish
        // after the menu was built.
        services.exists = [this](const QString& path) { return !gone.contains(path); };
        services.hasPhotos = [this](const QString& path) { return !empty.contains(path); };
        // The menu works on *recents, so the list must exist first. The members are declared in
        // the same order, which destroys the menu before the list.
        recents = std::make_unique<RecentFolders>(services);
        menu = std::make_unique<OpenRecentMenu>(*recents, [this](const QString& path) { opened.append(path); });
    }
    // The menu is rebuilt on the next turn after a change.
    void settle() { QTest::qWait(0); }
    QStringList titles() const {
        QStringList texts;
        for (QAction* action : menu->actions()) texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // Null when no action has that title. Look an item up again after a change, since a rebuild
    // may replace the actions.
    QAction* item(const QString& title) const {
        for (QAction* action : menu->actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    test::TempDir dir;
    DefaultsStore store{dir.file(QStringLiteral("defaults.json"))};
    Preferences preferences{store};
    test::ManualClock clock;
    QSet<QString> gone;
    QSet<QString> empty;
    QStringList opened;
    std::unique_ptr<RecentFolders> recents;
    std::unique_ptr<OpenRecentMenu> menu;
};

TEST_F(OpenRecentMenuFixture, AnEmptyListDisablesTheSubmenuAndClearMenu) {
    EXPECT_EQ(menu->title(), QStringLiteral("Open Recent"));
    EXPECT_EQ(titles(), QStringList({"-", "Clear Menu"}));
    EXPECT_FALSE(menu->menuAction()->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("Clear Menu"))->isEnabled());
}

TEST_F(OpenRecentMenuFixture, FoldersThatCannotOpenAreListedButDisabled) {
    const QString missing = dir.mkdir(QStringLiteral("Missing"));
    const QString bare = dir.mkdir(QStringLiteral("Bare"));
    const QString slow = dir.mkdir(QStringLiteral("Slow"));
    const QString fine = dir.mkdir(QStringLiteral("Fine"));
    // The newest folder is listed first, so remembering them in reverse gives Missing, Bare, Slow,
    // Fine.
    for (const QString& path : {fine, slow, bare, missing}) recents->remember(path, true);
    recents->applyAnswers({{missing, FolderAnswer::missing},
                           {bare, FolderAnswer::noPhotos},
                           {slow, FolderAnswer::unanswered},
                           {fine, FolderAnswer::ready}});
    settle();
    EXPECT_EQ(titles(), QStringList({"Missing", "Bare", "Slow", "Fine", "-", "Clear Menu"}));
    EXPECT_TRUE(menu->menuAction()->isEnabled());
    for (const char* title : {"Missing", "Bare", "Slow"}) EXPECT_FALSE(item(QString::fromUtf8(title))->isEnabled()) << title;
    EXPECT_TRUE(item(QStringLiteral("Fine"))->isEnabled());
    EXPECT_EQ(item(QStringLiteral("Missing"))->toolTip(), missing);

    item(QStringLiteral("Clear Menu"))->trigger();
    settle();
    EXPECT_TRUE(recents->entries().isEmpty());
    EXPECT_FALSE(menu->menuAction()->isEnabled());
}

TEST_F(OpenRecentMenuFixture, ChoosingAFolderProbesItFirst) {
    const QString trips = dir.mkdir(QStringLiteral("Trips"));
    const QString lost = dir.mkdir(QStringLiteral("Lost"));
    recents->remember(trips, true);
    recents->remember(lost, true);
    settle();
    gone.insert(lost);  // deleted since the last look
    item(QStringLiteral("Lost"))->trigger();
    // The answer arrives later, so this polls, and the null check covers a moment without the
    // item.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return item(QStringLiteral("Lost")) && !item(QStringLiteral("Lost"))->isEnabled(); }, 5000));
    EXPECT_TRUE(opened.isEmpty());
    // Lost was remembered last, so it is the first entry.
    EXPECT_TRUE(recents->entries().first().missingSince.has_value());

    item(QStringLiteral("Trips"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (opened) == (QStringList({trips})); }, 5000));
}

}  // namespace
}  // namespace glimra
