// Entry point: runs the application with the paths given on the command line.

#include <QApplication>

#include "app/glimra_app.h"
#include "platform/build_info.h"
#include "platform/defaults_store.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(glimra::buildinfo::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(glimra::buildinfo::kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(glimra::buildinfo::kBundleId));

    glimra::GlimraApp glimraApp;
    glimraApp.launch(QApplication::arguments().mid(1));

    const int status = app.exec();
    glimra::sharedDefaults().synchronize();
    return status;
}
