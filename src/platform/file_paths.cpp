/*
 * Brings paths into one comparable form, mostly by working on their text, and asks the file system
 * only to resolve links or to learn what exists.
 */
#include "platform/file_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace glimra {

QString standardizedPath(const QString& path) {
    if (path.isEmpty()) return path;
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString resolvedPath(const QString& path) {
    const QString standard = standardizedPath(path);
    // Empty when the path or a link's target does not exist; the unresolved form is then returned,
    // so a result does not prove existence.
    const QString canonical = QFileInfo(standard).canonicalFilePath();
    return canonical.isEmpty() ? standard : canonical;
}

QString fileNameOf(const QString& path) {
    const QString standard = QDir::cleanPath(path);
    const qsizetype slash = standard.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? standard : standard.mid(slash + 1);
}

QString parentPath(const QString& path) {
    const QString standard = standardizedPath(path);
    const qsizetype slash = standard.lastIndexOf(QLatin1Char('/'));
    // "/a" and "/" both give "/", so a walk upwards has to stop once the parent equals the path.
    if (slash <= 0) return QStringLiteral("/");
    return standard.left(slash);
}

bool pathExists(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isDirectory(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<QString> decodedFileName(const char* nativeName) {
    const QString name = QFile::decodeName(nativeName);
    // Bytes that cannot be decoded do not survive the way back, so comparing with the original
    // name finds them.
    if (QFile::encodeName(name) != QByteArrayView(nativeName)) return std::nullopt;
    return name;
}

}  // namespace glimra
