#pragma once
// A desktop's configuration and application folders in a temporary folder: the
// user's, two system configuration folders, and two system data folders.

#include <QDir>
#include <QFile>

#include "platform/mime_apps.h"
#include "support/temp_dir.h"

#include <QFileInfo>

namespace glimra::test {

class XdgFixture {
public:
    XdgFixture() {
        m_locations.configHome = m_dir.file(QStringLiteral("home/.config"));
        m_locations.configDirs = {m_dir.file(QStringLiteral("etc/xdg-a")), m_dir.file(QStringLiteral("etc/xdg"))};
        m_locations.dataHome = m_dir.file(QStringLiteral("home/.local/share"));
        m_locations.dataDirs = {m_dir.file(QStringLiteral("usr/local/share")), m_dir.file(QStringLiteral("usr/share"))};
        m_locations.desktops = {QStringLiteral("kde"), QStringLiteral("gnome")};
    }

    const XdgLocations& locations() const { return m_locations; }
    QString root() const { return m_dir.path(); }
    QString userList() const { return m_locations.configHome + QStringLiteral("/mimeapps.list"); }

    // Installs a desktop file under a data folder's applications (the user's when
    // no folder is given); the ID may name a subfolder with "/".
    QString install(const QString& id, const QByteArray& mimeTypes, const QString& dataDir = {},
                    const QByteArray& extra = {}) const {
        const QString path =
            (dataDir.isEmpty() ? m_locations.dataHome : dataDir) + QStringLiteral("/applications/") + id;
        write(path, "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=true %F\nMimeType=" + mimeTypes +
                        "\n" + extra);
        return path;
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    TempDir m_dir;
    XdgLocations m_locations;
};

}  // namespace glimra::test
