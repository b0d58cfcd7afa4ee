#pragma once
// The app-wide key-down handler: before any view sees a key it gathers the
// facts of the moment, asks decideKeyPress and carries the decision out on the
// viewer model of the key's window (else the active window's model).

#include <QPointer>

#include <functional>
#include <optional>

#include "app/key_press_routing.h"
#include "model/hover_tool.h"
#include "platform/clock.h"

class QKeyEvent;
class QWidget;

namespace glimra {

class ViewerModel;

// The commands of viewer keys that live outside the model or that are not
// built yet. An empty one routes its key to nothing: the key goes on to the
// views as if no row had matched. An empty moveToolbarFocus moves nothing.
struct KeyCommands {
    // Moves the keyboard focus to the next (previous) visible toolbar control
    // of the window; true when it moved.
    std::function<bool(QWidget* window, bool backwards)> moveToolbarFocus;
    // Carries out the control that has the keyboard stop as if clicked.
    std::function<void(ViewerModel&, HoverTool)> perform;
    std::function<void(ViewerModel&)> toggleSlideshowPause;
    std::function<void(ViewerModel&)> toggleTransparentBackdrop;
    std::function<void(ViewerModel&)> beginRename;

    static KeyCommands standard();
};

class KeyRouter {
public:
    explicit KeyRouter(KeyCommands commands = KeyCommands::standard(), Clock& clock = systemClock());

    // True when the key stops here; false passes it on to the views.
    bool keyDown(const QKeyEvent& event, QWidget* target);

    // The model the key acts on: its viewer window's; none for a key pressed
    // in any other window; the active one for a key without a target.
    static ViewerModel* modelFor(QWidget* target);
    static FocusOwner focusOwner(QWidget* focus);
    static KeyPressFacts factsFor(const QKeyEvent& event, QWidget* target, const ViewerModel& model);

private:
    // Whether the action did something; none when its command is not there.
    std::optional<bool> carryOut(const KeyDecision& decision, ViewerModel& model, QWidget* window);

    KeyCommands m_commands;
    Clock& m_clock;
};

}  // namespace glimra
