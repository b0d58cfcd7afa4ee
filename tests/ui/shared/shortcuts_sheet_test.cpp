// The Keyboard Shortcuts sheet: its rows by group in two columns, its size
// limits and Done.

#include "ui/shared/shortcuts_sheet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "model/shortcut.h"

namespace glimra {
namespace {

// The texts of a column's labels in the order they stand, top to bottom and
// each row's description before its keys.
QStringList labelsOf(const QWidget* column) {
    const QList<QLabel*> labels = column->findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* label : labels) texts.append(label->text());
    return texts;
}

TEST(ShortcutsSheetTest, TheColumnsListTheGroupsWithEachRowsKeys) {
    ShortcutsSheet sheet(700, [] {});
    sheet.show();
    QWidget* columns = sheet.body()->widget();
    QList<QWidget*> both = columns->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(both.size(), 2);
    std::sort(both.begin(), both.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });

    const auto expected = [](std::initializer_list<ShortcutGroup> groups) {
        QStringList texts;
        for (const ShortcutGroup group : groups) {
            texts.append(rawValue(group));
            for (const Shortcut row : shortcutsOf(group)) {
                texts.append(shortcutSpec(row).title);
                texts.append(shortcutSpec(row).symbol);
            }
        }
        return texts;
    };
    EXPECT_EQ(labelsOf(both[0]), expected({ShortcutGroup::browse, ShortcutGroup::view, ShortcutGroup::slideshow}));
    EXPECT_EQ(labelsOf(both[1]), expected({ShortcutGroup::edit, ShortcutGroup::file}));
    EXPECT_EQ(both[0]->width(), ShortcutsSheet::kColumnWidth);
    EXPECT_EQ(sheet.width(), ShortcutsSheet::kWidth);
    // Mute stands last under Browse, Rename shows both of its ways.
    const QStringList left = labelsOf(both[0]);
    EXPECT_EQ(left.indexOf(QStringLiteral("Mute or unmute the video")) + 2, left.indexOf(QStringLiteral("View")));
    EXPECT_TRUE(labelsOf(both[1]).contains(QStringLiteral("Return or Ctrl+Shift+R")));
    EXPECT_FALSE(labelsOf(both[1]).contains(QStringLiteral("Rename in place")));
}

TEST(ShortcutsSheetTest, TheHeightStopsAtTheLimitButNeverBelow240AndTheRowsScroll) {
    const struct {
        const char* name;
        double maxHeight;
        int cap;
    } cases[] = {
        {"a small window", 120, 240},
        {"a window 700 tall", 660, 660},
        {"no window", 560, 560},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShortcutsSheet sheet(c.maxHeight, [] {});
        EXPECT_EQ(sheet.heightCap(), c.cap);
        EXPECT_LE(sheet.height(), c.cap);
    }
    ShortcutsSheet small(120, [] {});
    small.show();
    EXPECT_EQ(small.height(), 240);
    EXPECT_GT(small.body()->verticalScrollBar()->maximum(), 0);
    // Under a generous limit the sheet takes its rows' own height.
    ShortcutsSheet roomy(5000, [] {});
    EXPECT_LT(roomy.height(), 5000);
}

TEST(ShortcutsSheetTest, DoneClosesAndIsNoDefaultButton) {
    int closed = 0;
    ShortcutsSheet sheet(600, [&] { ++closed; });
    EXPECT_EQ(sheet.doneButton()->text(), QStringLiteral("Done"));
    EXPECT_FALSE(sheet.doneButton()->isDefault());
    EXPECT_FALSE(sheet.doneButton()->autoDefault());
    QTest::mouseClick(sheet.doneButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace glimra
