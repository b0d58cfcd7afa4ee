#include "app/context_menus.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include "app/file_commands.h"
#include "media/file_name_rules.h"
#include "media/media_extensions.h"
#include "model/viewer_model.h"
#include "platform/text_helpers.h"
#include "model/shortcut.h"

namespace glimra {

namespace {

using Action = std::function<void(ViewerModel&)>;

// Animated formats keep their frames only unedited.
bool extensionCanBeEdited(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    return !isVideoExtension(extension) && extension != QStringLiteral("gif") && extension != QStringLiteral("webp");
}

// The menu's own wording of two titles: it offers to view the EXIF, and its
// Bin item says why it is off in its help text rather than in its title.
QString contextTitle(const ViewerModel& model, Command command) {
    if (command == Command::showInfo && !(model.infoShown() && model.canShowInfo())) return QStringLiteral("View EXIF");
    if (command == Command::moveToBin) return QStringLiteral("Move to ") + binDisplayName();
    return model.commandTitle(command);
}

}  // namespace

bool targetCanBeEdited(const ViewerModel& model, const std::optional<QString>& target) {
    if (target == model.currentURL()) {
        return model.currentMedia().kind == MediaKind::photo && !model.imageFailedNow();
    }
    return target && extensionCanBeEdited(*target);
}

void performOnItem(ViewerModel& model, const QString& target, Action command) {
    if (model.currentURL() == target) {
        command(model);
        return;
    }
    if (!model.commitRename()) return;
    QPointer<ViewerModel> weak(&model);
    // The question about unsaved edits may come first; only its go-ahead selects.
    model.askAboutUnsavedEdits([weak, target, command = std::move(command)](bool goOn) {
        if (!goOn || !weak) return;
        // Looked up again: the list may have changed while the question was up.
        const int at = int(weak->files().indexOf(target));
        if (at < 0) return;
        weak->select(at);
        if (weak->currentURL() == target) command(*weak);
    });
}

QMenu* makeContextPhotoMenu(ViewerModel& model, std::optional<int> index, QWidget* parent) {
    if (model.cropSession() || !model.currentURL()) return nullptr;
    const QStringList& files = model.files();
    const QString target = index && *index >= 0 && *index < files.size() ? files.at(*index) : *model.currentURL();
    const bool isCurrent = target == model.currentURL();
    // Another file's item first makes that file current.
    const bool reachable = isCurrent || model.canRun(Command::selectPhoto);
    QPointer<ViewerModel> weak(&model);

    auto* menu = new QMenu(parent);
    menu->setAccessibleName(QStringLiteral("Photo"));
    menu->setToolTipsVisible(true);
    // Enabled by the model's own test, unless the item is about another file.
    const auto add = [&](Command command, std::optional<bool> enabled = std::nullopt) {
        QAction* action = menu->addAction(contextTitle(model, command));
        if (const std::optional<Shortcut> key = commandRow(command).shortcut) action->setShortcut(keySequence(*key));
        action->setEnabled(reachable && enabled.value_or(model.canRun(command)));
        if (const std::optional<QString> reason = model.commandUnavailableReason(command)) action->setToolTip(*reason);
        QObject::connect(action, &QAction::triggered, menu, [weak, target, command] {
            if (weak) performOnItem(*weak, target, [command](ViewerModel& m) { m.run(command); });
        });
        return action;
    };
    // The photo tools judge another file by its kind: the model's facts are the current one's.
    const auto tool = [&](Command command) {
        if (isCurrent) return add(command);
        return add(command, modeAllows(model.mode(), command) && targetCanBeEdited(model, target));
    };

    add(Command::copyPhoto);
    add(Command::copyPath);
    menu->addSeparator();
    for (Command command : {Command::rotateLeft, Command::rotateRight, Command::flip, Command::crop}) tool(command);
    menu->addSeparator();
    add(Command::rename);
    add(Command::duplicate);
    menu->addSeparator();
    // Share offers the clicked file itself, without selecting it.
    QMenu* share = makeShareMenu(target, menu);
    share->setTitle(QStringLiteral("Share"));
    share->menuAction()->setEnabled(model.canRun(Command::share));
    menu->addMenu(share);
    add(Command::showInFinder);
    menu->addSeparator();
    add(Command::toggleSlideshow);
    add(Command::showInfo);
    menu->addSeparator();
    add(Command::moveToBin);
    return menu;
}

}  // namespace glimra
