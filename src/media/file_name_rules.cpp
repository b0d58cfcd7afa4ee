#include "media/file_name_rules.h"

#include <QFile>
#include <QMimeDatabase>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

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

// An extension the shared MIME database knows ("png"), not one made up ("2024").
bool isKnownExtension(const QString& extension) {
    static const QMimeDatabase database;
    return !database.mimeTypesForFileName(QStringLiteral("x.") + extension).isEmpty();
}

}  // namespace

QString nameExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1) return {};
    return name.mid(dot + 1);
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
    return !own || own->st_dev != there->st_dev || own->st_ino != there->st_ino;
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
    return linkStatus(from).has_value() && !linkStatus(to).has_value();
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
    if (error == 0) syncFolder(parentPath(to));
    return error;
}

QString freeSiblingPath(const QString& path, const QString& suffix, int& from) {
    const QString name = fileNameOf(path);
    const QString extension = nameExtension(name);
    const QString stem = extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
    const QString folder = parentPath(path);
    for (;; ++from) {
        QString candidate = stem + QLatin1Char(' ') + suffix;
        if (from >= 2) candidate += QLatin1Char(' ') + QString::number(from);
        if (!extension.isEmpty()) candidate += QLatin1Char('.') + extension;
        const QString candidatePath = folder + QLatin1Char('/') + candidate;
        if (!linkStatus(candidatePath)) return candidatePath;
    }
}

QString freeSiblingPath(const QString& path, const QString& suffix) {
    int from = 1;
    return freeSiblingPath(path, suffix, from);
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
    if (!writable || error.isPermissionError()) return readOnlyFolderMessage(action, path);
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
