#include "app/file_commands.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "model/viewer_model.h"
#include "platform/file_manager.h"
#include "platform/text_helpers.h"
#include "media/file_name_rules.h"

namespace glimra {

namespace {

struct KeyCommand {
    QKeySequence keys;
    void (*run)(ViewerModel&);
    // Left to the focused view while it has keys of its own (a question card,
    // a crop or a markup session).
    bool yieldsToSessions;
};

// Ctrl stands for the Command key; Delete is the desktop's Move to Bin key.
const KeyCommand kKeyCommands[] = {
    {QKeySequence(Qt::Key_Delete), [](ViewerModel& m) { m.moveCurrentToBin(); }, true},
    {QKeySequence(Qt::CTRL | Qt::Key_D), [](ViewerModel& m) { m.duplicate(); }, true},
    {QKeySequence(Qt::CTRL | Qt::Key_C), [](ViewerModel& m) { m.copyPhoto(); }, false},
    {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), [](ViewerModel& m) { m.copyPath(); }, false},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [](ViewerModel& m) { m.beginRename(); }, true},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [](ViewerModel& m) { m.share(); }, false},
    {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), [](ViewerModel& m) { m.showInFinder(); }, false},
    {QKeySequence(Qt::CTRL | Qt::Key_Z), undoFileCommand, true},
    {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), redoFileCommand, true},
};

bool sessionHasKeys(const ViewerModel& model) {
    return model.dialog() || model.cropSession() || model.markupSession();
}

const QString kEmailTitle = QStringLiteral("Email…");

}  // namespace

void undoFileCommand(ViewerModel& model) {
    if (model.renameUndoTitle()) {
        model.undoStack()->undo();
        return;
    }
    model.undoMoveToBin();
}

void redoFileCommand(ViewerModel& model) { model.undoStack()->redo(); }

void addFileCommandKeys(QWidget* window, std::function<ViewerModel*()> model) {
    QList<QAction*> yielding;
    for (const KeyCommand& command : kKeyCommands) {
        auto* action = new QAction(window);
        action->setShortcut(command.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, window, [model, run = command.run] {
            if (ViewerModel* target = model()) run(*target);
        });
        window->addAction(action);
        if (command.yieldsToSessions) yielding.append(action);
    }
    // A disabled key goes on to the focused view (Delete answers a question card).
    ViewerModel* target = model();
    if (!target) return;
    const auto follow = [yielding, target] {
        for (QAction* action : yielding) action->setEnabled(!sessionHasKeys(*target));
    };
    for (auto changed : {&ViewerModel::dialogChanged, &ViewerModel::cropSessionChanged,
                         &ViewerModel::markupSessionChanged}) {
        QObject::connect(target, changed, window, follow);
    }
    follow();
}

QMenu* makeFileCommandsPhotoMenu(ViewerModel& model, std::optional<int> index, QWidget* parent) {
    if (model.slideshow() || model.cropSession() || !model.currentURL()) return nullptr;
    QPointer<ViewerModel> target(&model);
    const bool listed = model.listState() == ViewerModel::ListState::complete;
    // Every item but Share acts on the clicked file: it becomes current first,
    // once a pending rename lets go.
    const auto onItem = [target, index](void (*command)(ViewerModel&)) {
        return [target, index, command] {
            if (!target) return;
            if (index && *index != target->index()) {
                if (!target->commitRename()) return;
                target->select(*index);
            }
            command(*target);
        };
    };
    auto* menu = new QMenu(parent);
    const auto add = [&](const QString& title, const QKeySequence& keys, bool enabled, std::function<void()> run) {
        QAction* action = menu->addAction(title);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, std::move(run));
        return action;
    };
    add(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), true, onItem([](ViewerModel& m) { m.copyPhoto(); }));
    add(QStringLiteral("Copy Path"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), listed,
        onItem([](ViewerModel& m) { m.copyPath(); }));
    menu->addSeparator();
    add(QStringLiteral("Rename"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), listed,
        onItem([](ViewerModel& m) { m.beginRename(); }));
    add(QStringLiteral("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D), true,
        onItem([](ViewerModel& m) { m.duplicate(); }));
    menu->addSeparator();
    // Share offers the clicked file itself, without selecting it.
    const QStringList files = model.files();
    const QString shared = index && *index >= 0 && *index < files.size() ? files.at(*index) : *model.currentURL();
    QMenu* share = makeShareMenu(shared, menu);
    share->setTitle(QStringLiteral("Share"));
    menu->addMenu(share);
    add(QStringLiteral("Show in Folder"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), true,
        onItem([](ViewerModel& m) { m.showInFinder(); }));
    menu->addSeparator();
    // The menu exists only without a slideshow, so the item always starts one.
    add(QStringLiteral("Start Slideshow"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), true,
        onItem([](ViewerModel& m) { m.startSlideshow(); }));
    menu->addSeparator();
    const bool readOnly = model.currentFolderIsReadOnly();
    QAction* bin = add(QStringLiteral("Move to ") + binDisplayName(), QKeySequence(Qt::Key_Delete),
                       !readOnly && listed, onItem([](ViewerModel& m) { m.moveCurrentToBin(); }));
    if (readOnly) bin->setToolTip(moveToBinUnavailableMessage());
    menu->setToolTipsVisible(true);
    return menu;
}

QMenu* makeShareMenu(const QString& path, QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAction* email = menu->addAction(kEmailTitle);
    QObject::connect(email, &QAction::triggered, menu, [path] { emailFile(path); });
    const QList<DesktopApplication> applications = applicationsOpening(path);
    if (!applications.isEmpty()) menu->addSeparator();
    for (const DesktopApplication& application : applications) {
        QAction* open = menu->addAction(application.name);
        QObject::connect(open, &QAction::triggered, menu, [application, path] { launchWith(application, path); });
    }
    return menu;
}

void showShareMenu(QWidget* window, const QString& path) {
    QMenu* menu = makeShareMenu(path, window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Over the window's lower middle, where a bar's Share button would open it.
    const QPoint at = window ? window->mapToGlobal(QPoint(window->width() / 2, window->height() * 3 / 4))
                             : QCursor::pos();
    menu->popup(at);
}

void askToChangeExtension(QWidget* window, const QString& oldExtension, const QString& newExtension,
                          std::function<void(bool useNew)> answer) {
    QMessageBox box(window);
    box.setIcon(QMessageBox::Question);
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(QStringLiteral("Change the extension to .") + newExtension + QLatin1Char('?'));
    box.setInformativeText(QStringLiteral("If you make this change, your file might open in a different app."));
    QPushButton* keep = box.addButton(QStringLiteral("Keep .") + oldExtension, QMessageBox::RejectRole);
    QPushButton* use = box.addButton(QStringLiteral("Use .") + newExtension, QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    answer(box.clickedButton() == use);
}

}  // namespace glimra
