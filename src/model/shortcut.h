#pragma once
// Every keyboard shortcut of the program, declared once: the menus and the
// context menus take their keys from here, the buttons of the bars append the
// key text to their help, and the Keyboard Shortcuts sheet lists the rows by
// group. Keys read the Linux way: Ctrl for the command key, Alt for the option
// key, Delete ("Del") moves to the Bin.

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace glimra {

// In the order the sheet's columns name them.
enum class ShortcutGroup { browse, view, edit, file, slideshow };

// "Browse", "View", "Edit", "File", "Slideshow": the group's title in the sheet.
QString rawValue(ShortcutGroup group);
std::optional<ShortcutGroup> shortcutGroupFromRawValue(const QString& raw);

// In the table's order, which is the order of every list of shortcuts.
enum class Shortcut {
    previousPhoto,
    nextPhoto,
    firstPhoto,
    lastPhoto,
    playPause,
    zoomIn,
    zoomOut,
    fitToWindow,
    actualSize,
    transparentBackground,
    keyboardShortcuts,
    showInfo,
    copyPhoto,
    copyPath,
    renameInPlace,
    rename,
    rotateLeft,
    rotateRight,
    flip,
    crop,
    markup,
    undo,
    redo,
    open,
    find,
    duplicate,
    showInFinder,
    share,
    moveToBin,
    settings,
    toggleSlideshow,
    leaveSlideshow,
    toggleMute,
    toggleFullScreen,
};

inline constexpr int kShortcutCount = int(Shortcut::toggleFullScreen) + 1;

struct ShortcutSpec {
    ShortcutGroup group;
    // What the sheet says the key does (the menus have titles of their own).
    QString title;
    // The key with exactly its modifiers: Ctrl+C never answers Ctrl+Alt+C.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The keys as people read them: "Ctrl+Shift+S", "Del", "←".
    QString symbol;
};

ShortcutSpec shortcutSpec(Shortcut shortcut);
// The key as a menu item or a window action takes it.
QKeySequence keySequence(Shortcut shortcut);

// Every row in table order.
QList<Shortcut> allShortcuts();
// Every row but Rename in place, whose key the Rename row names too.
QList<Shortcut> sheetShortcuts();
// The sheet's rows of the group, in table order.
QList<Shortcut> shortcutsOf(ShortcutGroup group);

// A control's help text with the row's keys: "Rotate left (Ctrl+L)".
QString shortcutTooltip(const QString& text, Shortcut shortcut);

}  // namespace glimra
