/*
 * Keeps the keys, titles and groups of the shortcuts in one constant table and answers every query
 * from it. A Shortcut's numeric value is its row index, so the rows must stand in the order of the
 * enum. Lookups by shortcut read one row directly, while the list functions build on each other:
 * all rows, then the sheet's rows, then one group's rows. Nothing here changes after start-up.
 */
#include "model/shortcut.h"

#include <array>

namespace glimra {

namespace {

using enum ShortcutGroup;

constexpr auto kNone = Qt::NoModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;
constexpr auto kShift = Qt::ShiftModifier;

// A row doesn't name its Shortcut; only its position ties the two together. A row inserted out of
// step would shift the keys of those after it.
struct Row {
    ShortcutGroup group;
    const char* title;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* symbol;
};

// Uneven on purpose: Mute and Full Screen belong to Browse and View though
// they come last, and Rename
// shows both of its ways while its key is only Ctrl+Shift+R.
const std::array<Row, kShortcutCount> kRows{{
    {browse, "Previous photo", Qt::Key_Left, kNone, "\u2190"},
    {browse, "Next photo", Qt::Key_Right, kNone, "\u2192"},
    {browse, "First photo", Qt::Key_Home, kNone, "Home"},
    {browse, "Last photo", Qt::Key_End, kNone, "End"},
    {browse, "Pause or play", Qt::Key_Space, kNone, "Space"},
    {view, "Zoom in", Qt::Key_Equal, kCtrl, "Ctrl+="},
    {view, "Zoom out", Qt::Key_Minus, kCtrl, "Ctrl+-"},
    {view, "Fit to window", Qt::Key_0, kCtrl, "Ctrl+0"},
    {view, "Actual size", Qt::Key_1, kCtrl, "Ctrl+1"},
    {view, "Toggle transparent background", Qt::Key_B, kNone, "B"},
    {view, "Keyboard shortcuts", Qt::Key_Slash, kCtrl, "Ctrl+/"},
    {view, "Show or hide the EXIF", Qt::Key_I, kCtrl, "Ctrl+I"},
    {edit, "Copy photo", Qt::Key_C, kCtrl, "Ctrl+C"},
    {edit, "Copy file path", Qt::Key_C, kCtrl | kAlt, "Ctrl+Alt+C"},
    {edit, "Rename in place", Qt::Key_Return, kNone, "Return"},
    {edit, "Rename", Qt::Key_R, kCtrl | kShift, "Return or Ctrl+Shift+R"},
    {edit, "Rotate left", Qt::Key_L, kCtrl, "Ctrl+L"},
    {edit, "Rotate right", Qt::Key_R, kCtrl, "Ctrl+R"},
    {edit, "Flip", Qt::Key_F, kCtrl | kShift, "Ctrl+Shift+F"},
    {edit, "Crop", Qt::Key_K, kCtrl, "Ctrl+K"},
    {edit, "Markup", Qt::Key_M, kCtrl | kAlt, "Ctrl+Alt+M"},
    {edit, "Undo", Qt::Key_Z, kCtrl, "Ctrl+Z"},
    {edit, "Redo", Qt::Key_Z, kCtrl | kShift, "Ctrl+Shift+Z"},
    {file, "Open", Qt::Key_O, kCtrl, "Ctrl+O"},
    {file, "Find", Qt::Key_F, kCtrl, "Ctrl+F"},
    {file, "Duplicate", Qt::Key_D, kCtrl, "Ctrl+D"},
    {file, "Show in Folder", Qt::Key_R, kCtrl | kAlt, "Ctrl+Alt+R"},
    {file, "Share", Qt::Key_E, kCtrl | kShift, "Ctrl+Shift+E"},
    {file, "Move to Bin", Qt::Key_Delete, kNone, "Del"},
    {file, "Settings", Qt::Key_Comma, kCtrl, "Ctrl+,"},
    {slideshow, "Start or stop the slideshow", Qt::Key_S, kCtrl | kShift, "Ctrl+Shift+S"},
    {slideshow, "Leave the slideshow", Qt::Key_Escape, kNone, "Esc"},
    {browse, "Mute or unmute the video", Qt::Key_M, kNone, "M"},
    {view, "Enter or leave full screen", Qt::Key_F11, kNone, "F11"},
}};

}  // namespace

QString rawValue(ShortcutGroup group) {
    switch (group) {
        case browse: return QStringLiteral("Browse");
        case view: return QStringLiteral("View");
        case edit: return QStringLiteral("Edit");
        case file: return QStringLiteral("File");
        case slideshow: return QStringLiteral("Slideshow");
    }
    // Reached only by a value outside the enumerators. With no default case, the compiler can warn
    // when a new group lacks a title.
    return {};
}

std::optional<ShortcutGroup> shortcutGroupFromRawValue(const QString& raw) {
    // The inverse of rawValue by trying each group, so the match is exact and case-sensitive:
    // "View" gives view, "view" gives none. A new group must be added to this list too.
    for (const ShortcutGroup group : {browse, view, edit, file, slideshow}) {
        if (rawValue(group) == raw) return group;
    }
    return std::nullopt;
}

ShortcutSpec shortcutSpec(Shortcut shortcut) {
    // The index is unchecked, so a number cast to Shortcut must be from 0 to kShortcutCount - 1.
    const Row& row = kRows[size_t(shortcut)];
    return {row.group, QString::fromUtf8(row.title), row.key, row.modifiers, QString::fromUtf8(row.symbol)};
}

QKeySequence keySequence(Shortcut shortcut) {
    const Row& row = kRows[size_t(shortcut)];
    return QKeySequence(QKeyCombination(row.modifiers, row.key));
}

QList<Shortcut> allShortcuts() {
    QList<Shortcut> all;
    // The cast relies on the enumerators running from 0 without gaps.
    for (int i = 0; i < kShortcutCount; ++i) all.append(Shortcut(i));
    return all;
}

QList<Shortcut> sheetShortcuts() {
    QList<Shortcut> rows = allShortcuts();
    rows.removeAll(Shortcut::renameInPlace);
    return rows;
}

QList<Shortcut> shortcutsOf(ShortcutGroup group) {
    QList<Shortcut> rows;
    // Filtering keeps table order, so Mute, which stands near the table's end, comes right after
    // "Pause or play" in browse.
    for (const Shortcut shortcut : sheetShortcuts()) {
        if (kRows[size_t(shortcut)].group == group) rows.append(shortcut);
    }
    return rows;
}

QString shortcutTooltip(const QString& text, Shortcut shortcut) {
    const QString symbol = QString::fromUtf8(kRows[size_t(shortcut)].symbol);
    // Passing both texts in one arg call keeps a "%2" inside the help text from being replaced by
    // the symbol.
    return symbol.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, symbol);
}

}  // namespace glimra
