/*
 * Decides at launch whether to offer an install, asks, and on a yes installs the program and
 * starts the installed copy. Each step goes through a function or object in the services, which
 * the standard set ties to the real preferences, clock, installer and handoff. A refusal or a
 * failed install ends the offer and leaves this program running.
 */
#include "app/install_offer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>

#include <memory>

#include "app/installed_copy_handoff.h"
#include "app/launch_alert.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "platform/single_instance.h"
#include "platform/system_log.h"

namespace glimra {

namespace {

// Opens with the full stop that installFailureText strips from the reason: "Disk full.." becomes
// "Disk full" and then "Disk full. You can also copy".
const QString kAdvice = QStringLiteral(". You can also copy the Glimra program file to ~/.local/bin yourself.");

}  // namespace

InstallOfferServices InstallOfferServices::standard(SingleInstance* instance) {
    InstallOfferServices services;
    services.preferences = &Preferences::shared();
    services.clock = &systemClock();
    // One set of sources feeds both the location check and the installer, so they speak of the
    // same program.
    const SelfInstaller::Sources sources = SelfInstaller::Sources::running();
    services.programPath = sources.program;
    services.isAppImage = !qEnvironmentVariableIsEmpty("APPIMAGE");
    services.home = QDir::homePath();
    services.runAlert = [](LaunchAlert& alert) { return alert.run(); };
    services.log = writeSystemLog;
    services.install = [home = services.home, sources] { return SelfInstaller(home, sources).install(); };
    // Held weakly: an instance deleted before the call arrives as null, and the handoff then has
    // no socket to release.
    services.openInstalledCopy = [instance = QPointer<SingleInstance>(instance)](const QString& installed,
                                                                                 const QStringList& files) {
        auto* handoff = new InstalledCopyHandoff(HandoffServices::standard(instance), QCoreApplication::instance());
        // Connected before start, which can fail and emit finished at once. Deletion is deferred
        // because the handoff still uses its services after emitting.
        QObject::connect(handoff, &InstalledCopyHandoff::finished, handoff, &QObject::deleteLater);
        handoff->start(installed, files);
    };
    return services;
}

QString installOfferLogLine(int response, const QString& event) {
    return QStringLiteral("T move-prompt response=%1 event=%2").arg(response).arg(event);
}

QString installFailureText(const QString& reason) {
    QString text = reason.trimmed();
    while (text.endsWith(u'.')) text.chop(1);
    return text + kAdvice;
}

void offerToInstall(const InstallOfferServices& services, const QStringList& files) {
    if (isInstalledLocation(services.programPath, services.home)) return;
    const bool fromVolume = isOnRemovableVolume(services.programPath, services.isAppImage);
    if (!fromVolume && services.preferences->value(prefs::suppressMovePrompt)) return;

    LaunchAlert alert(QStringLiteral("Install Glimra?"), {QStringLiteral("Install"), QStringLiteral("Not Now")});
    alert.setInformativeText(
        QStringLiteral("Glimra runs best when it is installed. It will install itself in your home folder and reopen."));
    alert.showSuppressionButton(QStringLiteral("Don\u2019t ask again"));
    alert.delayButtons(InstallOfferServices::kButtonDelay, *services.clock);
    const int response = services.runAlert(alert);
    if (services.log) services.log(installOfferLogLine(response, alert.lastEventDescription()));

    if (response != LaunchAlert::kFirstButton) {
        // The tick counts only when the install is declined. Ticked on a volume it is stored as
        // well, which does not silence the next run there but does silence one from an ordinary
        // folder.
        if (alert.suppressionChecked()) services.preferences->set(prefs::suppressMovePrompt, true);
        return;
    }
    const InstallResult result = services.install ? services.install() : InstallResult{};
    if (!result.ok) {
        LaunchAlert failure(QStringLiteral("Couldn\u2019t install Glimra"), {QStringLiteral("OK")});
        failure.setInformativeText(installFailureText(result.error));
        services.runAlert(failure);
        return;
    }
    // With the standard services this only begins the handoff; this program quits later, from the
    // handoff's timer.
    if (services.openInstalledCopy) services.openInstalledCopy(result.installedPath, files);
}

}  // namespace glimra
