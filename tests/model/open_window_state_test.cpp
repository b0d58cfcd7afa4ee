/*
 * Checks which window id is picked for a list of URLs: the window showing their folder, else the
 * first one showing no folder, else none.
 */
#include "model/open_window_state.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace glimra {
namespace {

TEST(WindowShowingFolder, FolderThenEmptyThenNone) {
    test::TempDir dir;
    const QString a = dir.mkdir(QStringLiteral("A")), b = dir.mkdir(QStringLiteral("B"));
    // The one photo on disk; gone.jpg and folder C are not created, so their cases rest on the
    // path alone.
    const QString photoInA = dir.write(QStringLiteral("A/p.jpg"));
    // Window 2 is empty and comes before 3, so an answer of 3 shows that a folder match beats an
    // earlier empty window. The trailing slash must not prevent the match.
    const std::vector<OpenWindowState> states{{1, b}, {2, std::nullopt}, {3, a + QStringLiteral("/")}, {4, std::nullopt}};
    const struct Case {
        const char* name;
        QStringList urls;
        std::vector<OpenWindowState> states;
        std::optional<quintptr> expected;
    } cases[] = {
        {"photo in a shown folder", {photoInA}, states, 3},
        {"the folder itself, given unstandardized", {dir.path() + QStringLiteral("/B/../A")}, states, 3},
        {"a missing photo names its parent", {a + QStringLiteral("/gone.jpg")}, states, 3},
        {"other folder takes the first empty window", {dir.file(QStringLiteral("C/x.jpg"))}, states, 2},
        {"every window busy", {dir.file(QStringLiteral("C/x.jpg"))}, {{1, b}, {3, a}}, std::nullopt},
        {"no URLs", {}, states, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(windowShowingFolder(c.urls, c.states), c.expected);
    }
}

}  // namespace
}  // namespace glimra
