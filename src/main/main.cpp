// Entry point: hands the paths to a running Glimra when there is one, else
// runs the application with them.

#include <QApplication>

#include <cstdlib>

#include "app/glimra_app.h"
#include "platform/build_info.h"
#include "platform/defaults_store.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "platform/worker_pools.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(glimra::buildinfo::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(glimra::buildinfo::kVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(glimra::buildinfo::kBundleId));
    const QStringList paths = QApplication::arguments().mid(1);

    // One Glimra per user session: a later launch forwards and exits at once.
    // When another launch took the socket first, forward to it instead; with
    // no socket at all this one runs on its own.
    glimra::SingleInstance instance;
    if (instance.forwardToRunningInstance(paths)) return 0;
    if (!instance.listen() && instance.forwardToRunningInstance(paths)) return 0;

    glimra::TerminationSignals termination;
    glimra::GlimraApp glimraApp(glimra::AppDelegateServices::standard(&instance));
    QObject::connect(&termination, &glimra::TerminationSignals::terminationRequested, glimraApp.delegate(),
                     &glimra::AppDelegate::terminateNow);
    QObject::connect(&instance, &glimra::SingleInstance::openRequested, &glimraApp, &glimra::GlimraApp::openRequested);
    glimraApp.launch(paths);

    const int status = app.exec();
    glimra::sharedDefaults().synchronize();
    // A worker stuck past the bound (a drawing that never ends) must not run
    // while the statics are destroyed: the program then ends without them.
    if (!glimra::drainWorkerPools()) std::_Exit(status);
    return status;
}
