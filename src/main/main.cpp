// Entry point: hands the paths to a running Glimra when there is one, else
// runs the application with them.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "app/glimra_app.h"
#include "app/launch_arguments.h"
#include "platform/build_info.h"
#include "platform/decoder_processes.h"
#include "platform/defaults_store.h"
#include "platform/launch_timing.h"
#include "platform/session_bus.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "platform/worker_pools.h"
#include "ui/shared/program_style.h"

namespace {

constexpr int kMallocArenas = 2;

}  // namespace

int main(int argc, char** argv) {
    // A helper that decodes photos for the program (platform/decoder_processes.h).
    if (argc == 3 && std::strcmp(argv[1], glimra::kDecoderWorkerArgument) == 0)
        return glimra::runDecoderWorker(std::atoi(argv[2]));
    glimra::markLaunchStep("libraries loaded, main() entered");
    // Two heaps for all threads: the pools' threads allocate little (photos
    // decode in the helpers), and a heap each kept megabytes they had freed.
    ::mallopt(M_ARENA_MAX, kMallocArenas);
    QApplication app(argc, argv);
    QApplication::setStyle(new glimra::ProgramStyle);
    glimra::markLaunchStep("application object (display connection, platform plugin)");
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
    glimra::markLaunchStep("single-instance check");
    // The desktop's appearance comes over the session bus; connecting waits for
    // the bus, so it runs beside the launch.
    glimra::connectSessionBusAhead();

    // Photos decode in helpers: the small decoder program beside this one.
    glimra::DecoderProcesses decoders(glimra::decoderHelperProgram(QCoreApplication::applicationDirPath()));
    glimra::DecoderProcesses::setShared(&decoders);
    decoders.startAhead();
    glimra::markLaunchStep("decoder helper started");
    glimra::TerminationSignals termination;
    glimra::GlimraApp glimraApp(glimra::AppDelegateServices::standard(&instance));
    glimra::markLaunchStep("application delegate (settings read, migrations)");
    QObject::connect(&termination, &glimra::TerminationSignals::terminationRequested, glimraApp.delegate(),
                     &glimra::AppDelegate::terminateNow);
    QObject::connect(&instance, &glimra::SingleInstance::openRequested, &glimraApp, &glimra::GlimraApp::openRequested);
    glimraApp.launch(paths);
    if (!unreadable.isEmpty()) {
        QTimer::singleShot(0, &glimraApp, [&unreadable] { glimra::showUnreadableNamesWhenFree(unreadable); });
    }

    const int status = app.exec();
    // The windows leave the screen at once, before the settings reach the disk
    // and whatever work is still running.
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QApplication::sync();
    glimra::sharedDefaults().synchronize();
    decoders.shutDown();
    // A worker past the bound (a decode of a huge photo, a drawing that never
    // ends) must not run while the statics are destroyed, nor hold the quit:
    // the program then ends without them.
    if (!glimra::drainWorkerPools()) std::_Exit(status);
    return status;
}
