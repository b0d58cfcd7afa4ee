#pragma once
// The launch's offer to install: a Glimra run from outside an install location
// (a download folder, a mounted volume) offers to install itself into
// ~/.local and reopen from there. "Don't ask again" with Not Now keeps it from
// asking, except when the program runs from a mounted volume or an AppImage.

#include <QString>
#include <QStringList>

#include <functional>

#include "app/self_installer.h"

namespace glimra {

class Clock;
class LaunchAlert;
class Preferences;
class SingleInstance;

struct InstallOfferServices {
    // Buttons wait this long before they answer.
    static constexpr double kButtonDelay = 0.5;

    // Keeps "Don't ask again" ("suppressMovePrompt").
    Preferences* preferences = nullptr;
    Clock* clock = nullptr;
    // Where the running program is (the AppImage's path when it is one).
    QString programPath;
    bool isAppImage = false;
    QString home;
    std::function<int(LaunchAlert&)> runAlert;
    std::function<InstallResult()> install;
    // Starts the installed copy with the files this launch opened; this one
    // quits once it has started.
    std::function<void(const QString& installed, const QStringList& files)> openInstalledCopy;
    // Writes a line to the system log: the offer's answer and what gave it.
    std::function<void(const QString& line)> log;

    // The installer of the running program; the installed copy takes over the
    // instance's socket before this one quits.
    static InstallOfferServices standard(SingleInstance* instance = nullptr);
};

// The advice under a failed install: the reason without its closing full stops,
// then where the user can put the program themselves.
QString installFailureText(const QString& reason);

// The system log's line of an answer: "T move-prompt response=" and the
// answer's number, " event=" and the alert's last event.
QString installOfferLogLine(int response, const QString& event);

// The offer; nothing when the program is installed, or when the user asked not
// to be asked (except from a volume). The installed copy opens the files given
// (the launch's).
void offerToInstall(const InstallOfferServices& services = InstallOfferServices::standard(),
                    const QStringList& files = {});

}  // namespace glimra
