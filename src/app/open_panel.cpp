/*
 * Builds Qt's own file dialog with a filter between it and the file system model, so that one
 * rule, isOpenableURL, decides both which items are enabled and what accept lets through. The
 * constructor sets the dialog up, accept stores the choice, and showOpenPanel passes it to the
 * active window once the dialog has closed.
 */
#include "app/open_panel.h"

#include <QApplication>
#include <QDateTime>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>

#include "app/window_coordinator.h"
#include "media/openable_files.h"
#include "model/viewer_model.h"
#include "platform/file_paths.h"

namespace glimra {

namespace OpenPanelRules {

Filter::Filter(QObject* parent) : QSortFilterProxyModel(parent) {}

QString Filter::pathOf(const QModelIndex& index) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || !index.isValid()) return {};
    return files->filePath(mapToSource(index));
}

// Expects a source index, while pathOf and flags take a proxy index. With a source model of
// another type every item counts as openable.
bool Filter::openable(const QModelIndex& sourceIndex) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QString path = files->filePath(sourceIndex);
    // A file of 2048 bytes that grows to 4096 gets a new key and is judged again; the answer under
    // the old key stays in the hash.
    const QString key = path + QLatin1Char('\n') + QString::number(files->size(sourceIndex)) + QLatin1Char('\n') +
                        QString::number(files->lastModified(sourceIndex).toMSecsSinceEpoch());
    auto found = m_answers.constFind(key);
    if (found == m_answers.constEnd()) found = m_answers.insert(key, isOpenableURL(path));
    return *found;
}

Qt::ItemFlags Filter::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    if (index.isValid() && !openable(mapToSource(index))) flags &= ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return flags;
}

}  // namespace OpenPanelRules

OpenPanel::OpenPanel(QWidget* parent) : QFileDialog(parent) {
    // Set first, since the proxy model, the layout and the child widgets used below belong to Qt's
    // own dialog, not to a native one.
    setOption(QFileDialog::DontUseNativeDialog);
    // Choosing only: no renaming, deleting or new folders from in here.
    setOption(QFileDialog::ReadOnly);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(QStringLiteral("Open"));
    setProxyModel(new OpenPanelRules::Filter(this));
    setDirectory(openPanelStartFolder());
    addMessage();
    // What can be chosen is decided per item; a type list would only offer "All Files".
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"}) {
        if (auto* widget = findChild<QWidget*>(QLatin1String(name))) widget->hide();
    }
    // The names take the room the wider dialog gives; the facts beside them fit their text.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        // The mode for all columns comes first; set after the line for column 0, it would undo the
        // stretch.
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    resize(kWidth, kHeight);
}

void placeAboveFileDialog(QFileDialog& dialog, QWidget* message) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    QList<Placed> placed;
    // A grid layout cannot insert a row, so every item is taken out and put back one row lower: 0
    // becomes 1, 2 becomes 3. The position is read before takeAt, which removes the item and moves
    // the next one to index 0.
    while (grid->count() > 0) {
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
        placed.append({grid->takeAt(0), row, column, rowSpan, columnSpan});
    }
    grid->addWidget(message, 0, 0, 1, -1);
    for (const Placed& p : placed) grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan);
}

void OpenPanel::addMessage() {
    auto* message = new QLabel(kMessage, this);
    message->setObjectName(QStringLiteral("openPanelMessage"));
    message->setWordWrap(true);
    placeAboveFileDialog(*this, message);
}

void OpenPanel::accept() {
    const QStringList files = selectedFiles();
    if (files.size() != 1) return;
    const QString path = files.first();
    // Only what the list lets the user choose, also when a name was typed.
    if (!isOpenableURL(path)) {
        QApplication::beep();
        return;
    }
    // In file mode QFileDialog::accept would enter the folder, so the dialog is closed through
    // QDialog instead.
    if (isDirectory(path)) {
        m_chosen = standardizedPath(path);
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
    // The base class can return without accepting, so the choice is stored only when the dialog
    // really ended as accepted.
    if (result() == QDialog::Accepted) m_chosen = standardizedPath(path);
}

void showOpenPanel() {
    OpenPanel panel(QApplication::activeWindow());
    panel.setWindowModality(Qt::ApplicationModal);
    if (panel.exec() != QDialog::Accepted || !panel.chosenURL()) return;
    WindowCoordinator::shared().active()->openChosen(*panel.chosenURL());
}

}  // namespace glimra
