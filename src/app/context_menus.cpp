#include "app/context_menus.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include "app/file_commands.h"
#include "app/viewer_commands.h"
#include "media/file_name_rules.h"
#include "media/media_extensions.h"
#include "model/viewer_model.h"
#include "platform/text_helpers.h"
#include "ui/shared/shortcut.h"

namespace glimra {

namespace {

using Command = std::function<void(ViewerModel&)>;

// Animated formats keep their frames only unedited.
bool extensionCanBeEdited(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    return !isVideoExtension(extension) && extension != QStringLiteral("gif") && extension != QStringLiteral("webp");
}

}  // namespace

bool targetCanBeEdited(const ViewerModel& model, const std::optional<QString>& target) {
    if (target == model.currentURL()) {
        return model.currentMedia().kind == MediaKind::photo && !model.imageFailedNow();
    }
    return target && extensionCanBeEdited(*target);
}

void performOnItem(ViewerModel& model, const QString& target, Command command) {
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
    const bool listed = model.listState() == ViewerModel::ListState::complete;
    const bool editable = targetCanBeEdited(model, target);
    QPointer<ViewerModel> weak(&model);

    auto* menu = new QMenu(parent);
    menu->setAccessibleName(QStringLiteral("Photo"));
    menu->setToolTipsVisible(true);
    const auto add = [&](const QString& title, std::optional<Shortcut> key, bool enabled, Command command) {
        QAction* action = menu->addAction(title);
        if (key) action->setShortcut(keySequence(*key));
        action->setEnabled(enabled && bool(command));
        QObject::connect(action, &QAction::triggered, menu, [weak, target, command] {
            if (weak && command) performOnItem(*weak, target, command);
        });
        return action;
    };
    // A tool runs on the clicked file once the model has been given its command.
    const auto tool = [&](HoverTool which) -> Command {
        if (!model.hasToolCommand(which)) return nullptr;
        return [which](ViewerModel& m) {
            if (photoToolAvailable(m, which)) m.perform(which);
        };
    };

    add(QStringLiteral("Copy"), Shortcut::copyPhoto, true, [](ViewerModel& m) { m.copyPhoto(); });
    add(QStringLiteral("Copy Path"), Shortcut::copyPath, listed, [](ViewerModel& m) { m.copyPath(); });
    menu->addSeparator();
    add(QStringLiteral("Rotate Left"), Shortcut::rotateLeft, editable, tool(HoverTool::rotateLeft));
    add(QStringLiteral("Rotate Right"), Shortcut::rotateRight, editable, tool(HoverTool::rotateRight));
    add(QStringLiteral("Flip"), Shortcut::flip, editable, tool(HoverTool::flip));
    const bool cropAllowed = !isCurrent || photoToolAvailable(model, HoverTool::crop);
    add(QStringLiteral("Crop\u2026"), Shortcut::crop, editable && cropAllowed, tool(HoverTool::crop));
    menu->addSeparator();
    add(QStringLiteral("Rename"), Shortcut::rename, listed, [](ViewerModel& m) { m.beginRename(); });
    add(QStringLiteral("Duplicate"), Shortcut::duplicate, true, [](ViewerModel& m) { m.duplicate(); });
    menu->addSeparator();
    // Share offers the clicked file itself, without selecting it.
    QMenu* share = makeShareMenu(target, menu);
    share->setTitle(QStringLiteral("Share"));
    menu->addMenu(share);
    add(QStringLiteral("Show in Folder"), Shortcut::showInFinder, true, [](ViewerModel& m) { m.showInFinder(); });
    menu->addSeparator();
    // The menu exists only without a slideshow, so the item always starts one.
    add(QStringLiteral("Start Slideshow"), Shortcut::toggleSlideshow, true, [](ViewerModel& m) { m.toggleSlideshow(); });
    const bool infoShown = model.infoShown() && model.canShowInfo();
    add(infoShown ? QStringLiteral("Hide EXIF") : QStringLiteral("View EXIF"), Shortcut::showInfo, true,
        [](ViewerModel& m) { m.toggleInfoPanel(!m.infoShown()); });
    menu->addSeparator();
    const bool readOnly = model.currentFolderIsReadOnly();
    QAction* bin = add(QStringLiteral("Move to ") + binDisplayName(), Shortcut::moveToBin, !readOnly && listed,
                       [](ViewerModel& m) { m.moveCurrentToBin(); });
    if (readOnly) bin->setToolTip(moveToBinUnavailableMessage());
    return menu;
}

}  // namespace glimra
