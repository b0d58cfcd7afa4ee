// Entry point: hands the paths to a running Glimra when there is one, else
// runs the application with them.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>

#include "app/glimra_app.h"
#include "app/launch_arguments.h"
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
    // Qt has taken its own options out of argv; the rest are paths, read from
    // their bytes so that a name which is not text is told apart from a missing
    // file.
    QList<QByteArray> rawArguments;
    for (int i = 1; i < argc; ++i) rawArguments.append(QByteArray(argv[i]));
    const glimra::LaunchArguments arguments = glimra::LaunchArguments::fromRaw(rawArguments);
    const QStringList& paths = arguments.paths;
    const QStringList& unreadable = arguments.unreadableNames;
    // A launch that hands its paths over still says which names it could not read.
    const auto handedOver = [&] {
        if (unreadable.isEmpty()) return 0;
        QMessageBox* box = glimra::showUnreadableNames(unreadable);
        QObject::connect(box, &QDialog::finished, &app, &QCoreApplication::quit);
        return app.exec();
    };

    // One Glimra per user session: a later launch forwards and exits at once.
    // When another launch took the socket first, forward to it instead; with
    // no socket at all this one runs on its own.
    glimra::SingleInstance instance;
    if (instance.forwardToRunningInstance(paths)) return handedOver();
    if (!instance.listen() && instance.forwardToRunningInstance(paths)) return handedOver();

    glimra::TerminationSignals termination;
    glimra::GlimraApp glimraApp(glimra::AppDelegateServices::standard(&instance));
    QObject::connect(&termination, &glimra::TerminationSignals::terminationRequested, glimraApp.delegate(),
                     &glimra::AppDelegate::terminateNow);
    QObject::connect(&instance, &glimra::SingleInstance::openRequested, &glimraApp, &glimra::GlimraApp::openRequested);
    glimraApp.launch(paths);
    if (!unreadable.isEmpty()) {
        QTimer::singleShot(0, &glimraApp, [&unreadable] { glimra::showUnreadableNamesWhenFree(unreadable); });
    }

    const int status = app.exec();
    glimra::sharedDefaults().synchronize();
    // A worker stuck past the bound (a drawing that never ends) must not run
    // while the statics are destroyed: the program then ends without them.
    if (!glimra::drainWorkerPools()) std::_Exit(status);
    return status;
}
