#pragma once
// Which application opens a MIME type on this desktop, and making one the
// default: the freedesktop.org rules over mimeapps.list files and the installed
// desktop files. Lists are read in their order of precedence: the user's
// (desktop-specific first), then the system's configuration, then the lists
// beside the installed applications; without a default there, the applications
// associated with the type (added ones first, in order). Type names given as an alias count as their
// canonical type ("image/heic" is "image/heif" in the shared MIME database).

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace glimra {

class DesktopEntryFile;

struct XdgLocations {
    QString configHome;
    QStringList configDirs;
    QString dataHome;
    QStringList dataDirs;
    // Lower-case names from $XDG_CURRENT_DESKTOP, most specific first.
    QStringList desktops;

    static XdgLocations fromEnvironment();
};

class MimeApps {
public:
    // Gives the canonical name of a MIME type (the name itself when unknown).
    using Canonical = std::function<QString(const QString&)>;
    static QString systemCanonicalName(const QString& mimeType);

    explicit MimeApps(XdgLocations locations, Canonical canonical = &MimeApps::systemCanonicalName);
    ~MimeApps();

    // Every mimeapps.list path in order of precedence, existing or not.
    QStringList mimeAppsLists() const;
    // $XDG_CONFIG_HOME/mimeapps.list, the one list this program writes.
    QString userMimeAppsList() const;
    // The installed desktop file of an ID; "" when none or hidden.
    QString desktopFilePath(const QString& desktopId) const;

    // The desktop ID of the application that opens the type; "" when none does,
    // or when no list decides and several applications claim the type (each
    // desktop then chooses by its own rules, so no answer would be sure).
    QString defaultApplication(const QString& mimeType) const;
    // Whether any installed application opens the type or scheme
    // ("x-scheme-handler/mailto", "inode/directory"), default or not.
    bool hasApplication(const QString& mimeType) const;

    // Makes the installed application the default for the type: rewrites the
    // user's list in place, atomically, and any desktop-specific list of the user
    // that would still name another default. False, with the files as they were,
    // when the application is not installed or a list cannot be read or written.
    bool setDefaultApplication(const QString& mimeType, const QString& desktopId) const;

private:
    QString canonical(const QString& mimeType) const;
    bool sameType(const QByteArray& key, const QString& canonicalType) const;
    struct DesktopFile {
        QString id;
        QString path;
    };
    // Installed desktop files, each ID once (a higher folder hides a lower one),
    // in order of folder precedence and then of ID.
    const std::vector<DesktopFile>& desktopFiles() const;
    std::optional<DesktopEntryFile> readList(const QString& path) const;
    QString associatedApplication(const QString& canonicalType) const;

    XdgLocations m_locations;
    Canonical m_canonical;
    mutable QHash<QString, QString> m_canonicalNames;
    mutable std::optional<std::vector<DesktopFile>> m_desktopFiles;
    mutable QHash<QString, QString> m_desktopFilePaths;
};

}  // namespace glimra
