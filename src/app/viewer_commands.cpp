/*
 * Builds one window's menu bar and keeps it in step with the model. Each menu builder hands its
 * entries to one of two add methods; the command form fills an Item from the command table and
 * passes it to the other, which creates the action and stores the Item in the shared list. From
 * then on refresh copies titles, checkmarks and enabled states from the model and the services
 * into the actions. A triggered action finds its Item by name, refreshes, and runs only if it is
 * still enabled. Item names must therefore be unique, and the menus must be built before the first
 * refresh.
 */
#include "app/viewer_commands.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUndoStack>

#include "app/about_window.h"
#include "app/file_commands.h"
#include "app/help_links.h"
#include "app/open_panel.h"
#include "app/open_recent_menu.h"
#include "app/window_banner.h"
#include "app/window_restore_store.h"
#include "media/file_name_rules.h"
#include "media/recent_folders.h"
#include "model/viewer_model.h"
#include "platform/text_helpers.h"
#include "settings/updates.h"
#include "settings/views/settings_window.h"
#include "model/shortcut.h"
#include "ui/viewer/sort_controls.h"

namespace glimra {

namespace {

// Both titles are kept because refresh chooses between them each time, through the item's retitle
// function.
const QString kCheckForUpdatesTitle = QStringLiteral("Check for Updates\u2026");
const QString kUpdatesOffTitle = QStringLiteral("Check for Updates\u2026 (Off in This Build)");

using Test = std::function<bool(const ViewerModel&)>;
using Run = std::function<void(ViewerModel&)>;

bool always(const ViewerModel&) { return true; }

// Keyboard focus is application-wide, so a field being edited in another top-level window must not
// count as this window's. The argument has to be a top-level widget itself, since it is compared
// with the result of window().
QWidget* focusedTextField(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window) return nullptr;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus)) {
        return focus;
    }
    return nullptr;
}

// Line edits keep their own undo history, while the two multi-line editors keep it in their
// document, hence the different questions. Null or any other kind of widget gives false.
bool textFieldCanUndo(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->isUndoAvailable() && !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(field)) return text->document()->isUndoAvailable();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->document()->isUndoAvailable();
    return false;
}

bool textFieldCanRedo(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->isRedoAvailable() && !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(field)) return text->document()->isRedoAvailable();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->document()->isRedoAvailable();
    return false;
}

// The three widget classes do not derive from one another, so at most one branch acts and no
// return is needed between them.
void textFieldUndo(QWidget* field, bool redo) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) redo ? line->redo() : line->undo();
    if (auto* text = qobject_cast<QTextEdit*>(field)) redo ? text->redo() : text->undo();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) redo ? plain->redo() : plain->undo();
}

}  // namespace

// What refresh and the trigger handler need to know about one menu entry. With a command set, the
// model's state is combined with the enabled test; without one, the enabled test decides alone.
struct ViewerCommands::Item {
    QString name;
    QString title;
    std::optional<Shortcut> shortcut;
    // A command of the window: its title, key and whether it may run come from
    // the model's command table; run defaults to the model's own action.
    std::optional<Command> command;
    // The application's own items (About, Settings, the Help links…): whether
    // their routine is there.
    Test enabled = always;
    // Takes precedence over the model's action for the command. An item with neither a run routine
    // nor a command is kept disabled by refresh.
    Run run;
    // Used only for items without a command, because a command's title comes from its state in the
    // model.
    std::function<QString(const ViewerModel&)> retitle;
    // A function present here when the item is added makes its action checkable.
    std::function<bool(const ViewerModel&)> checked;
    // Filled in by add. The menu is the action's parent and deletes it, so this pointer does not
    // own it.
    QAction* action = nullptr;
};

// The info panel test and the Quit action stay empty here. The caller has to fill them in before
// constructing ViewerCommands, which keeps its own copy of the services.
ViewerCommandServices ViewerCommandServices::standard() {
    ViewerCommandServices services;
    services.showOpenPanel = glimra::showOpenPanel;
    services.showAbout = [](QWidget* reference) { showAboutWindow(reference); };
    services.showSettings = [](std::optional<SettingsView::Tab> tab, QWidget* reference) {
        SettingsWindow::show(tab, reference, SettingsServices::standard(&programStoredDataHolders()));
    };
    // Asked afresh at each refresh, so the item's title follows the updater's state at that
    // moment.
    services.updatesConfigured = [] { return Updates::shared().controller() != nullptr; };
    services.canCheckForUpdates = [] { return Updates::shared().canCheckForUpdates(); };
    services.checkForUpdates = [] { Updates::shared().checkForUpdates(); };
    services.openUrl = [](const QUrl& url) { openLink(url); };
    services.acceptDefaultOffer = [](ViewerModel& model) { glimra::acceptDefaultOffer(model); };
    services.recents = &RecentFolders::shared();
    services.openChosen = [](ViewerModel& model, const QString& path) { model.openChosen(path); };
    return services;
}

ViewerCommands::ViewerCommands(QMainWindow* window, ViewerModel* model, ViewerCommandServices services)
    : QObject(window), m_window(window), m_model(model), m_services(std::move(services)) {
    QMenuBar* bar = window->menuBar();
    bar->setAccessibleName(QStringLiteral("Menu bar"));
    buildFile(bar);
    buildEdit(bar);
    buildView(bar);
    buildPhoto(bar);
    buildHelp(bar);
    // The search is recursive, so submenus such as the sort menu refresh on opening too. It has to
    // come after the builders, since it connects only the menus that exist by now.
    for (QMenu* menu : bar->findChildren<QMenu*>()) connect(menu, &QMenu::aboutToShow, this, [this] { refresh(); });

    // Keys are live exactly when their items are enabled, so the items follow
    // the model's published command states; the backdrop's check besides.
    connect(model, &ViewerModel::commandStatesChanged, this, &ViewerCommands::refresh);
    connect(model, &ViewerModel::transparentBackdropChanged, this, &ViewerCommands::refresh);
    if (m_services.recents) connect(m_services.recents, &RecentFolders::entriesChanged, this, &ViewerCommands::refresh);
    // New actions start out enabled; without this first pass their keys would be live before the
    // model had been asked.
    refresh();
}

// Defined here because the header only declares Item, and destroying the vector of items needs the
// complete type.
ViewerCommands::~ViewerCommands() = default;

QAction* ViewerCommands::add(QMenu* menu, Item item) {
    auto* action = new QAction(item.title, menu);
    action->setObjectName(item.name);
    if (item.shortcut) {
        action->setShortcut(keySequence(*item.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (item.checked) action->setCheckable(true);
    menu->addAction(action);
    m_window->addAction(action);
    // Looked up by name: the items vector may grow while the menus are built.
    connect(action, &QAction::triggered, this, [this, name = item.name] {
        if (!m_model) return;
        for (const Item& each : m_items) {
            if (each.name != name) continue;
            // A key may come after the model changed and before the next refresh.
            refresh();
            // A disabled action does not trigger, but the refresh just above may have disabled
            // this one after its key was pressed.
            if (!each.action->isEnabled()) return;
            if (each.run) each.run(*m_model);
            else if (each.command) m_model->run(*each.command);
            return;
        }
    });
    item.action = action;
    // The item is moved from here on, so the name had to be copied into the handler first. Callers
    // may use back() to reach the new item until the next add.
    m_items.push_back(std::move(item));
    return action;
}

QAction* ViewerCommands::add(QMenu* menu, Command command, Run run, Test available) {
    const CommandRow& row = commandRow(command);
    // The values follow the order of Item's fields. With no availability test given, always stands
    // in, so the model's state alone decides, as for zoomIn; an empty run sends the trigger to the
    // model's own action.
    Item item{row.name, row.title, row.shortcut, command, available ? std::move(available) : Test(always),
              std::move(run)};
    return add(menu, std::move(item));
}

void ViewerCommands::buildFile(QMenuBar* bar) {
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    add(file, Command::open, [this](ViewerModel&) { m_services.showOpenPanel(); },
        [this](const ViewerModel&) { return bool(m_services.showOpenPanel); });
    if (m_services.recents) {
        auto* recent = new OpenRecentMenu(*m_services.recents, [this](const QString& path) {
            // Entries of this submenu are not Items and miss the recheck in the trigger handler,
            // so the model's presence and its permission to open are tested here at the moment of
            // choosing.
            if (m_model && m_model->canRun(Command::open) && m_services.openChosen) {
                m_services.openChosen(*m_model, path);
            }
        }, file);
        m_recentMenu = recent;
        file->addMenu(recent);
    }
    file->addSeparator();
    add(file, Command::saveCleanCopy);
    file->addSeparator();
    for (Command command : {Command::rename, Command::share, Command::duplicate, Command::showInFinder,
                            Command::moveToBin}) {
        add(file, command);
    }
    file->addSeparator();
    QAction* close = add(file, Command::closeWindow, [this](ViewerModel&) { m_window->close(); });
    // Replaces any key from the command table with the platform's standard one for closing a
    // window.
    close->setShortcut(QKeySequence::Close);
    // This action belongs to the caller and is not in the item list, so refresh leaves its title
    // and state alone.
    if (m_services.quit) file->addAction(m_services.quit);
}

void ViewerCommands::buildEdit(QMenuBar* bar) {
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit"));
    // A text field being edited takes back its own typing first.
    add(edit, Command::undo, [this](ViewerModel& m) {
        QWidget* field = focusedTextField(m_window);
        // A pending rename undo in the model goes before the field's typing: with text to undo and
        // a renameUndoTitle present, the model's undo runs. Without that title the field's own
        // undo runs.
        if (field && textFieldCanUndo(field) && !m.renameUndoTitle()) textFieldUndo(field, false);
        else m.run(Command::undo);
    });
    add(edit, Command::redo, [this](ViewerModel& m) {
        if (QWidget* field = focusedTextField(m_window); field && textFieldCanRedo(field)) textFieldUndo(field, true);
        else m.run(Command::redo);
    });
    edit->addSeparator();
    // The desktop's Copy puts the photo on the clipboard.
    add(edit, Command::copyPhoto);
    add(edit, Command::copyPath);
    edit->addSeparator();
    add(edit, Command::find);
    edit->addSeparator();
    // The empty command means the model has no say in this item; it is enabled exactly when the
    // settings routine exists.
    add(edit, {QStringLiteral("settings"), QStringLiteral("Settings\u2026"), Shortcut::settings, std::nullopt,
               [this](const ViewerModel&) { return bool(m_services.showSettings); },
               [this](ViewerModel&) { m_services.showSettings(std::nullopt, m_window); }});
    add(edit, {QStringLiteral("makeDefaultApp"), QStringLiteral("Make Glimra the Default Photo App\u2026"),
               std::nullopt, std::nullopt, [this](const ViewerModel&) { return bool(m_services.showSettings); },
               [this](ViewerModel&) { m_services.showSettings(SettingsView::Tab::general, m_window); }});
    add(edit, Command::acceptDefaultOffer, [this](ViewerModel& m) { m_services.acceptDefaultOffer(m); },
        [this](const ViewerModel&) { return bool(m_services.acceptDefaultOffer); });
}

void ViewerCommands::buildView(QMenuBar* bar) {
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View"));
    add(view, Command::showInfo, {},
        [this](const ViewerModel&) { return m_services.hostsInfoPanel && m_services.hostsInfoPanel(); });
    view->addSeparator();
    for (Command command : {Command::zoomIn, Command::zoomOut, Command::fitToWindow, Command::actualSize}) {
        add(view, command);
    }
    view->addSeparator();
    // A submenu has no Item, so refresh sets its enabled state separately through this pointer.
    m_sortMenu = view->addMenu(commandRow(Command::sortBy).title);
    m_sortMenu->setObjectName(commandRow(Command::sortBy).title);
    // The model is fetched through the guarded pointer on each call, which gives null once the
    // model is gone.
    new SortByPickers(m_sortMenu, [this] { return m_model.data(); });
    // The check item chooses the backdrop; B and the toolbar button toggle it.
    add(view, Command::transparentBackground);
    // The command form of add takes no check function, so it is set on the item just stored.
    // Another add in between would make back() mean a different item.
    m_items.back().checked = [](const ViewerModel& m) {
        return m.transparentBackdrop() == TransparentBackdropMode::checker;
    };
    // Needed by hand because add saw no check function and left the action uncheckable.
    m_items.back().action->setCheckable(true);
    view->addSeparator();
    add(view, Command::toggleFullScreen);
}

void ViewerCommands::buildPhoto(QMenuBar* bar) {
    QMenu* photo = bar->addMenu(QStringLiteral("&Photo"));
    photo->setObjectName(QStringLiteral("Photo"));
    // The arrow keys step through the key routing; these items carry no key.
    add(photo, Command::nextPhoto);
    add(photo, Command::previousPhoto);
    photo->addSeparator();
    for (Command command : {Command::rotateLeft, Command::rotateRight, Command::flip, Command::crop, Command::markup}) {
        add(photo, command);
    }
    photo->addSeparator();
    add(photo, Command::toggleSlideshow);
}

void ViewerCommands::buildHelp(QMenuBar* bar) {
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help"));
    add(help, Command::keyboardShortcuts);
    help->addSeparator();
    const auto link = [this](QUrl url) {
        // The address is copied into the returned routine, which is called long after this helper
        // has gone out of scope.
        return [this, url](ViewerModel&) {
            if (m_services.openUrl) m_services.openUrl(url);
        };
    };
    add(help, {QStringLiteral("support"), QStringLiteral("Glimra Support\u2026"), std::nullopt, std::nullopt, always,
               link(supportMailURL(kSupportSubject))});
    add(help, {QStringLiteral("reportBug"), QStringLiteral("Report a Bug"), std::nullopt, std::nullopt, always,
               link(supportMailURL(kBugReportSubject))});
    add(help, {QStringLiteral("requestFeature"), QStringLiteral("Request a Feature"), std::nullopt, std::nullopt, always,
               link(supportMailURL(kFeatureRequestSubject))});
    add(help, {QStringLiteral("privacyPolicy"), QStringLiteral("Privacy Policy"), std::nullopt, std::nullopt, always,
               link(privacyPageURL())});
    add(help, {QStringLiteral("termsOfUse"), QStringLiteral("Terms of Use"), std::nullopt, std::nullopt, always,
               link(termsPageURL())});
    help->addSeparator();
    Item updates{QStringLiteral("checkForUpdates"), kCheckForUpdatesTitle, std::nullopt, std::nullopt,
                 [this](const ViewerModel&) { return m_services.canCheckForUpdates && m_services.canCheckForUpdates(); },
                 [this](ViewerModel&) { m_services.checkForUpdates(); }};
    // A build without its update address and key cannot update: the item says so.
    updates.retitle = [this](const ViewerModel&) {
        // The title and the enabled state are separate questions: an updater that is configured
        // but cannot check right now leaves the normal title on a disabled item.
        const bool configured = m_services.updatesConfigured && m_services.updatesConfigured();
        return configured ? kCheckForUpdatesTitle : kUpdatesOffTitle;
    };
    add(help, std::move(updates));
    add(help, {QStringLiteral("about"), QStringLiteral("About Glimra"), std::nullopt, std::nullopt,
               [this](const ViewerModel&) { return bool(m_services.showAbout); },
               [this](ViewerModel&) { m_services.showAbout(m_window); }});
}

QAction* ViewerCommands::action(const QString& name) const {
    for (const Item& item : m_items) {
        if (item.name == name) return item.action;
    }
    return nullptr;
}

// Matches the object name, not the visible text: the File menu is found as "File", without the
// ampersand of its title. The search includes submenus and gives null when nothing matches.
QMenu* ViewerCommands::menu(const QString& title) const {
    return m_window->menuBar()->findChild<QMenu*>(title);
}

void ViewerCommands::refresh() {
    if (!m_model) return;
    const ViewerModel& model = *m_model;
    for (const Item& item : m_items) {
        const std::optional<CommandState> state =
            item.command ? std::optional(model.commandState(*item.command)) : std::nullopt;
        if (state) item.action->setText(state->title);
        else if (item.retitle) item.action->setText(item.retitle(model));
        // Setting the check emits toggled, not triggered, so a refresh inside the trigger handler
        // does not run the command again. It also undoes the flip Qt makes on a click, leaving the
        // model's value in place.
        if (item.checked) item.action->setChecked(item.checked(model));
        // Both sides must agree. If the model allows open but showOpenPanel is empty, this is true
        // and false, so the item is disabled; About has no state, so only its own test counts.
        const bool available = (!state || state->enabled) && item.enabled(model);
        item.action->setEnabled(available && (item.run || item.command));
        // Having no reason clears the one from an earlier refresh, and Qt then falls back to the
        // item's text.
        if (state) item.action->setToolTip(state->reason.value_or(QString()));
    }
    if (m_sortMenu) m_sortMenu->menuAction()->setEnabled(model.commandState(Command::sortBy).enabled);
    if (m_recentMenu) m_recentMenu->menuAction()->setEnabled(model.commandState(Command::open).enabled);
}

}  // namespace glimra
