#pragma once
// Installs the running program for the user: the program file into
// ~/.local/bin, its desktop entry into ~/.local/share/applications and its
// icon into the icon theme folder there, so that the desktop's menus and "Open
// With" find it.
//
// Nothing is lost when a step fails: every new file is first written whole
// under a hidden temporary name beside its place; only then is the program
// swapped into place in one step, and an earlier installed copy goes to the Bin
// only after that succeeded. A failure before the swap leaves the earlier copy
// where it was and removes the temporary files.

#include <QByteArray>
#include <QString>

#include <functional>

#include "platform/clock.h"
#include "platform/desktop_entry_file.h"

namespace glimra {

// Where a program runs from. Installed: under /usr, /opt, ~/.local or
// ~/Applications. Removable: an AppImage or a path under /media, /run/media or
// /mnt, where the offer is made even after "Don't ask again".
bool isInstalledLocation(const QString& path, const QString& home);
bool isOnRemovableVolume(const QString& path, bool isAppImage);


struct InstallResult {
    bool ok = false;
    // Where the program now is.
    QString installedPath;
    // Why it failed, as a sentence for the user (without a final full stop).
    QString error;
};

class SelfInstaller {
public:
    static const QString kProgramName;
    static const QString kDesktopFileName;
    static const QString kIconFileName;

    // The file system steps, replaceable by tests. Each gives 0 or an errno value.
    struct System {
        // Copies a regular file to a new file (never over one) and flushes it.
        std::function<int(const QString& from, const QString& to)> copyNew;
        // Swaps two existing names in one step.
        std::function<int(const QString& a, const QString& b)> exchange;
        // Moves unless the target exists.
        std::function<int(const QString& from, const QString& to)> renameNoReplace;
        // Whether files can be made in the folder.
        std::function<bool(const QString& folder)> isWritable;
        // Moves a replaced copy to the Bin, recording `original` as its place.
        std::function<bool(const QString& path, const QString& original)> moveToBin;

        static System real();
    };

    struct Sources {
        // The program file (the AppImage when running from one).
        QString program;
        QByteArray desktopEntry;
        QByteArray icon;

        static Sources running();
    };

    SelfInstaller(QString home, Sources sources, System system = System::real());

    QString binFolder() const;
    QString installedProgram() const;
    QString desktopFile() const;
    QString iconFile() const;

    InstallResult install();

private:
    QString m_home;
    Sources m_sources;
    System m_system;
};

}  // namespace glimra
