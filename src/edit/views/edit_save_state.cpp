/*
 * Turns the stored save mode and the window's save state into one decision, replace or copy, and
 * into the wording of the save controls.
 */
#include "edit/views/edit_save_state.h"

namespace glimra {

namespace {
const QString kReplaceWord = QStringLiteral("replace");
}

// A stored wish to replace counts as a copy while the original cannot be replaced.
bool isReplaceMode(const QString& cropSaveMode, const EditSaveState& state) {
    return cropSaveMode == kReplaceWord && state.canReplaceOriginal;
}

QString cancelHelpText() { return QStringLiteral("Cancel (\u238B\u00A0Esc)"); }

QString saveHelpText(bool replace) {
    return (replace ? kReplaceOriginalHelp : kSaveCopyTitle) + QStringLiteral(" (\u21A9\u00A0Return)");
}

QString replaceItemTitle(const EditSaveState& state) {
    return state.folderReadOnly ? kReplaceOriginalReadOnlyTitle : kReplaceOriginalTitle;
}

}  // namespace glimra
