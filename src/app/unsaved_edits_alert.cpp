/*
 * Asks about unsaved edits in a message box and passes the choice to a callback, at most once.
 * With a window the call returns at once and the answer comes later; without one it returns only
 * after the box has closed.
 */
#include "app/unsaved_edits_alert.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <utility>

namespace glimra {

void askToSaveEdits(QWidget* window, const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer) {
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(QStringLiteral("Save changes to \u201C") + fileName + QStringLiteral("\u201D?"));
    box->setInformativeText(
        QStringLiteral("The rotation and marks are not in the photo yet. Save writes a copy beside it; the original "
                       "is not changed."));
    QPushButton* save = box->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box->addButton(QStringLiteral("Don\u2019t Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    // Shared by the two handlers below, so that whichever runs first answers and the other does
    // nothing. It lives on the heap because this function may have returned by then.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::finished, box, [box, save, dontSave, answer, answered] {
        if (std::exchange(*answered, true)) return;
        // Anything but the first two buttons, Escape included, is taken as Cancel.
        const auto* clicked = box->clickedButton();
        answer(clicked == save       ? UnsavedEditsAnswer::save
               : clicked == dontSave ? UnsavedEditsAnswer::dontSave
                                     : UnsavedEditsAnswer::cancel);
    });
    // The window closed under the question: the edits stay and whoever waits
    // for the answer (a close, a quit) hears Cancel instead of nothing.
    QObject::connect(box, &QObject::destroyed, [answer, answered] {
        // Uses only captured copies, since the box is already being destroyed.
        if (!std::exchange(*answered, true)) answer(UnsavedEditsAnswer::cancel);
    });
    if (window) {
        box->setWindowModality(Qt::WindowModal);
        box->open();
    } else {
        box->exec();
    }
}

}  // namespace glimra
