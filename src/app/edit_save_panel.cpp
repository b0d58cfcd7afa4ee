/*
 * Builds a Qt save dialog from a request and turns however it ends into one answer.
 * chooseEditSaveLocation wires the panel's finished and destroyed signals before showing it.
 * accept settles the name first, so the path read at finished already carries the output
 * extension; with no extension in the request, names pass unchanged.
 */
#include "app/edit_save_panel.h"

#include <QFileInfo>
#include <QLabel>

#include <memory>

#include "app/open_panel.h"
#include "platform/file_paths.h"

namespace glimra {

EditSavePanel::EditSavePanel(const SaveLocationRequest& request, QWidget* parent)
    : QFileDialog(parent), m_extension(request.extension) {
    // Set before the other properties, as Qt asks; the added label and the accept override rely on
    // Qt's own widget dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(QStringLiteral("Save As"));
    if (!request.message.isEmpty()) {
        auto* message = new QLabel(request.message, this);
        message->setObjectName(QStringLiteral("editSavePanelMessage"));
        message->setWordWrap(true);
        placeAboveFileDialog(*this, message);
    }
    if (!request.extension.isEmpty()) {
        setNameFilter(QStringLiteral("*.") + request.extension);
        setDefaultSuffix(request.extension);
    }
    setDirectory(request.startFolder);
    selectFile(request.proposedName);
    resize(kWidth, kHeight);
}

void EditSavePanel::accept() {
    const QStringList chosen = selectedFiles();
    if (chosen.size() == 1 && !m_extension.isEmpty()) {
        const QFileInfo file(chosen.first());
        if (!file.isDir() && !file.fileName().isEmpty() &&
            file.suffix().compare(m_extension, Qt::CaseInsensitive) != 0) {
            // With jpg asked for, beach.png becomes beach.png.jpg, while beach.JPG stays as typed
            // because the comparison ignores case.
            selectFile(file.fileName() + QLatin1Char('.') + m_extension);
        }
    }
    QFileDialog::accept();
}

void chooseEditSaveLocation(QWidget* window, const SaveLocationRequest& request, SaveLocationAnswer answer) {
    auto* panel = new EditSavePanel(request, window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Both copies of once below share this flag, so the first signal answers and a later one finds
    // it already true.
    auto answered = std::make_shared<bool>(false);
    auto once = [answer = std::move(answer), answered](std::optional<QString> path) {
        if (std::exchange(*answered, true)) return;
        answer(std::move(path));
    };
    QObject::connect(panel, &QDialog::finished, panel, [panel, once](int result) {
        const QStringList chosen = panel->selectedFiles();
        if (result == QDialog::Accepted && chosen.size() == 1) {
            once(standardizedPath(chosen.first()));
        } else {
            once(std::nullopt);
        }
    });
    // The window closed under the panel: the save is not made, and whoever
    // waits for it hears so.
    QObject::connect(panel, &QObject::destroyed, [once] { once(std::nullopt); });
    if (window) {
        panel->setWindowModality(Qt::WindowModal);
        // open returns at once and the answer comes later; the exec branch answers before this
        // function returns.
        panel->open();
    } else {
        panel->setWindowModality(Qt::ApplicationModal);
        panel->exec();
    }
}

}  // namespace glimra
