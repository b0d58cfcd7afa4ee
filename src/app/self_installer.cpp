/*
 * Copies the running program, with its desktop entry and icon, into the user's home folder and
 * reports the outcome in InstallResult. Sources holds what to copy and System the replaceable file
 * operations, so install mainly fixes the order: check all folders, write all temporaries, swap
 * the program, rename the rest, then dispose of the earlier copy. Errors up to and including the
 * swap go through one clean-up; after it the install counts as done.
 */
#include "app/self_installer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "media/temporary_files.h"
#include "platform/build_info.h"
#include "platform/file_error.h"
#include "platform/safe_file_calls.h"
#include "platform/trash.h"
#include "ui/shared/application_icon.h"

namespace glimra {

const QString SelfInstaller::kProgramName = QStringLiteral("glimra");
const QString SelfInstaller::kDesktopFileName = QString::fromUtf8(buildinfo::kBundleId) + QStringLiteral(".desktop");
const QString SelfInstaller::kIconFileName = QString::fromUtf8(buildinfo::kBundleId) + QStringLiteral(".svg");

namespace {

constexpr mode_t kProgramMode = 0755;

// lstat does not follow links, so a dangling link counts as existing and its name as taken. Any
// failure of the call counts as not existing.
bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void removeQuietly(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }

// The system's reason as a sentence without its full stop.
QString reasonFor(int error) {
    QString reason = reasonForErrno(error);
    if (reason.endsWith(u'.')) reason.chop(1);
    return reason;
}

// With home /home/ann, /home/ann/.local/bin becomes ~/.local/bin. The slash in the comparison
// keeps /home/anna from matching.
QString shownFolder(const QString& folder, const QString& home) {
    if (folder.startsWith(home + u'/')) return QStringLiteral("~") + folder.mid(home.size());
    return folder;
}

}  // namespace

bool isInstalledLocation(const QString& path, const QString& home) {
    // Resolves “..” and double slashes in the text alone, without following links:
    // /usr/../tmp/glimra is judged as /tmp/glimra and does not count as installed. The slash
    // ending each root keeps /usrlocal out.
    const QString clean = QDir::cleanPath(path);
    for (const QString& root : {QStringLiteral("/usr/"), QStringLiteral("/opt/"), home + QStringLiteral("/.local/"),
                                home + QStringLiteral("/Applications/")}) {
        if (clean.startsWith(root)) return true;
    }
    return false;
}

bool isOnRemovableVolume(const QString& path, bool isAppImage) {
    if (isAppImage) return true;
    const QString clean = QDir::cleanPath(path);
    for (const QString& root : {QStringLiteral("/media/"), QStringLiteral("/run/media/"), QStringLiteral("/mnt/")}) {
        if (clean.startsWith(root)) return true;
    }
    return false;
}

SelfInstaller::System SelfInstaller::System::real() {
    System system;
    system.copyNew = glimra::copyFileExclusive;
    system.exchange = glimra::exchangeNames;
    system.renameNoReplace = glimra::renameNoReplace;
    system.isWritable = [](const QString& folder) {
        // Making a file in a folder takes both write and search permission.
        return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    };
    system.moveToBin = [](const QString& path, const QString& original) {
        return systemTrash().moveToTrash(path, original).hasValue();
    };
    return system;
}

SelfInstaller::Sources SelfInstaller::Sources::running() {
    Sources sources;
    // The AppImage runtime sets APPIMAGE to the image file; applicationFilePath would name the
    // program inside its temporary mount, which goes away when the program ends.
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    sources.program = !appImage.isEmpty() ? appImage : QCoreApplication::applicationFilePath();
    QFile entry(QStringLiteral(":/glimra/") + kDesktopFileName);
    // An entry that cannot be opened stays empty, and install then leaves it out.
    if (entry.open(QIODevice::ReadOnly)) sources.desktopEntry = entry.readAll();
    sources.icon = applicationIconSvg();
    return sources;
}

SelfInstaller::SelfInstaller(QString home, Sources sources, System system)
    : m_home(std::move(home)), m_sources(std::move(sources)), m_system(std::move(system)) {}

QString SelfInstaller::binFolder() const { return m_home + QStringLiteral("/.local/bin"); }
QString SelfInstaller::installedProgram() const { return binFolder() + u'/' + kProgramName; }
QString SelfInstaller::desktopFile() const {
    return m_home + QStringLiteral("/.local/share/applications/") + kDesktopFileName;
}
QString SelfInstaller::iconFile() const {
    return m_home + QStringLiteral("/.local/share/icons/hicolor/scalable/apps/") + kIconFileName;
}

InstallResult SelfInstaller::install() {
    struct Piece {
        QString target;
        QByteArray bytes;  // empty for the program, which is copied
        QString temporary;
    };
    // The program comes first and has no bytes; the steps below rely on both. An empty desktop
    // entry or icon is not added, as it would be taken for the program.
    QList<Piece> pieces{{installedProgram(), {}, {}}};
    if (!m_sources.desktopEntry.isEmpty()) {
        pieces.append({desktopFile(), desktopEntryFor(m_sources.desktopEntry, installedProgram()), {}});
    }
    if (!m_sources.icon.isEmpty()) pieces.append({iconFile(), m_sources.icon, {}});

    // Holds the list by reference, so it removes whatever temporaries are recorded at the moment
    // of the failure.
    const auto fail = [&pieces](const QString& why) {
        for (const Piece& piece : pieces) {
            if (!piece.temporary.isEmpty()) removeQuietly(piece.temporary);
        }
        return InstallResult{false, {}, why};
    };

    // Every folder first: a read-only one is found before anything is written.
    for (const Piece& piece : pieces) {
        // mkpath also creates missing parents and succeeds for a folder that is already there.
        // Folders it made stay after a failure.
        const QString folder = QFileInfo(piece.target).path();
        if (!QDir().mkpath(folder) || !m_system.isWritable(folder)) {
            return fail(QStringLiteral("The folder “%1” can’t be written to").arg(shownFolder(folder, m_home)));
        }
    }

    // Each new file whole under a temporary name beside its place.
    for (Piece& piece : pieces) {
        const QString folder = QFileInfo(piece.target).path();
        int error = 0;
        if (piece.bytes.isEmpty()) {
            piece.temporary = folder + u'/' + temporaryName(kCopyPrefix, {});
            error = m_system.copyNew(m_sources.program, piece.temporary);
            // After a failed copy no name is kept for the clean-up; after a failed chmod it is, so
            // that fail removes the finished copy.
            if (error) piece.temporary.clear();
            if (!error && ::chmod(QFile::encodeName(piece.temporary).constData(), kProgramMode) != 0) error = errno;
        } else {
            auto file = TemporaryFile::create(folder, kCopyPrefix, QFileInfo(piece.target).suffix());
            if (!file) {
                error = file.error().code;
            } else if (const std::optional<FileError> failed = file.value().writeAndSync(piece.bytes)) {
                error = failed->code;
            } else {
                // Recorded only once the bytes are written; from here on the piece, no longer the
                // TemporaryFile, answers for removing it.
                piece.temporary = file.value().path();
                file.value().release();
            }
        }
        if (error) return fail(reasonFor(error));
    }

    // The program in one step; an earlier copy ends up under the temporary name.
    Piece& program = pieces.first();
    bool replaced = false;
    int error = 0;
    if (exists(program.target)) {
        error = m_system.exchange(program.temporary, program.target);
        replaced = error == 0;
    } else {
        error = m_system.renameNoReplace(program.temporary, program.target);
        // The name was taken between the check and the rename, so the two files are swapped after
        // all.
        if (error == EEXIST) {
            error = m_system.exchange(program.temporary, program.target);
            replaced = error == 0;
        }
    }
    if (renameFlagUnsupported(error)) {
        // No exchange here: the earlier copy steps aside first and comes back
        // when the new one cannot take its place.
        const QString aside = binFolder() + u'/' + temporaryName(kCopyPrefix, {});
        error = m_system.renameNoReplace(program.target, aside);
        if (!error) {
            error = m_system.renameNoReplace(program.temporary, program.target);
            if (error) {
                m_system.renameNoReplace(aside, program.target);
            } else {
                // The new program has left its temporary name; the field now names the earlier
                // copy, which the last step disposes of.
                program.temporary = aside;
                replaced = true;
            }
        }
    }
    if (error) return fail(reasonFor(error));
    syncFolder(binFolder());

    // The desktop entry and the icon are ours: they simply replace earlier ones.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // rename replaces an existing target in one step. A failure here costs only this piece:
        // its temporary is removed and the install still succeeds.
        if (std::rename(QFile::encodeName(pieces[i].temporary).constData(),
                        QFile::encodeName(pieces[i].target).constData()) != 0) {
            removeQuietly(pieces[i].temporary);
        }
    }

    // Only now the earlier copy goes; to the Bin where there is one.
    if (replaced && !m_system.moveToBin(program.temporary, program.target)) removeQuietly(program.temporary);
    return InstallResult{true, program.target, {}};
}

}  // namespace glimra
