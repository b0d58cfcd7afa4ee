/*
 * Finds and sets the application that opens a file type, using the mimeapps.list files and the
 * installed desktop files. Lookups go through the lists from the highest precedence to the lowest,
 * compare types by canonical name and accept only applications whose desktop file is readable and
 * not hidden. The index of desktop files and the canonical names are filled on first use and kept,
 * even by const methods, without a lock; the lists are read again on each call. An application
 * installed after the first scan is therefore unknown to the same object.
 */
#include "platform/mime_apps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

#include "platform/desktop_entry_file.h"

namespace glimra {

namespace {

const QByteArray kDefaultApplications = "Default Applications";
const QByteArray kAddedAssociations = "Added Associations";
const QByteArray kRemovedAssociations = "Removed Associations";
const QByteArray kDesktopEntry = "Desktop Entry";
const QString kMimeAppsList = QStringLiteral("mimeapps.list");
const QString kDesktopSuffix = QStringLiteral(".desktop");

// Relative entries are ignored, and the fallback applies only when no entry is left:
// "share:/opt/share/" gives just /opt/share.
QStringList absoluteDirs(const QString& value, const QStringList& fallback) {
    QStringList dirs;
    for (const QString& dir : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) dirs.append(QDir::cleanPath(dir));
    }
    return dirs.isEmpty() ? fallback : dirs;
}

// An unset variable reads as an empty string, which is not an absolute path, so it takes the
// fallback as well.
QString absoluteDir(const QString& value, const QString& fallback) {
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

QStringList idsOf(const std::optional<DesktopEntryFile::Entry>& entry) {
    QStringList ids;
    if (!entry) return ids;
    for (const QByteArray& item : desktopListItems(entry->value)) ids.append(QString::fromUtf8(item));
    return ids;
}

bool writeAtomically(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes through a symbolic link to its target and renames a
    // finished copy into place, so a failure leaves the old file whole.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

XdgLocations XdgLocations::fromEnvironment() {
    const QString home = QDir::homePath();
    XdgLocations locations;
    locations.configHome = absoluteDir(qEnvironmentVariable("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    locations.configDirs = absoluteDirs(qEnvironmentVariable("XDG_CONFIG_DIRS"), {QStringLiteral("/etc/xdg")});
    locations.dataHome = absoluteDir(qEnvironmentVariable("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    locations.dataDirs = absoluteDirs(qEnvironmentVariable("XDG_DATA_DIRS"),
                                      {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    // The order is kept because it is the order of precedence. "ubuntu:GNOME" gives ubuntu and
    // then gnome, in lower case as the names of the list files need it.
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // A name that could step out of its folder is not a desktop name.
        if (!desktop.contains(QLatin1Char('/'))) locations.desktops.append(desktop.toLower());
    }
    return locations;
}

// Resolves an alias to the main name, as application/x-pdf to application/pdf where the system's
// database knows it. An unknown type comes back unchanged, so it can still match itself.
QString MimeApps::systemCanonicalName(const QString& mimeType) {
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(mimeType);
    return type.isValid() ? type.name() : mimeType;
}

MimeApps::MimeApps(XdgLocations locations, Canonical canonical)
    : m_locations(std::move(locations)), m_canonical(std::move(canonical)) {}

MimeApps::~MimeApps() = default;

// The order is the precedence. With the desktop gnome, gnome-mimeapps.list in the user's
// configuration folder comes first, then mimeapps.list beside it, then the same pair in each
// system configuration folder and at last in the applications folders.
QStringList MimeApps::mimeAppsLists() const {
    QStringList lists;
    const auto addFolder = [&](const QString& folder) {
        for (const QString& desktop : m_locations.desktops)
            lists.append(folder + QLatin1Char('/') + desktop + QLatin1Char('-') + kMimeAppsList);
        lists.append(folder + QLatin1Char('/') + kMimeAppsList);
    };
    addFolder(m_locations.configHome);
    for (const QString& dir : m_locations.configDirs) addFolder(dir);
    addFolder(m_locations.dataHome + QStringLiteral("/applications"));
    for (const QString& dir : m_locations.dataDirs) addFolder(dir + QStringLiteral("/applications"));
    return lists;
}

QString MimeApps::userMimeAppsList() const { return m_locations.configHome + QLatin1Char('/') + kMimeAppsList; }

// The name is trimmed and put in lower case before the lookup, so different spellings share one
// cached answer and m_canonical runs once for each distinct name.
QString MimeApps::canonical(const QString& mimeType) const {
    const QString lower = mimeType.trimmed().toLower();
    auto it = m_canonicalNames.constFind(lower);
    if (it == m_canonicalNames.constEnd()) it = m_canonicalNames.insert(lower, m_canonical(lower));
    return *it;
}

// Only the key is converted here; the caller must pass a type that already went through
// canonical().
bool MimeApps::sameType(const QByteArray& key, const QString& canonicalType) const {
    return canonical(QString::fromUtf8(key)) == canonicalType;
}

// Scans the user's folder before the system ones, and the first folder that holds an id wins. The
// result and the path index are built together, once.
const std::vector<MimeApps::DesktopFile>& MimeApps::desktopFiles() const {
    if (m_desktopFiles) return *m_desktopFiles;
    m_desktopFiles.emplace();
    QStringList folders{m_locations.dataHome + QStringLiteral("/applications")};
    for (const QString& dir : m_locations.dataDirs) folders.append(dir + QStringLiteral("/applications"));
    for (const QString& folder : folders) {
        std::vector<DesktopFile> found;
        QDirIterator it(folder, {QLatin1Char('*') + kDesktopSuffix}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(folder).relativeFilePath(path);
            // The id joins the subfolders with hyphens: kde/viewer.desktop below the applications
            // folder becomes kde-viewer.desktop.
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // The index holds only the folders scanned before this one, so a user's copy hides the
            // system's file of the same id.
            if (!m_desktopFilePaths.contains(id)) found.push_back({id, path});
        }
        // A directory is listed in no fixed order; sorting makes the scan repeatable within each
        // folder.
        std::sort(found.begin(), found.end(), [](const DesktopFile& a, const DesktopFile& b) { return a.id < b.id; });
        for (const DesktopFile& file : found) {
            m_desktopFilePaths.insert(file.id, file.path);
            m_desktopFiles->push_back(file);
        }
    }
    return *m_desktopFiles;
}

QString MimeApps::desktopFilePath(const QString& desktopId) const {
    // Called for its side effect: it fills m_desktopFilePaths, which the next line reads.
    desktopFiles();
    const QString path = m_desktopFilePaths.value(desktopId);
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A hidden entry is the user's way of deleting an application.
    if (DesktopEntryFile(file.readAll()).value(kDesktopEntry, "Hidden") == "true") return {};
    return path;
}

// A missing file counts as an empty list, but one that exists and cannot be opened gives nullopt.
// Lookups skip such a list, while setDefaultApplication() stops, since writing would replace
// content it never saw.
std::optional<DesktopEntryFile> MimeApps::readList(const QString& path) const {
    QFile file(path);
    if (!file.exists()) return DesktopEntryFile();
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return DesktopEntryFile(file.readAll());
}

QString MimeApps::defaultApplication(const QString& mimeType) const {
    const QString type = canonical(mimeType);
    const auto matches = [&](const QByteArray& key) { return sameType(key, type); };
    for (const QString& path : mimeAppsLists()) {
        const auto list = readList(path);
        if (!list) continue;
        // An application named as default but no longer installed is passed over.
        for (const QString& id : idsOf(list->lastEntry(kDefaultApplications, matches))) {
            if (!desktopFilePath(id).isEmpty()) return id;
        }
    }
    // No list names an installed default, so the added associations and the desktop files' own
    // types decide.
    return associatedApplication(type);
}

// Asks less than defaultApplication(), which gives no answer when several applications merely list
// the type. Here one such application is enough, so two image viewers without a chosen default
// still give true.
bool MimeApps::hasApplication(const QString& mimeType) const {
    if (!defaultApplication(mimeType).isEmpty()) return true;
    const QString type = canonical(mimeType);
    const auto matches = [&](const QByteArray& key) { return sameType(key, type); };
    for (const DesktopFile& desktopFile : desktopFiles()) {
        QFile file(desktopFile.path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const DesktopEntryFile entry(file.readAll());
        if (entry.value(kDesktopEntry, "Hidden") == "true") continue;
        const QByteArrayList types = desktopListItems(entry.value(kDesktopEntry, "MimeType").value_or(QByteArray()));
        if (std::any_of(types.begin(), types.end(), matches)) return true;
    }
    return false;
}

QString MimeApps::associatedApplication(const QString& canonicalType) const {
    const auto matches = [&](const QByteArray& key) { return sameType(key, canonicalType); };
    // Removals apply to their own list, the lists below it and the desktop files.
    QSet<QString> removed;
    for (const QString& path : mimeAppsLists()) {
        const auto list = readList(path);
        if (!list) continue;
        // Removals are read before the additions of the same list so that they apply to them. They
        // add up on the way down: a removal in the user's list hides an addition in a system list,
        // but an addition higher up has already been returned before a lower removal is read.
        for (const QString& id : idsOf(list->lastEntry(kRemovedAssociations, matches))) removed.insert(id);
        for (const QString& id : idsOf(list->lastEntry(kAddedAssociations, matches))) {
            if (!removed.contains(id) && !desktopFilePath(id).isEmpty()) return id;
        }
    }
    // Among applications that only list the type themselves, each desktop picks
    // by rules of its own: only a single one is a clear answer.
    QString only;
    for (const DesktopFile& desktopFile : desktopFiles()) {
        if (removed.contains(desktopFile.id)) continue;
        QFile file(desktopFile.path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const DesktopEntryFile entry(file.readAll());
        if (entry.value(kDesktopEntry, "Hidden") == "true") continue;
        const QByteArrayList types = desktopListItems(entry.value(kDesktopEntry, "MimeType").value_or(QByteArray()));
        if (!std::any_of(types.begin(), types.end(), matches)) continue;
        // A second candidate makes the choice ambiguous, so the search ends without an answer.
        if (!only.isEmpty()) return {};
        only = desktopFile.id;
    }
    return only;
}

bool MimeApps::setDefaultApplication(const QString& mimeType, const QString& desktopId) const {
    // An id that is unknown, unreadable or hidden is refused before any list is touched.
    if (desktopFilePath(desktopId).isEmpty()) return false;
    const QString type = canonical(mimeType);
    const auto matches = [&](const QByteArray& key) { return sameType(key, type); };
    const QByteArray id = desktopId.toUtf8();

    // The user's desktop-specific lists come before the user's own list: one that
    // names a default for the type is rewritten too, or it would still win.
    QStringList targets;
    for (const QString& desktop : m_locations.desktops) {
        const QString path = m_locations.configHome + QLatin1Char('/') + desktop + QLatin1Char('-') + kMimeAppsList;
        const auto list = readList(path);
        // Nothing has been written yet at this point, so an unreadable list stops the change
        // before it starts.
        if (!list) return false;
        // A desktop-specific list without a default for the type does not get in the way and is
        // left alone.
        if (list->lastEntry(kDefaultApplications, matches)) targets.append(path);
    }
    // The user's own list is always a target, even if it does not exist yet.
    targets.append(userMimeAppsList());

    // The targets are written one after the other, so false can also mean that an earlier one was
    // already changed.
    for (const QString& path : targets) {
        auto list = readList(path);
        if (!list) return false;
        const QByteArray before = list->bytes();
        list->putFirstInList(kDefaultApplications, type.toUtf8(), matches, id);
        // The application may have been removed for this type before; that entry would contradict
        // the new default.
        list->removeFromList(kRemovedAssociations, matches, id);
        // A list that already says the same is not written again, so repeating a choice leaves the
        // files untouched.
        if (list->bytes() != before && !writeAtomically(path, list->bytes())) return false;
    }
    return true;
}

}  // namespace glimra
