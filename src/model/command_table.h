#pragma once
// Every command of a viewer window, once: its name, title, keys (from the
// shortcut table) and the window modes it may run in. The menu bar, the context
// menus, the toolbar and its More menu, the keyboard stops and the key routing
// all read this table through ViewerModel::canRun, ::commandTitle and ::run;
// none of them decides on its own whether a command may run.

#include <QList>
#include <QString>

#include <optional>

#include "model/hover_tool.h"
#include "model/shortcut.h"
#include "model/window_mode.h"

namespace glimra {

enum class Command {
    // File
    open,
    saveCleanCopy,
    rename,
    share,
    duplicate,
    showInFinder,
    moveToBin,
    closeWindow,
    // Edit
    undo,
    redo,
    copyPhoto,
    copyPath,
    find,
    acceptDefaultOffer,
    // View
    showInfo,
    zoomIn,
    zoomOut,
    fitToWindow,
    actualSize,
    sortBy,
    transparentBackground,
    toggleFullScreen,
    // Photo
    nextPhoto,
    previousPhoto,
    toggleSlideshow,
    rotateLeft,
    rotateRight,
    flip,
    crop,
    markup,
    // Help
    keyboardShortcuts,
    // Keys, clicks and the wheel, without a menu item of their own
    firstPhoto,
    lastPhoto,
    // A filmstrip thumbnail or a context menu's item makes another file current.
    selectPhoto,
    renameInPlace,
    playPause,
    leaveSlideshow,
    toggleMute,
    // The controls of the window's bars, toasts and panels without a menu item.
    // The Bin toast's Undo: the move the toast tells of.
    undoMoveToBin,
    // A toast's links ("Show in Folder", "Save As…").
    toastAction,
    // The offer bar's Not Now and Don't Ask Again.
    declineDefaultOffer,
    // The crop and markup bars: their save (button, menu, Return), their
    // Cancel (Escape) and their tools (markup tools, colours, widths and
    // steps; crop aspects and orientation).
    saveEdits,
    cancelEdits,
    editTools,
    // The loading screen's Cancel.
    cancelOpen,
    // The video bar's position and volume.
    videoControls,
    // The info panel's own controls: a value copied, the map shown.
    infoPanel,
    // A file or folder dropped on the window.
    drop,
};

inline constexpr int kCommandCount = int(Command::drop) + 1;

struct CommandRow {
    Command command;
    // The object name of its menu item ("moveToBin").
    QString name;
    // The title where the model has no better one (ViewerModel::commandTitle).
    QString title;
    std::optional<Shortcut> shortcut;
};

const CommandRow& commandRow(Command command);
QList<Command> allCommands();

// Whether the window's mode lets the command run at all; the model's facts
// (a current file, a complete listing…) decide the rest.
bool modeAllows(WindowMode mode, Command command);

// The command behind a keyboard stop; none for the update bar's stops, which
// belong to no window mode.
std::optional<Command> commandOf(HoverTool tool);

}  // namespace glimra
