// Entry point: starts the application and shows its main window.

#include <QApplication>
#include <QMainWindow>

#include "platform/build_info.h"
#include "platform/defaults_store.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(glimra::buildinfo::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(glimra::buildinfo::kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(glimra::buildinfo::kBundleId));

    QMainWindow window;
    window.setWindowTitle(QString::fromLatin1(glimra::buildinfo::kProductName));
    window.resize(1100, 760);
    window.show();

    const int status = app.exec();
    glimra::sharedDefaults().synchronize();
    return status;
}
