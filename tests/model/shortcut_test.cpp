// The one shortcut table: every row's group, description, key and key text,
// the lists the sheet and the menus take from it, and the help texts.

#include "model/shortcut.h"

#include <gtest/gtest.h>

#include <QSet>

namespace glimra {
namespace {

using enum Shortcut;
using G = ShortcutGroup;

// What one shortcut must look like, written out by hand rather than taken from the table under
// test. title and symbol are UTF-8, because the arrow texts lie outside ASCII.
struct Row {
    Shortcut shortcut;
    ShortcutGroup group;
    const char* title;
    QKeySequence keys;
    const char* symbol;
};

// The order counts: row i is compared with allShortcuts().at(i), so a new shortcut needs its row
// at the same position here. Rows need not stand beside their group: toggleMute and
// toggleFullScreen come last, and so end the Browse and View lists further down.
const Row kTable[] = {
    {previousPhoto, G::browse, "Previous photo", QKeySequence(Qt::Key_Left), "\u2190"},
    {nextPhoto, G::browse, "Next photo", QKeySequence(Qt::Key_Right), "\u2192"},
    {firstPhoto, G::browse, "First photo", QKeySequence(Qt::Key_Home), "Home"},
    {lastPhoto, G::browse, "Last photo", QKeySequence(Qt::Key_End), "End"},
    {playPause, G::browse, "Pause or play", QKeySequence(Qt::Key_Space), "Space"},
    {zoomIn, G::view, "Zoom in", QKeySequence(Qt::CTRL | Qt::Key_Equal), "Ctrl+="},
    {zoomOut, G::view, "Zoom out", QKeySequence(Qt::CTRL | Qt::Key_Minus), "Ctrl+-"},
    {fitToWindow, G::view, "Fit to window", QKeySequence(Qt::CTRL | Qt::Key_0), "Ctrl+0"},
    {actualSize, G::view, "Actual size", QKeySequence(Qt::CTRL | Qt::Key_1), "Ctrl+1"},
    {transparentBackground, G::view, "Toggle transparent background", QKeySequence(Qt::Key_B), "B"},
    {keyboardShortcuts, G::view, "Keyboard shortcuts", QKeySequence(Qt::CTRL | Qt::Key_Slash), "Ctrl+/"},
    {showInfo, G::view, "Show or hide the EXIF", QKeySequence(Qt::CTRL | Qt::Key_I), "Ctrl+I"},
    {copyPhoto, G::edit, "Copy photo", QKeySequence(Qt::CTRL | Qt::Key_C), "Ctrl+C"},
    {copyPath, G::edit, "Copy file path", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), "Ctrl+Alt+C"},
    {renameInPlace, G::edit, "Rename in place", QKeySequence(Qt::Key_Return), "Return"},
    {rename, G::edit, "Rename", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), "Return or Ctrl+Shift+R"},
    {rotateLeft, G::edit, "Rotate left", QKeySequence(Qt::CTRL | Qt::Key_L), "Ctrl+L"},
    {rotateRight, G::edit, "Rotate right", QKeySequence(Qt::CTRL | Qt::Key_R), "Ctrl+R"},
    {flip, G::edit, "Flip", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), "Ctrl+Shift+F"},
    {crop, G::edit, "Crop", QKeySequence(Qt::CTRL | Qt::Key_K), "Ctrl+K"},
    {markup, G::edit, "Markup", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), "Ctrl+Alt+M"},
    {undo, G::edit, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), "Ctrl+Z"},
    {redo, G::edit, "Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "Ctrl+Shift+Z"},
    {open, G::file, "Open", QKeySequence(Qt::CTRL | Qt::Key_O), "Ctrl+O"},
    {find, G::file, "Find", QKeySequence(Qt::CTRL | Qt::Key_F), "Ctrl+F"},
    {duplicate, G::file, "Duplicate", QKeySequence(Qt::CTRL | Qt::Key_D), "Ctrl+D"},
    {showInFinder, G::file, "Show in Folder", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), "Ctrl+Alt+R"},
    {share, G::file, "Share", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), "Ctrl+Shift+E"},
    {moveToBin, G::file, "Move to Bin", QKeySequence(Qt::Key_Delete), "Del"},
    {settings, G::file, "Settings", QKeySequence(Qt::CTRL | Qt::Key_Comma), "Ctrl+,"},
    {toggleSlideshow, G::slideshow, "Start or stop the slideshow", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
     "Ctrl+Shift+S"},
    {leaveSlideshow, G::slideshow, "Leave the slideshow", QKeySequence(Qt::Key_Escape), "Esc"},
    {toggleMute, G::browse, "Mute or unmute the video", QKeySequence(Qt::Key_M), "M"},
    {toggleFullScreen, G::view, "Enter or leave full screen", QKeySequence(Qt::Key_F11), "F11"},
};

TEST(ShortcutTest, EveryRowHasItsGroupDescriptionKeyAndText) {
    // Stops the test when the counts differ, because the loop reads allShortcuts().at(i) for each
    // row here and would run past the end of a shorter list.
    ASSERT_EQ(allShortcuts().size(), int(std::size(kTable)));
    for (int i = 0; i < int(std::size(kTable)); ++i) {
        const Row& row = kTable[i];
        const ShortcutSpec spec = shortcutSpec(row.shortcut);
        SCOPED_TRACE(row.title);
        EXPECT_EQ(allShortcuts().at(i), row.shortcut) << "table order";
        EXPECT_EQ(spec.group, row.group);
        EXPECT_EQ(spec.title, QString::fromUtf8(row.title));
        EXPECT_EQ(keySequence(row.shortcut), row.keys);
        EXPECT_EQ(spec.symbol, QString::fromUtf8(row.symbol));
    }
}

// The menus draw their key column from the key itself; it must read like the
// row's text, so a tooltip and a menu never disagree.
TEST(ShortcutTest, KeyTextsReadAsTheDesktopWritesTheKeys) {
    // Arrows show as arrows, Rename names Return too, and the single letters
    // stand alone.
    const QSet<Shortcut> ownTexts{previousPhoto, nextPhoto, rename};
    // The rows left out have texts that Qt would not write: rename's key is Ctrl+Shift+R, but its
    // text is "Return or Ctrl+Shift+R". Their texts are still checked against kTable above.
    for (const Shortcut shortcut : allShortcuts()) {
        if (ownTexts.contains(shortcut)) continue;
        SCOPED_TRACE(shortcutSpec(shortcut).title.toStdString());
        // NativeText is the platform's own way of writing a key, so this holds where Qt spells the
        // modifiers out, as in "Ctrl+=" for zoomIn; on macOS it writes symbols instead.
        EXPECT_EQ(keySequence(shortcut).toString(QKeySequence::NativeText), shortcutSpec(shortcut).symbol);
    }
}

// Rows sharing a key differ in their modifiers, and no two rows have the same
// key with the same modifiers: Ctrl+C and Ctrl+Alt+C never both fire.
TEST(ShortcutTest, ModifiersTellRowsWithTheSameKeyApart) {
    QSet<QKeyCombination> seen;
    for (const Shortcut shortcut : allShortcuts()) {
        // Only the first combination of a sequence is looked at, which is enough while each row
        // has a single one; the index needs a sequence that is not empty. A QKeyCombination holds
        // key and modifiers together, so Ctrl+R, Ctrl+Shift+R and Ctrl+Alt+R count as three.
        const QKeyCombination keys = keySequence(shortcut)[0];
        // Looked up before the insert below; the other way round each row would find itself.
        EXPECT_FALSE(seen.contains(keys)) << shortcutSpec(shortcut).symbol.toStdString();
        seen.insert(keys);
        EXPECT_FALSE(shortcutSpec(shortcut).modifiers.testFlag(Qt::MetaModifier));
    }
    // The loop would also pass if the two copy rows used different letters; these lines fix that
    // they share the key and differ in the modifiers.
    EXPECT_NE(keySequence(copyPhoto), keySequence(copyPath));
    EXPECT_EQ(keySequence(copyPhoto)[0].key(), keySequence(copyPath)[0].key());
}

TEST(ShortcutTest, TheSheetListsEveryRowButRenameInPlaceByGroup) {
    const QList<Shortcut> sheet = sheetShortcuts();
    // kTable has 34 rows and renameInPlace is left out, which gives 33, also the sum of the groups
    // below: 6 + 8 + 10 + 7 + 2. A new shortcut on the sheet changes this number and one of those
    // lists.
    EXPECT_EQ(sheet.size(), 33);
    EXPECT_FALSE(sheet.contains(renameInPlace));
    EXPECT_TRUE(sheet.contains(rename));

    const struct {
        ShortcutGroup group;
        const char* title;
        QList<Shortcut> rows;
    } groups[] = {
        {G::browse, "Browse", {previousPhoto, nextPhoto, firstPhoto, lastPhoto, playPause, toggleMute}},
        {G::view, "View",
         {zoomIn, zoomOut, fitToWindow, actualSize, transparentBackground, keyboardShortcuts, showInfo,
          toggleFullScreen}},
        {G::edit, "Edit", {copyPhoto, copyPath, rename, rotateLeft, rotateRight, flip, crop, markup, undo, redo}},
        {G::file, "File", {open, find, duplicate, showInFinder, share, moveToBin, settings}},
        {G::slideshow, "Slideshow", {toggleSlideshow, leaveSlideshow}},
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(group.title);
        EXPECT_EQ(rawValue(group.group), QString::fromUtf8(group.title));
        EXPECT_EQ(shortcutGroupFromRawValue(QString::fromUtf8(group.title)), group.group);
        // QList compares element by element, so the order within a group matters too; it is the
        // table's order. The Edit list also goes without renameInPlace, though that row's group is
        // G::edit.
        EXPECT_EQ(shortcutsOf(group.group), group.rows);
    }
    // The lookup is case-sensitive: "Browse" is read, "browse" is not.
    EXPECT_EQ(shortcutGroupFromRawValue(QStringLiteral("browse")), std::nullopt);
    EXPECT_EQ(shortcutGroupFromRawValue(QString()), std::nullopt);
}

TEST(ShortcutTest, HelpTextsCarryTheRowsKeys) {
    // The words come from the caller and only the key text from the row, so "Trash it" below keeps
    // its wording although the row's title is "Move to Bin".
    EXPECT_EQ(shortcutTooltip(QStringLiteral("Rotate left"), rotateLeft), QStringLiteral("Rotate left (Ctrl+L)"));
    EXPECT_EQ(shortcutTooltip(QStringLiteral("Rename"), rename), QStringLiteral("Rename (Return or Ctrl+Shift+R)"));
    // The key text only, never the Bin's name.
    EXPECT_EQ(shortcutTooltip(QStringLiteral("Trash it"), moveToBin), QStringLiteral("Trash it (Del)"));
    // A text with its own placeholders stays as it is.
    EXPECT_EQ(shortcutTooltip(QStringLiteral("%1 50%"), toggleMute), QStringLiteral("%1 50% (M)"));
}

}  // namespace
}  // namespace glimra
