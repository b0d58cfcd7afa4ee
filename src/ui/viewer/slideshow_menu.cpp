/*
 * Builds a fresh menu from the model and the stored settings as they are at the call. Titles,
 * ticks and enabled states are read once, so an open menu does not follow later changes. The
 * commands and the time per photo go through the model, while transition, loop and shuffle are
 * written straight to the preferences.
 */
#include "ui/viewer/slideshow_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <functional>

#include "model/shortcut.h"
#include "model/viewer_model.h"
#include "platform/preferences.h"

namespace glimra {

namespace {

// Every handler acts on the menu's own window, if it is still there.
QAction* addItem(QMenu* menu, const QString& title, std::function<void()> handler) {
    QAction* action = menu->addAction(title);
    // With the menu as context object the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, std::move(handler));
    return action;
}

QAction* addChecked(QMenu* menu, const QString& title, bool on, std::function<void()> handler) {
    QAction* action = addItem(menu, title, std::move(handler));
    action->setCheckable(true);
    // Setting the tick emits toggled, not triggered, so building the menu does not run the
    // handler.
    action->setChecked(on);
    return action;
}

// The key is shown beside the item; the window's own key handling carries it out.
void showKey(QAction* action, QKeySequence keys) {
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
}

}  // namespace

QMenu* makeSlideshowMenu(ViewerModel& model, QWidget* parent) {
    // Callers have to test for null before showing the menu.
    if (!model.slideshow()) return nullptr;
    Preferences& preferences = *model.services().preferences;
    const bool loop = slideshowLoopSetting(preferences);
    const bool shuffle = preferences.value(prefs::slideshowShuffle);
    const qint64 interval = preferences.value(prefs::slideshowInterval);
    const SlideshowTransitionKind transition = slideshowTransitionSetting(preferences);
    // The handlers run later, when the model may be gone; the QPointer then reads null and they do
    // nothing. The preferences are held by plain pointer and have to outlive the menu.
    const QPointer<ViewerModel> weak(&model);
    Preferences* store = &preferences;

    auto* menu = new QMenu(parent);
    // Capturing by reference works because this lambda is used only during the build; the handler
    // inside outlives the call and so copies what it needs.
    const auto command = [&](Command which, Shortcut key) {
        QAction* action = addItem(menu, model.commandTitle(which), [weak, which] {
            if (weak) weak->run(which);
        });
        action->setEnabled(model.canRun(which));
        showKey(action, keySequence(key));
    };
    command(Command::playPause, Shortcut::playPause);
    menu->addSeparator();
    command(Command::previousPhoto, Shortcut::previousPhoto);
    command(Command::nextPhoto, Shortcut::nextPhoto);
    menu->addSeparator();

    QMenu* intervals = menu->addMenu(QStringLiteral("Time per photo"));
    for (const int seconds : kSlideshowIntervalChoices) {
        // A stored interval that is not among the choices leaves every entry unticked.
        addChecked(intervals, intervalTitle(seconds), interval == seconds, [weak, seconds] {
            if (weak) weak->setSlideshowInterval(seconds);
        });
    }
    QMenu* transitions = menu->addMenu(QStringLiteral("Transition"));
    for (const SlideshowTransitionKind kind : kAllSlideshowTransitionKinds) {
        addChecked(transitions, displayTitle(kind), kind == transition,
                   [store, kind] { store->set(prefs::slideshowTransition, rawValue(kind)); });
    }
    menu->addSeparator();
    // Each stores the opposite of what the menu showed.
    addChecked(menu, QStringLiteral("Loop"), loop, [store, loop] { store->set(prefs::slideshowLoop, !loop); });
    addChecked(menu, QStringLiteral("Shuffle"), shuffle,
               [store, shuffle] { store->set(prefs::slideshowShuffle, !shuffle); });
    menu->addSeparator();
    command(Command::leaveSlideshow, Shortcut::leaveSlideshow);
    return menu;
}

}  // namespace glimra
