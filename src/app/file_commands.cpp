/*
 * Builds the share menu for a file and asks about a changed extension. makeShareMenu fills a menu
 * whose items carry their own copy of the path, so they work without any selection in the viewer;
 * showShareMenu pops up such a menu by itself. askToChangeExtension blocks until the user has
 * chosen, then passes the choice to its callback.
 */
#include "app/file_commands.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "model/viewer_model.h"
#include "platform/file_error.h"
#include "platform/file_manager.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"
#include "media/file_name_rules.h"

namespace glimra {

namespace {

const QString kEmailTitle = QStringLiteral("Email…");

}  // namespace

QMenu* makeShareMenu(const QString& path, QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAction* email = menu->addAction(kEmailTitle);
    // The window is found now but held as a QPointer: if it is gone when the item is triggered,
    // the warning opens without a parent.
    QObject::connect(email, &QAction::triggered, menu, [path, window = QPointer<QWidget>(parent ? parent->window() : nullptr)] {
        if (emailFile(path)) return;
        // Nothing happening at all would leave the user guessing.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Glimra"),
                                    QStringLiteral("Glimra can\u2019t email ") + quotedName(fileNameOf(path)),
                                    QMessageBox::Ok, window);
        box->setInformativeText(QStringLiteral("No mail program is set up on this computer."));
        // A file name may contain something like <b>, which automatic format detection could take
        // for markup.
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    const QList<DesktopApplication> applications = applicationsOpening(path);
    // A file that no application opens gets the Email item alone, without a trailing separator.
    if (!applications.isEmpty()) menu->addSeparator();
    for (const DesktopApplication& application : applications) {
        QAction* open = menu->addAction(application.name);
        QObject::connect(open, &QAction::triggered, menu, [application, path] { launchWith(application, path); });
    }
    return menu;
}

void showShareMenu(QWidget* window, const QString& path) {
    QMenu* menu = makeShareMenu(path, window);
    // popup returns at once, so the menu has to outlive this function and deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Over the window's lower middle, where a bar's Share button would open it.
    const QPoint at = window ? window->mapToGlobal(QPoint(window->width() / 2, window->height() * 3 / 4))
                             : QCursor::pos();
    // A 1200 by 800 window puts the menu's corner at (600, 600) inside it; without a window it
    // opens at the mouse pointer.
    menu->popup(at);
}

void askToChangeExtension(QWidget* window, const QString& oldExtension, const QString& newExtension,
                          std::function<void(bool useNew)> answer) {
    // The box can live on the stack because exec returns only after it has closed.
    QMessageBox box(window);
    box.setIcon(QMessageBox::Question);
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(QStringLiteral("Change the extension to .") + newExtension + QLatin1Char('?'));
    box.setInformativeText(QStringLiteral("If you make this change, your file might open in a different app."));
    QPushButton* keep = box.addButton(QStringLiteral("Keep .") + oldExtension, QMessageBox::RejectRole);
    QPushButton* use = box.addButton(QStringLiteral("Use .") + newExtension, QMessageBox::AcceptRole);
    // Return and Escape both keep the old extension, so the change needs a deliberate choice.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    // Closing the box counts as the escape button, so the answer is then false.
    answer(box.clickedButton() == use);
}

}  // namespace glimra
