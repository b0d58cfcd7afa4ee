/*
 * Keeps key and value strings as one JSON object in a single file. Each call reads the file
 * afresh, so no map is held in memory between calls; changes are made to that copy and the whole
 * file is then replaced.
 */
#include "media/file_secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimra {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

// Works up to the nearest existing folder, then creates the missing ones on the way back, each
// with mode 0700. EEXIST passes because another process may create the folder after the check.
bool makeFolder(const QString& path) {
    if (QFileInfo(path).isDir()) return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makeFolder(parent)) return false;
    return ::mkdir(QFile::encodeName(path).constData(), kFolderMode) == 0 || errno == EEXIST;
}

// A single write may take only part of the data: if 60 of 100 bytes go, the next starts at 60 with
// 40 left.
bool writeAll(int fd, const QByteArray& data) {
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += n;
    }
    return true;
}

}  // namespace

QMap<QString, QString> FileSecretStore::readMap() const {
    QMap<QString, QString> map;
    QFile file(m_url);
    // A missing file gives an empty map, so the first write starts from nothing.
    if (!file.open(QIODevice::ReadOnly)) return map;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) return map;
    const QJsonObject obj = doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // Anything but an object of strings counts as empty.
        if (!it.value().isString()) return {};
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

bool FileSecretStore::save(const QMap<QString, QString>& map) const {
    QJsonObject obj;
    for (auto it = map.begin(); it != map.end(); ++it) obj.insert(it.key(), it.value());
    const QByteArray data = QJsonDocument(obj).toJson(QJsonDocument::Compact);

    const QString folder = QFileInfo(m_url).absolutePath();
    if (!makeFolder(folder)) return false;

    // Atomic: a private temporary file beside the target, then rename over it.
    const QString temp = folder + QStringLiteral("/.") + QFileInfo(m_url).fileName() + QStringLiteral(".tmp-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray tempName = QFile::encodeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) return false;
    // The umask can strip bits from the mode given to open, so it is set again. The data is
    // flushed before the rename, so the final name never points to unwritten content.
    bool ok = ::fchmod(fd, kFileMode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    // Closing comes first in the expression so that it runs even after a failure.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tempName.constData(), QFile::encodeName(m_url).constData()) == 0;
    if (!ok) ::unlink(tempName.constData());
    return ok;
}

// A missing key gives nullopt, which differs from a stored empty string.
std::optional<QString> FileSecretStore::read(const QString& key) const {
    const QMap<QString, QString> map = readMap();
    const auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it.value();
}

bool FileSecretStore::write(const QString& key, const QString& value) {
    QMap<QString, QString> map = readMap();
    map.insert(key, value);
    return save(map);
}

// When the last key goes, the file goes too, rather than staying as an empty object.
void FileSecretStore::remove(const QString& key) {
    QMap<QString, QString> map = readMap();
    map.remove(key);
    if (!map.isEmpty())
        save(map);
    else
        QFile::remove(m_url);
}

}  // namespace glimra
