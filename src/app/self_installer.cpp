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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/build_info.h"
#include "ui/shared/application_icon.h"

namespace glimra {

const QString SelfInstaller::kProgramName = QStringLiteral("glimra");
const QString SelfInstaller::kDesktopFileName = QString::fromUtf8(buildinfo::kBundleId) + QStringLiteral(".desktop");
const QString SelfInstaller::kIconFileName = QString::fromUtf8(buildinfo::kBundleId) + QStringLiteral(".svg");

namespace {

constexpr mode_t kProgramMode = 0755;
constexpr qint64 kCopyChunk = 1 << 20;
const QString kTemporaryPrefix = QStringLiteral(".glimra-install-");

QString temporaryName(const QString& folder, const QString& suffix = {}) {
    return folder + u'/' + kTemporaryPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix;
}

bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void removeQuietly(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }

int syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Writes the bytes to a new file (never over one) and flushes them.
int writeNew(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errno;
    qint64 done = 0;
    int error = 0;
    while (done < bytes.size() && !error) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno != EINTR) error = errno;
        if (written > 0) done += written;
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    if (error) removeQuietly(path);
    return error;
}

int copyNewFile(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return errno;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno ? errno : EINVAL;
        ::close(in);
        return error;
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    QByteArray buffer(kCopyChunk, Qt::Uninitialized);
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        ssize_t done = 0;
        while (done < got && !error) {
            const ssize_t written = ::write(out, buffer.constData() + done, size_t(got - done));
            if (written < 0 && errno != EINTR) error = errno;
            if (written > 0) done += written;
        }
        if (error) break;
    }
    if (!error && ::fsync(out) != 0) error = errno;
    ::close(out);
    ::close(in);
    if (error) removeQuietly(to);
    return error;
}

int renameat2Call(const QString& from, const QString& to, unsigned flags) {
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    flags) == 0) {
        return 0;
    }
    return errno;
}

bool unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

QString reasonFor(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("The folder can’t be written to");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("There isn’t enough space on the disk");
    case ENOENT:
        return QStringLiteral("The program file no longer exists");
    default:
        return QStringLiteral("The files couldn’t be written (error %1)").arg(error);
    }
}

QString shownFolder(const QString& folder, const QString& home) {
    if (folder.startsWith(home + u'/')) return QStringLiteral("~") + folder.mid(home.size());
    return folder;
}

// Escapes of the desktop entry format: inside a quoted argument the quote, the
// backquote, the dollar and the backslash take a backslash; the whole value is
// then a string, where each backslash doubles again.
QString quotedExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool needsQuotes = std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    QString escaped = argument;
    escaped.replace(u'%', QStringLiteral("%%"));
    if (!needsQuotes) return escaped;
    QString quoted;
    for (QChar c : escaped) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

}  // namespace

bool isInstalledLocation(const QString& path, const QString& home) {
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

QString desktopExecValue(const QString& program) {
    QString value = quotedExecArgument(program) + QStringLiteral(" %F");
    // The value is itself a string of the format: its backslashes double.
    value.replace(u'\\', QStringLiteral("\\\\"));
    return value;
}

QByteArray desktopEntryFor(const QByteArray& entryTemplate, const QString& program) {
    QList<QByteArray> lines = entryTemplate.split('\n');
    bool inMainGroup = false;
    for (QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) inMainGroup = trimmed == "[Desktop Entry]";
        if (!inMainGroup) continue;
        if (trimmed.startsWith("Exec=") || trimmed.startsWith("Exec ")) {
            line = "Exec=" + desktopExecValue(program).toUtf8();
        } else if (trimmed.startsWith("TryExec=") || trimmed.startsWith("TryExec ")) {
            QString value = program;
            line = "TryExec=" + value.replace(u'\\', QStringLiteral("\\\\")).toUtf8();
        }
    }
    return lines.join('\n');
}

SelfInstaller::System SelfInstaller::System::real() {
    System system;
    system.copyNew = copyNewFile;
    system.exchange = [](const QString& a, const QString& b) { return renameat2Call(a, b, RENAME_EXCHANGE); };
    system.renameNoReplace = [](const QString& from, const QString& to) {
        const int error = renameat2Call(from, to, RENAME_NOREPLACE);
        if (!unsupported(error)) return error;
        // File systems without the flag: a link fails when the name is taken.
        if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return errno;
        removeQuietly(from);
        return 0;
    };
    system.isWritable = [](const QString& folder) {
        return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    };
    // The Bin is wired in by the application; without it the copy is removed.
    system.moveToBin = [](const QString&, const QString&) { return false; };
    return system;
}

SelfInstaller::Sources SelfInstaller::Sources::running() {
    Sources sources;
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    sources.program = !appImage.isEmpty() ? appImage : QCoreApplication::applicationFilePath();
    QFile entry(QStringLiteral(":/glimra/") + kDesktopFileName);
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
    QList<Piece> pieces{{installedProgram(), {}, {}}};
    if (!m_sources.desktopEntry.isEmpty()) {
        pieces.append({desktopFile(), desktopEntryFor(m_sources.desktopEntry, installedProgram()), {}});
    }
    if (!m_sources.icon.isEmpty()) pieces.append({iconFile(), m_sources.icon, {}});

    const auto fail = [&pieces](const QString& why) {
        for (const Piece& piece : pieces) {
            if (!piece.temporary.isEmpty()) removeQuietly(piece.temporary);
        }
        return InstallResult{false, {}, why};
    };

    // Every folder first: a read-only one is found before anything is written.
    for (const Piece& piece : pieces) {
        const QString folder = QFileInfo(piece.target).path();
        if (!QDir().mkpath(folder) || !m_system.isWritable(folder)) {
            return fail(QStringLiteral("The folder “%1” can’t be written to").arg(shownFolder(folder, m_home)));
        }
    }

    // Each new file whole under a temporary name beside its place.
    for (Piece& piece : pieces) {
        const QString folder = QFileInfo(piece.target).path();
        piece.temporary = temporaryName(folder, piece.bytes.isEmpty() ? QString() : u'.' + QFileInfo(piece.target).suffix());
        int error = 0;
        if (piece.bytes.isEmpty()) {
            error = m_system.copyNew(m_sources.program, piece.temporary);
            if (!error && ::chmod(QFile::encodeName(piece.temporary).constData(), kProgramMode) != 0) error = errno;
        } else {
            error = writeNew(piece.temporary, piece.bytes);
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
        if (error == EEXIST) {
            error = m_system.exchange(program.temporary, program.target);
            replaced = error == 0;
        }
    }
    if (unsupported(error)) {
        // No exchange here: the earlier copy steps aside first and comes back
        // when the new one cannot take its place.
        const QString aside = temporaryName(binFolder());
        error = m_system.renameNoReplace(program.target, aside);
        if (!error) {
            error = m_system.renameNoReplace(program.temporary, program.target);
            if (error) {
                m_system.renameNoReplace(aside, program.target);
            } else {
                program.temporary = aside;
                replaced = true;
            }
        }
    }
    if (error) return fail(reasonFor(error));
    syncFolder(binFolder());

    // The desktop entry and the icon are ours: they simply replace earlier ones.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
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
