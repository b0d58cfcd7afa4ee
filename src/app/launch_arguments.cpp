#include "app/launch_arguments.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

#include "platform/file_paths.h"

namespace glimra {

namespace {

QString quoted(const QString& name) { return QStringLiteral("\u201C") + name + QStringLiteral("\u201D"); }

}  // namespace

LaunchArguments LaunchArguments::fromRaw(const QList<QByteArray>& arguments) {
    LaunchArguments result;
    for (const QByteArray& argument : arguments) {
        if (const std::optional<QString> path = decodedFileName(argument.constData())) {
            result.paths.append(*path);
        } else {
            result.unreadableNames.append(QString::fromUtf8(argument));
        }
    }
    return result;
}

UnreadableNamesMessage unreadableNamesMessage(const QStringList& names) {
    if (names.size() == 1) {
        return {QStringLiteral("Glimra can\u2019t open %1").arg(quoted(names.first())),
                QStringLiteral("Its name contains characters that can\u2019t be read. Rename it, then open it "
                               "again.")};
    }
    QStringList listed;
    for (const QString& name : names) listed.append(quoted(name));
    return {QStringLiteral("Glimra can\u2019t open %1 items").arg(names.size()),
            QStringLiteral("Their names contain characters that can\u2019t be read: %1. Rename them, then open "
                           "them again.")
                .arg(listed.join(QStringLiteral(", ")))};
}

UnreadableNamesMessage missingNamesMessage(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths) names.append(quoted(fileNameOf(path)));
    if (names.size() == 1) {
        return {QStringLiteral("Glimra can\u2019t find %1").arg(names.first()),
                QStringLiteral("It may have been moved, renamed or deleted.")};
    }
    return {QStringLiteral("Glimra can\u2019t find %1 items").arg(names.size()),
            QStringLiteral("They may have been moved, renamed or deleted: %1.").arg(names.join(QStringLiteral(", ")))};
}

namespace {

QMessageBox* showMessage(const UnreadableNamesMessage& message, QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Glimra"), message.text, QMessageBox::Ok, parent);
    box->setInformativeText(message.informative);
    // Names are shown as they are, never read as markup.
    box->setTextFormat(Qt::PlainText);
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    // In front of its window and with the keyboard: the window blocks input
    // while it is up, so an alert behind it would leave every key dead.
    box->raise();
    box->activateWindow();
    // Answered, the window it told about comes back to the front; its keyboard
    // is where it was, or on the photo when that control has gone meanwhile.
    if (parent) {
        QObject::connect(box, &QDialog::finished, parent, [window = QPointer<QWidget>(parent)] {
            if (window && window->isVisible()) window->activateWindow();
        });
    }
    return box;
}

void showMessageWhenFree(const UnreadableNamesMessage& message, const QPointer<QWidget>& over = {}) {
    QWidget* question = QApplication::activeModalWidget();
    if (!question) {
        showMessage(message, over ? over.data() : QApplication::activeWindow());
        return;
    }
    // Looked at again on the next turn after the question has been answered or
    // gone (whichever comes first): another question may follow it.
    auto waiting = std::make_shared<bool>(true);
    const auto again = [message, waiting, over] {
        if (!std::exchange(*waiting, false)) return;
        QTimer::singleShot(0, qApp, [message, over] { showMessageWhenFree(message, over); });
    };
    if (auto* dialog = qobject_cast<QDialog*>(question)) QObject::connect(dialog, &QDialog::finished, qApp, again);
    QObject::connect(question, &QObject::destroyed, qApp, again);
}

}  // namespace

QMessageBox* showUnreadableNames(const QStringList& names, QWidget* parent) {
    return showMessage(unreadableNamesMessage(names), parent);
}

void showUnreadableNamesWhenFree(const QStringList& names) { showMessageWhenFree(unreadableNamesMessage(names)); }

void showMissingNamesWhenFree(const QStringList& paths, QWidget* over) {
    // After the window has come to the front (a window shown, raised and
    // activated by its opener in this same turn would cover the alert).
    const UnreadableNamesMessage message = missingNamesMessage(paths);
    const QPointer<QWidget> window(over);
    QTimer::singleShot(0, qApp, [message, window] { showMessageWhenFree(message, window); });
}

}  // namespace glimra
