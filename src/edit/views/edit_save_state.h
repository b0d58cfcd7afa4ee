#pragma once
// What the crop and markup bars need to know of the window's model to offer a
// save, and the texts of their save controls. The viewer fills the state from
// its model whenever one of these facts changes; the bars never reach into the
// model themselves (they ask for saves through their signals).

#include <QString>

namespace glimra {

struct EditSaveState {
    // A save is being written: the bar's actions are disabled.
    bool saving = false;
    // There is a current file whose format can be written back and whose folder
    // is writable.
    bool canReplaceOriginal = false;
    // The current file's folder cannot be written.
    bool folderReadOnly = false;
    // The window shows an in-window dialog: Return belongs to it, not to the bar.
    bool dialogShown = false;
    // The window shows a file (replacing needs one).
    bool hasCurrentFile = false;
    // A save can run now (the program can save edits at all, no save is being
    // written, no question holds the window): without it the save controls
    // are disabled and Return saves nothing.
    bool canSave = true;
    // Cancel (Escape) can run now.
    bool canCancel = true;
    // The bar's tools (marks' tools, colours, widths and steps; the crop's
    // aspects and orientation) can be used now.
    bool toolsEnabled = true;

    friend bool operator==(const EditSaveState&, const EditSaveState&) = default;
};

// The stored "cropSaveMode" asks to replace ("replace" exactly) and the
// original can be replaced.
bool isReplaceMode(const QString& cropSaveMode, const EditSaveState& state);

inline const QString kSaveCopyTitle = QStringLiteral("Save a Copy");
inline const QString kReplaceOriginalTitle = QStringLiteral("Replace Original…");
inline const QString kReplaceOriginalReadOnlyTitle = QStringLiteral("Replace Original… (folder is read-only)");
inline const QString kReplaceOriginalHelp = QStringLiteral("Replace Original");
inline const QString kReplaceReadOnlyHelp =
    QStringLiteral("Replace Original isn’t available: this folder is read-only.");
inline const QString kMoreSaveOptions = QStringLiteral("More save options");
inline const QString kCancelTitle = QStringLiteral("Cancel");

// "Cancel (⎋ Esc)" with a no-break space.
QString cancelHelpText();
// "Save a Copy (↩ Return)" or "Replace Original (↩ Return)".
QString saveHelpText(bool replace);
// The title of the save menu's replace item.
QString replaceItemTitle(const EditSaveState& state);

}  // namespace glimra
