#include "media/file_name_rules.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/content_type.h"
#include "platform/file_paths.h"
#include "platform/safe_file_calls.h"
#include "platform/text_helpers.h"

namespace glimra {

namespace {

std::optional<struct stat> linkStatus(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

// An extension of the program's own content types ("png", "MOV"). The desktop's
// MIME database knows far more ("2", "bak", "tar"), which are parts of a name here.
bool isKnownExtension(const QString& extension) {
    return contentTypeForExtension(extension.toLower()) != ContentType::unknown;
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The folder holds an entry spelled exactly so. A volume that ignores letter
// case finds "A.jpg" for "a.jpg" by lstat; only the listing tells the spelling.
bool hasExactEntry(const QString& folder, const QString& name) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    const QByteArray wanted = QFile::encodeName(name);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (wanted == entry->d_name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The two paths name one file in one folder and differ in letter case alone.
bool isCaseVariant(const QString& a, const QString& b) {
    return parentPath(a) == parentPath(b) && fileNameOf(a).compare(fileNameOf(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString nameExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1) return {};
    return name.mid(dot + 1);
}

QString nameStem(const QString& name) {
    const QString extension = nameExtension(name);
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

bool isValidFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

RenameCheck checkNewFileName(const QString& proposed, const QString& current,
                             const std::function<bool(const QString&)>& isTaken) {
    using Kind = RenameCheck::Kind;
    const QString name = proposed.trimmed();
    if (!canConfirmTextChange(proposed, current)) return {Kind::unchanged};
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(':')) || !isValidFileName(name))
        return {Kind::invalid};
    if (name.toUtf8().size() >= kMaxFileNameBytes) return {Kind::tooLong};
    const QString oldExtension = nameExtension(current);
    const QString newExtension = nameExtension(name);
    if (!oldExtension.isEmpty() && oldExtension.toLower() != newExtension.toLower())
        return {Kind::extensionChange, oldExtension, newExtension};
    if (isTaken && isTaken(name)) return {Kind::nameTaken};
    return {Kind::ok};
}

bool isOtherExistingFile(const QString& destination, const QString& source) {
    const auto there = linkStatus(destination);
    if (!there) return false;
    const auto own = linkStatus(source);
    // Unreadable identity counts as another file: never risk a replace.
    if (!own || !sameInode(*own, *there)) return true;
    // One file under two names is a hard link, whose other name is taken like any
    // other (rename(2) between two links of one file does nothing at all). Only
    // the source's own name in another letter case, on a volume that ignores
    // case, is the same name.
    if (!isCaseVariant(destination, source)) return true;
    return fileNameOf(destination) != fileNameOf(source) && hasExactEntry(parentPath(destination), fileNameOf(destination));
}

QString keepingOriginalExtension(const QString& current, const QString& proposed) {
    const QString oldExtension = nameExtension(current);
    if (oldExtension.isEmpty()) return proposed;
    const QString proposedExtension = nameExtension(proposed);
    QString base = proposed;
    if (!proposedExtension.isEmpty() && isKnownExtension(proposedExtension))
        base.chop(proposedExtension.size() + 1);
    return base + QLatin1Char('.') + oldExtension;
}

bool canMoveItem(const QString& from, const QString& to) {
    // On a volume that ignores case, the undo of a change of letter case finds
    // its own file at the old spelling: that place is free.
    return linkStatus(from).has_value() && !isOtherExistingFile(to, from);
}

int renameInPlace(const QString& from, const QString& to) {
    const bool sameFile = pathExists(to) && !isOtherExistingFile(to, from);
    int error = 0;
    if (sameFile) {
        diskStep();
        error = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
    } else {
        error = renameNoReplace(from, to);
    }
    if (error != 0) return error;
    syncFolder(parentPath(to));
    // rename(2) reports success and does nothing when both names are links of
    // one file: the move happened only when the old name is gone.
    const auto old = linkStatus(from);
    const auto moved = linkStatus(to);
    if (old && moved && sameInode(*old, *moved) && (!isCaseVariant(from, to) || hasExactEntry(parentPath(from), fileNameOf(from))))
        return EEXIST;
    return 0;
}

QString numberedName(const QString& stem, const QString& suffix, int n, const QString& extension) {
    QString name = stem + suffix;
    if (n >= 2) name += QLatin1Char(' ') + QString::number(n);
    if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
    return name;
}

QString freeSiblingPath(const QString& path, const QString& suffix) {
    const QString name = fileNameOf(path);
    const QString folder = parentPath(path) + QLatin1Char('/');
    for (int n = 1;; ++n) {
        const QString candidate =
            folder + numberedName(nameStem(name), QLatin1Char(' ') + suffix, n, nameExtension(name));
        if (!linkStatus(candidate)) return candidate;
    }
}

bool isSymbolicLink(const QString& path) {
    const auto st = linkStatus(path);
    return st && S_ISLNK(st->st_mode);
}

QString readOnlyFolderMessage(FileAction action, const QString& path) {
    const QString name = quotedName(fileNameOf(path));
    QString text = QStringLiteral("Couldn’t ");
    switch (action) {
        case FileAction::duplicate:
            text += QStringLiteral("duplicate ") + name;
            break;
        case FileAction::rename:
            text += QStringLiteral("rename ") + name;
            break;
        case FileAction::moveToBin:
            text += QStringLiteral("move ") + name + QStringLiteral(" to the ") + binDisplayName();
            break;
        case FileAction::replace:
            text += QStringLiteral("replace ") + name;
            break;
        case FileAction::saveCopy:
            text += QStringLiteral("save a copy of ") + name;
            break;
    }
    text += QStringLiteral(": the folder ") + quotedName(fileNameOf(parentPath(path))) + QStringLiteral(" is read-only.");
    if (action == FileAction::replace) text += QStringLiteral(" Use Save a Copy and choose another place.");
    if (action == FileAction::saveCopy) text += QStringLiteral(" Use Save As… to save a copy somewhere else.");
    return text;
}

std::optional<QString> readOnlyMessageIfNeeded(const FileError& error, FileAction action, const QString& path,
                                               const std::function<bool(const QString& folder)>& isWritableFolder) {
    const bool writable = isWritableFolder ? isWritableFolder(parentPath(path)) : true;
    if (!writable || error.isReadOnlyVolume()) return readOnlyFolderMessage(action, path);
    return std::nullopt;
}

const QString& moveToBinUnavailableMessage() {
    static const QString text =
        QStringLiteral("Move to ") + binDisplayName() + QStringLiteral(" isn’t available: this folder is read-only.");
    return text;
}

bool isWritableFolder(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

}  // namespace glimra
