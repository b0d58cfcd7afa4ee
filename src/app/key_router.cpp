#include "app/key_router.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/viewer_window.h"
#include "app/window_coordinator.h"
#include "edit/last_tab_press.h"
#include "model/viewer_model.h"
#include "platform/app_notifications.h"
#include "ui/viewer/toolbar_focus.h"

namespace glimra {

KeyCommands KeyCommands::standard() {
    // Filled in as the toolbar focus, the bar controls and the backdrop command
    // arrive.
    KeyCommands commands;
    commands.moveToolbarFocus = [](QWidget* window, bool backwards) {
        // Tab moves the stops of the window it was pressed in; a window without
        // a viewer (Settings, About) keeps its own Tab order.
        auto* viewer = qobject_cast<ViewerWindow*>(window);
        return viewer && glimra::moveToolbarFocus(viewer, backwards, *viewer->model());
    };
    commands.perform = [](ViewerModel& model, HoverTool tool) { model.perform(tool); };
    commands.toggleSlideshowPause = [](ViewerModel& model) { model.toggleSlideshowPause(); };
    commands.beginRename = [](ViewerModel& model) { model.beginRename(); };
    commands.toggleTransparentBackdrop = [](ViewerModel& model) { model.toggleTransparentBackdrop(); };
    return commands;
}

KeyRouter::KeyRouter(KeyCommands commands, Clock& clock) : m_commands(std::move(commands)), m_clock(clock) {}

ViewerModel* KeyRouter::modelFor(QWidget* target) {
    if (target) {
        if (auto* window = qobject_cast<ViewerWindow*>(target->window())) return window->model();
        // A key pressed in another window (Settings, About, a sheet) is that
        // window's own: B, Return and Escape there never reach a viewer.
        if (target->window()) return nullptr;
    }
    return WindowCoordinator::shared().active();
}

FocusOwner KeyRouter::focusOwner(QWidget* focus) {
    if (!focus) return FocusOwner::none;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
        qobject_cast<QAbstractSpinBox*>(focus)) {
        return FocusOwner::textEditing;
    }
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->isEditable()) return FocusOwner::textEditing;
    if (qobject_cast<QAbstractButton*>(focus)) return FocusOwner::button;
    return FocusOwner::other;
}

KeyPressFacts KeyRouter::factsFor(const QKeyEvent& event, QWidget* target, const ViewerModel& model) {
    KeyPressFacts facts;
    facts.key = keyCodeOf(event);
    facts.shift = event.modifiers().testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
    facts.commandOptionControl = hasCommandOptionControl(event.modifiers());
    facts.focus = focusOwner(QApplication::focusWidget());
    facts.modal = QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
    facts.dialog = model.dialog().has_value();
    facts.crop = model.cropSession() != nullptr;
    facts.markup = model.markupSession() != nullptr;
    facts.renaming = model.renameDraft().has_value();
    facts.hasWindow = (target && target->window()) || QApplication::activeWindow();
    facts.slideshow = model.slideshow();
    facts.focusedTool = model.focusedTool().has_value();
    facts.openBeforeListing = model.scanInFlight() && model.listState() == ViewerModel::ListState::complete;
    facts.loadingShowing = model.loading().isShowing();
    facts.videoWithSession = model.currentMedia().kind == MediaKind::video && model.videoSession();
    facts.fileCount = int(model.files().size());
    facts.hasCurrentFile = model.currentURL().has_value();
    facts.fullScreen = model.window() && model.window()->windowFullScreen();
    for (Command command : allCommands()) facts.available.set(size_t(command), model.canRun(command));
    return facts;
}

bool KeyRouter::keyDown(const QKeyEvent& event, QWidget* target) {
    ViewerModel* model = modelFor(target);
    if (!model) return false;
    const KeyPressFacts facts = factsFor(event, target, *model);
    if (recordsTabPress(facts)) lastTabPress() = {facts.shift, m_clock.uptime()};

    QWidget* window = target ? target->window() : QApplication::activeWindow();
    KeyDecision decision = decideKeyPress(facts);
    while (true) {
        const std::optional<bool> did = carryOut(decision, *model, window);
        if (!did) return false;
        if (*did || !decision.otherwiseFromRow) return decision.consume;
        decision = viewerKeyDecision(facts, *decision.otherwiseFromRow);
    }
}

std::optional<bool> KeyRouter::carryOut(const KeyDecision& decision, ViewerModel& model, QWidget* window) {
    const auto run = [&model](const std::function<void(ViewerModel&)>& command) -> std::optional<bool> {
        if (!command) return std::nullopt;
        command(model);
        return true;
    };
    switch (decision.action) {
        case KeyAction::none:
            return true;
        case KeyAction::postDialogEscape:
            emit appNotifications().dialogEscapePressed(window);
            return true;
        case KeyAction::moveToolbarFocus:
            return m_commands.moveToolbarFocus && m_commands.moveToolbarFocus(window, decision.argument != 0);
        case KeyAction::performFocusedTool:
            if (!m_commands.perform || !model.focusedTool()) return std::nullopt;
            m_commands.perform(model, *model.focusedTool());
            return true;
        case KeyAction::clearFocusedTool:
            model.setFocusedTool(std::nullopt);
            return true;
        case KeyAction::cancelOpen:
            model.cancelOpen();
            return true;
        case KeyAction::togglePlayPause:
            return model.togglePlayPause();
        case KeyAction::stopSlideshow:
            model.stopSlideshow();
            return true;
        case KeyAction::toggleSlideshowPause:
            return run(m_commands.toggleSlideshowPause);
        case KeyAction::toggleTransparentBackdrop:
            return run(m_commands.toggleTransparentBackdrop);
        case KeyAction::beginRename:
            return run(m_commands.beginRename);
        case KeyAction::toggleMute:
            if (VideoSession* session = model.videoSession()) session->toggleMute();
            return true;
        case KeyAction::select:
            model.select(decision.argument);
            return true;
        case KeyAction::leaveFullScreen:
            model.run(Command::toggleFullScreen);
            return true;
        case KeyAction::step:
            model.step(decision.argument);
            return true;
    }
    return true;
}

}  // namespace glimra
