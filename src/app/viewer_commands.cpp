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
#include "edit/markup_session.h"
#include "model/viewer_model.h"
#include "platform/text_helpers.h"
#include "settings/updates.h"
#include "settings/views/settings_window.h"
#include "ui/shared/shortcut.h"
#include "ui/viewer/sort_controls.h"

namespace glimra {

namespace {

const QString kCheckForUpdatesTitle = QStringLiteral("Check for Updates\u2026");
const QString kUpdatesOffTitle = QStringLiteral("Check for Updates\u2026 (Off in This Build)");

using Test = std::function<bool(const ViewerModel&)>;
using Run = std::function<void(ViewerModel&)>;

bool listed(const ViewerModel& m) { return m.listState() == ViewerModel::ListState::complete; }
bool hasFile(const ViewerModel& m) { return m.currentURL().has_value(); }
bool cropping(const ViewerModel& m) { return m.cropSession() != nullptr; }
bool videoShown(const ViewerModel& m) { return m.currentMedia().kind == MediaKind::video; }
bool always(const ViewerModel&) { return true; }

// While the window's question card, crop or markup has keys of its own, the
// items that share those keys (Delete, Ctrl+Z…) step aside for it.
bool sessionHasKeys(const ViewerModel& m) { return m.dialog() || m.cropSession() || m.markupSession(); }

bool zoomable(const ViewerModel& m) { return !cropping(m) && hasFile(m) && !videoShown(m); }


QString binItemTitle(const ViewerModel& m) {
    QString title = QStringLiteral("Move to ") + binDisplayName();
    if (m.currentFolderIsReadOnly()) title += QStringLiteral(" (folder is read-only)");
    return title;
}

QWidget* focusedTextField(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window) return nullptr;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus)) {
        return focus;
    }
    return nullptr;
}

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

void textFieldUndo(QWidget* field, bool redo) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) redo ? line->redo() : line->undo();
    if (auto* text = qobject_cast<QTextEdit*>(field)) redo ? text->redo() : text->undo();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) redo ? plain->redo() : plain->undo();
}

}  // namespace

bool photoToolAvailable(const ViewerModel& m, HoverTool tool) {
    return !cropping(m) && m.currentMedia().kind == MediaKind::photo && !m.imageFailedNow() && m.hasToolCommand(tool);
}

struct ViewerCommands::Item {
    QString name;
    QString title;
    std::optional<Shortcut> shortcut;
    Test enabled = always;
    Run run;
    // Gives its key to the window's question, crop or markup while one is up.
    bool yields = false;
    std::function<QString(const ViewerModel&)> retitle;
    std::function<bool(const ViewerModel&)> checked;
    // Enabled or not only when its menu opens or it is chosen, not on every
    // change of the model.
    bool judgedOnOpen = false;
    QAction* action = nullptr;
};

ViewerCommandServices ViewerCommandServices::standard() {
    ViewerCommandServices services;
    services.showOpenPanel = glimra::showOpenPanel;
    services.showAbout = [](QWidget* reference) { showAboutWindow(reference); };
    services.showSettings = [](std::optional<SettingsView::Tab> tab, QWidget* reference) {
        SettingsWindow::show(tab, reference, SettingsServices::standard(&programStoredDataHolders()));
    };
    services.updatesConfigured = [] { return Updates::shared().controller() != nullptr; };
    services.canCheckForUpdates = [] { return Updates::shared().canCheckForUpdates(); };
    services.checkForUpdates = [] { Updates::shared().checkForUpdates(); };
    services.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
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
    for (QMenu* menu : bar->findChildren<QMenu*>()) connect(menu, &QMenu::aboutToShow, this, [this] { refresh(); });

    // Keys are live exactly when their items are enabled, so the states follow
    // every change the model publishes.
    for (auto changed : {&ViewerModel::cropSessionChanged,
                         &ViewerModel::markupSessionChanged, &ViewerModel::dialogChanged,
                         &ViewerModel::slideshowChanged, &ViewerModel::infoShownChanged,
                         &ViewerModel::canUndoBinChanged, &ViewerModel::defaultOfferChanged,
                         &ViewerModel::transparentBackdropChanged, &ViewerModel::showShortcutsChanged}) {
        connect(model, changed, this, &ViewerCommands::follow);
    }
    connect(model->media(), &MediaSession::currentMediaChanged, this, &ViewerCommands::follow);
    connect(model->openSession(), &OpenSession::loadingChanged, this, &ViewerCommands::follow);
    FileList* list = model->fileList();
    for (auto changed : {&FileList::filesChanged, &FileList::indexChanged, &FileList::listStateChanged}) {
        connect(list, changed, this, &ViewerCommands::follow);
    }
    RenameState* rename = model->rename();
    for (auto changed : {&RenameState::undoTitleChanged, &RenameState::draftChanged}) {
        connect(rename, changed, this, &ViewerCommands::follow);
    }
    connect(model->undoStack(), &QUndoStack::indexChanged, this, &ViewerCommands::follow);
    if (m_services.recents) connect(m_services.recents, &RecentFolders::entriesChanged, this, &ViewerCommands::follow);
    refresh();
}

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
            if (each.action->isEnabled() && each.run) each.run(*m_model);
            return;
        }
    });
    item.action = action;
    m_items.push_back(std::move(item));
    return action;
}

void ViewerCommands::buildFile(QMenuBar* bar) {
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    add(file, {QStringLiteral("open"), QStringLiteral("Open\u2026"), Shortcut::open,
               [this](const ViewerModel&) { return bool(m_services.showOpenPanel); },
               [this](ViewerModel&) { m_services.showOpenPanel(); }});
    if (m_services.recents) {
        auto* recent = new OpenRecentMenu(*m_services.recents, [this](const QString& path) {
            if (m_model && m_services.openChosen) m_services.openChosen(*m_model, path);
        }, file);
        file->addMenu(recent);
    }
    file->addSeparator();
    // Its test may read the photo's facts, so it is judged when the menu opens
    // (it has no key to keep live).
    Item clean{QStringLiteral("saveCleanCopy"), QStringLiteral("Save Copy Without EXIF"), std::nullopt,
               [](const ViewerModel& m) { return m.cleanCopyAvailability(CleanCopy::Mode::noEXIF).available; },
               [](ViewerModel& m) { m.saveCleanCopy(CleanCopy::Mode::noEXIF); }};
    clean.judgedOnOpen = true;
    add(file, std::move(clean));
    file->addSeparator();
    add(file, {QStringLiteral("rename"), QStringLiteral("Rename"), Shortcut::rename,
               [](const ViewerModel& m) { return !cropping(m) && hasFile(m) && listed(m); },
               [](ViewerModel& m) { m.beginRename(); }, true});
    add(file, {QStringLiteral("share"), QStringLiteral("Share\u2026"), Shortcut::share, hasFile,
               [](ViewerModel& m) { m.share(); }});
    add(file, {QStringLiteral("duplicate"), QStringLiteral("Duplicate"), Shortcut::duplicate,
               [](const ViewerModel& m) { return !cropping(m) && hasFile(m); },
               [](ViewerModel& m) { m.duplicate(); }, true});
    add(file, {QStringLiteral("showInFinder"), QStringLiteral("Show in Folder"), Shortcut::showInFinder, hasFile,
               [](ViewerModel& m) { m.showInFinder(); }});
    Item bin{QStringLiteral("moveToBin"), binItemTitle(*m_model), Shortcut::moveToBin,
             [](const ViewerModel& m) { return !cropping(m) && hasFile(m) && !m.currentFolderIsReadOnly() && listed(m); },
             [](ViewerModel& m) { m.moveCurrentToBin(); }, true};
    bin.retitle = binItemTitle;
    add(file, std::move(bin));
    file->addSeparator();
    QAction* close = add(file, {QStringLiteral("close"), QStringLiteral("Close Window"), std::nullopt, always,
                                [this](ViewerModel&) { m_window->close(); }});
    close->setShortcut(QKeySequence::Close);
    if (m_services.quit) file->addAction(m_services.quit);
}

void ViewerCommands::buildEdit(QMenuBar* bar) {
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit"));
    // Undo: a rename first, then a text field being edited, then the Bin.
    Item undo{QStringLiteral("undo"), QStringLiteral("Undo"), Shortcut::undo, always, [this](ViewerModel& m) {
                  QWidget* field = focusedTextField(m_window);
                  if (m.markupSession() && !(field && textFieldCanUndo(field))) {
                      // The marks' steps are on the window's stack.
                      m.markupSession()->undo();
                  } else if (!m.renameUndoTitle() && field && textFieldCanUndo(field)) {
                      textFieldUndo(field, false);
                  } else {
                      undoFileCommand(m);
                  }
              }, true};
    undo.retitle = [](const ViewerModel& m) {
        if (m.markupSession() && m.undoStack()->canUndo()) return QStringLiteral("Undo ") + m.undoStack()->undoText();
        if (m.renameUndoTitle()) return *m.renameUndoTitle();
        if (m.canUndoBin()) return QStringLiteral("Undo Move to ") + binDisplayName();
        return QStringLiteral("Undo");
    };
    add(edit, std::move(undo));
    add(edit, {QStringLiteral("redo"), QStringLiteral("Redo"), Shortcut::redo, always, [this](ViewerModel& m) {
                   if (QWidget* field = focusedTextField(m_window); field && textFieldCanRedo(field)) {
                       textFieldUndo(field, true);
                   } else if (m.markupSession()) {
                       m.markupSession()->redo();
                   } else {
                       redoFileCommand(m);
                   }
               }, true});
    edit->addSeparator();
    // The desktop's Copy puts the photo on the clipboard.
    add(edit, {QStringLiteral("copy"), QStringLiteral("Copy"), Shortcut::copyPhoto, hasFile,
               [](ViewerModel& m) { m.copyPhoto(); }});
    add(edit, {QStringLiteral("copyPath"), QStringLiteral("Copy Path"), Shortcut::copyPath,
               [](const ViewerModel& m) { return hasFile(m) && listed(m); }, [](ViewerModel& m) { m.copyPath(); }});
    edit->addSeparator();
    add(edit, {QStringLiteral("find"), QStringLiteral("Find\u2026"), Shortcut::find,
               [](const ViewerModel& m) { return m.canRequestSearchFocus(); },
               [](ViewerModel& m) { m.requestSearchFocus(); }});
    edit->addSeparator();
    add(edit, {QStringLiteral("settings"), QStringLiteral("Settings\u2026"), Shortcut::settings,
               [this](const ViewerModel&) { return bool(m_services.showSettings); },
               [this](ViewerModel&) { m_services.showSettings(std::nullopt, m_window); }});
    add(edit, {QStringLiteral("makeDefaultApp"), QStringLiteral("Make Glimra the Default Photo App\u2026"),
               std::nullopt, [this](const ViewerModel&) { return bool(m_services.showSettings); },
               [this](ViewerModel&) { m_services.showSettings(SettingsView::Tab::general, m_window); }});
    Item offer{QStringLiteral("acceptDefaultOffer"), QString(), std::nullopt,
               [this](const ViewerModel& m) { return m.defaultOffer().has_value() && bool(m_services.acceptDefaultOffer); },
               [this](ViewerModel& m) { m_services.acceptDefaultOffer(m); }};
    offer.retitle = [](const ViewerModel& m) {
        return m.defaultOffer() ? QStringLiteral("Make Glimra Default for ") + label(*m.defaultOffer())
                                : QStringLiteral("Make Glimra Default for This Format");
    };
    add(edit, std::move(offer));
}

void ViewerCommands::buildView(QMenuBar* bar) {
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View"));
    const auto infoAvailable = [this](const ViewerModel& m) {
        return m.canShowInfo() && m_services.hostsInfoPanel && m_services.hostsInfoPanel();
    };
    Item info{QStringLiteral("showInfo"), QStringLiteral("Show EXIF"), Shortcut::showInfo, infoAvailable,
              [](ViewerModel& m) { m.toggleInfoPanel(!m.infoShown()); }};
    info.retitle = [infoAvailable](const ViewerModel& m) {
        return m.infoShown() && infoAvailable(m) ? QStringLiteral("Hide EXIF") : QStringLiteral("Show EXIF");
    };
    add(view, std::move(info));
    view->addSeparator();
    add(view, {QStringLiteral("zoomIn"), QStringLiteral("Zoom In"), Shortcut::zoomIn, zoomable,
               [](ViewerModel& m) { m.zoomStep(+1, ZoomAnchor::pointerOverPhoto); }});
    add(view, {QStringLiteral("zoomOut"), QStringLiteral("Zoom Out"), Shortcut::zoomOut, zoomable,
               [](ViewerModel& m) { m.zoomStep(-1, ZoomAnchor::pointerOverPhoto); }});
    add(view, {QStringLiteral("fitToWindow"), QStringLiteral("Fit to Window"), Shortcut::fitToWindow, zoomable,
               [](ViewerModel& m) { m.zoomToFit(); }});
    add(view, {QStringLiteral("actualSize"), QStringLiteral("Actual Size"), Shortcut::actualSize, zoomable,
               [](ViewerModel& m) { m.zoomToActualSize(); }});
    view->addSeparator();
    m_sortMenu = view->addMenu(QStringLiteral("Sort By"));
    m_sortMenu->setObjectName(QStringLiteral("Sort By"));
    new SortByPickers(m_sortMenu, [this] { return m_model.data(); });
    Item backdrop{QStringLiteral("transparentBackground"), QStringLiteral("Transparent background: Checkerboard"),
                  std::nullopt, always, [](ViewerModel& m) { m.toggleTransparentBackdrop(); }};
    backdrop.checked = [](const ViewerModel& m) { return m.transparentBackdrop() == TransparentBackdropMode::checker; };
    add(view, std::move(backdrop));
}

void ViewerCommands::buildPhoto(QMenuBar* bar) {
    QMenu* photo = bar->addMenu(QStringLiteral("&Photo"));
    photo->setObjectName(QStringLiteral("Photo"));
    const Test browsable = [](const ViewerModel& m) { return !cropping(m) && hasFile(m); };
    // The arrow keys step through the key routing; these items carry no key.
    add(photo, {QStringLiteral("nextPhoto"), QStringLiteral("Next Photo"), std::nullopt, browsable,
                [](ViewerModel& m) { m.step(+1); }});
    add(photo, {QStringLiteral("previousPhoto"), QStringLiteral("Previous Photo"), std::nullopt, browsable,
                [](ViewerModel& m) { m.step(-1); }});
    photo->addSeparator();
    const auto tool = [](HoverTool which) {
        return [which](const ViewerModel& m) { return photoToolAvailable(m, which); };
    };
    const auto perform = [](HoverTool which) { return [which](ViewerModel& m) { m.perform(which); }; };
    add(photo, {QStringLiteral("rotateLeft"), QStringLiteral("Rotate Left"), Shortcut::rotateLeft,
                tool(HoverTool::rotateLeft), perform(HoverTool::rotateLeft)});
    add(photo, {QStringLiteral("rotateRight"), QStringLiteral("Rotate Right"), Shortcut::rotateRight,
                tool(HoverTool::rotateRight), perform(HoverTool::rotateRight)});
    add(photo, {QStringLiteral("flip"), QStringLiteral("Flip"), Shortcut::flip, tool(HoverTool::flip),
                perform(HoverTool::flip)});
    add(photo, {QStringLiteral("crop"), QStringLiteral("Crop\u2026"), Shortcut::crop, tool(HoverTool::crop),
                perform(HoverTool::crop)});
    add(photo, {QStringLiteral("markup"), QStringLiteral("Markup\u2026"), Shortcut::markup,
                [](const ViewerModel& m) { return !m.markupSession() && photoToolAvailable(m, HoverTool::markup); },
                perform(HoverTool::markup)});
    photo->addSeparator();
    Item slideshow{QStringLiteral("toggleSlideshow"), QStringLiteral("Start Slideshow"), Shortcut::toggleSlideshow,
                   browsable, [](ViewerModel& m) { m.toggleSlideshow(); }};
    slideshow.retitle = [](const ViewerModel& m) {
        return m.slideshow() ? QStringLiteral("Stop Slideshow") : QStringLiteral("Start Slideshow");
    };
    add(photo, std::move(slideshow));
}

void ViewerCommands::buildHelp(QMenuBar* bar) {
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help"));
    add(help, {QStringLiteral("keyboardShortcuts"), QStringLiteral("Keyboard Shortcuts"), Shortcut::keyboardShortcuts,
               always, [](ViewerModel& m) { m.setShowShortcuts(!m.showShortcuts()); }});
    help->addSeparator();
    const auto link = [this](QUrl url) {
        return [this, url](ViewerModel&) {
            if (m_services.openUrl) m_services.openUrl(url);
        };
    };
    add(help, {QStringLiteral("support"), QStringLiteral("Glimra Support\u2026"), std::nullopt, always,
               link(supportMailURL(kSupportSubject))});
    add(help, {QStringLiteral("reportBug"), QStringLiteral("Report a Bug"), std::nullopt, always,
               link(supportMailURL(kBugReportSubject))});
    add(help, {QStringLiteral("requestFeature"), QStringLiteral("Request a Feature"), std::nullopt, always,
               link(supportMailURL(kFeatureRequestSubject))});
    add(help, {QStringLiteral("privacyPolicy"), QStringLiteral("Privacy Policy"), std::nullopt, always,
               link(privacyPageURL())});
    add(help, {QStringLiteral("termsOfUse"), QStringLiteral("Terms of Use"), std::nullopt, always,
               link(termsPageURL())});
    help->addSeparator();
    Item updates{QStringLiteral("checkForUpdates"), kCheckForUpdatesTitle, std::nullopt,
                 [this](const ViewerModel&) { return m_services.canCheckForUpdates && m_services.canCheckForUpdates(); },
                 [this](ViewerModel&) { m_services.checkForUpdates(); }};
    // A build without its update address and key cannot update: the item says so.
    updates.retitle = [this](const ViewerModel&) {
        const bool configured = m_services.updatesConfigured && m_services.updatesConfigured();
        return configured ? kCheckForUpdatesTitle : kUpdatesOffTitle;
    };
    add(help, std::move(updates));
    add(help, {QStringLiteral("about"), QStringLiteral("About Glimra"), std::nullopt,
               [this](const ViewerModel&) { return bool(m_services.showAbout); },
               [this](ViewerModel&) { m_services.showAbout(m_window); }});
}

QAction* ViewerCommands::action(const QString& name) const {
    for (const Item& item : m_items) {
        if (item.name == name) return item.action;
    }
    return nullptr;
}

QMenu* ViewerCommands::menu(const QString& title) const {
    return m_window->menuBar()->findChild<QMenu*>(title);
}

void ViewerCommands::refresh() { update(true); }

void ViewerCommands::follow() { update(false); }

void ViewerCommands::update(bool judgeAll) {
    if (!m_model) return;
    const ViewerModel& model = *m_model;
    const bool yield = sessionHasKeys(model);
    // Undo and Redo are the marks' own during markup; a card or a crop keeps its keys.
    const bool markupOnly = model.markupSession() && !model.dialog() && !model.cropSession();
    for (const Item& item : m_items) {
        if (item.judgedOnOpen && !judgeAll) continue;
        if (item.retitle) item.action->setText(item.retitle(model));
        if (item.checked) item.action->setChecked(item.checked(model));
        const bool undoing = item.name == QLatin1String("undo") || item.name == QLatin1String("redo");
        const bool yields = item.yields && yield && !(undoing && markupOnly);
        item.action->setEnabled(bool(item.run) && item.enabled(model) && !yields);
    }
    if (m_sortMenu) m_sortMenu->menuAction()->setEnabled(model.canSort());
}

}  // namespace glimra
