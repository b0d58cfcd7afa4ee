/*
 * Passes one file on to other desktop programs, over D-Bus to show it in its folder and through
 * detached processes to mail or open it. For opening, applicationsOpening reads Exec lines out of
 * desktop files, and launchWith has execArguments split the chosen line into words before the path
 * goes in, so a space in a file name cannot make extra arguments. Mailing and the folder fallback
 * first ask desktopHandles for a handler, because a launcher can start and still open nothing.
 */
#include "platform/file_manager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QProcess>

#include <algorithm>
#include <QUrl>

#include "platform/desktop_entry_file.h"
#include "platform/file_paths.h"
#include "platform/mime_apps.h"

namespace glimra {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");

const QByteArray kEntryGroup = "Desktop Entry";
const QString kOwnDesktopId = QStringLiteral("com.orvanstudio.glimra.desktop");

// The user's own folder comes first. applicationsOpening keeps the first file it meets for an id,
// so this order lets a user's entry win over a system one.
QStringList defaultApplicationFolders() {
    const XdgLocations locations = XdgLocations::fromEnvironment();
    QStringList folders{locations.dataHome + QStringLiteral("/applications")};
    for (const QString& data : locations.dataDirs) folders.append(data + QStringLiteral("/applications"));
    return folders;
}

// A missing key counts as false, and so does any spelling other than lower-case "true".
bool isTrue(const std::optional<QByteArray>& value) { return value && value->trimmed() == "true"; }

// False when nothing opens folders (xdg-open would start and fail unseen).
bool openFolderOf(const QString& path) {
    return desktopHandles(QStringLiteral("inode/directory")) &&
           QDesktopServices::openUrl(QUrl::fromLocalFile(parentPath(path)));
}

}  // namespace

bool desktopHandles(const QString& mimeType) { return MimeApps(XdgLocations::fromEnvironment()).hasApplication(mimeType); }

void revealInFileManager(const QString& path, std::function<void()> failed) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Queued, so that the callback runs from the event loop after this function has returned,
        // as it does when a D-Bus reply fails.
        if (!openFolderOf(path) && failed) QMetaObject::invokeMethod(qApp, failed, Qt::QueuedConnection);
        return;
    }
    // The interface has the same name as the service, so kService is passed twice.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous: starting a file manager on demand can take seconds.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The reply comes after this function has returned, so the lambda holds its own path and
    // callback.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [path, failed = std::move(failed)](QDBusPendingCallWatcher* done) {
                         // The order of the tests matters: the folder is tried only after an
                         // error, and the callback is checked last, so the fallback happens even
                         // when none was given.
                         if (done->isError() && !openFolderOf(path) && failed) failed();
                         // The watcher is still emitting its signal here, so it must not be
                         // deleted at once.
                         done->deleteLater();
                     });
}

QStringList emailCommand(const QString& path) { return {QStringLiteral("xdg-email"), QStringLiteral("--attach"), path}; }

bool emailFile(const QString& path) {
    // startDetached reports only whether xdg-email itself started, so a missing mail handler has
    // to be noticed beforehand.
    if (!desktopHandles(QStringLiteral("x-scheme-handler/mailto"))) return false;
    QStringList command = emailCommand(path);
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command);
}

QList<DesktopApplication> applicationsOpening(const QString& path, const QStringList& applicationFolders) {
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(path);
    QStringList accepted{type.name()};
    // Desktop files may list the type under another of its names. Parent types are not added, so
    // an application that lists only a more general type is not offered.
    accepted += type.aliases();
    QSet<QString> seen;
    QList<DesktopApplication> applications;
    for (const QString& folder : applicationFolders.isEmpty() ? defaultApplicationFolders() : applicationFolders) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            // The id is the path below the folder with dashes for slashes: "kde/viewer.desktop"
            // becomes "kde-viewer.desktop". The extra 1 skips the separator, so the folder must be
            // given without a trailing slash.
            const QString id = file.mid(folder.size() + 1).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id)) continue;
            // Claimed before the entry is read or judged, so a user's hidden entry also suppresses
            // the system entry of the same id.
            seen.insert(id);
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) continue;
            // Reads at most 1 MiB (1,048,576 bytes), so an oversized file cannot fill the memory.
            const DesktopEntryFile entry(input.read(1 << 20));
            if (id == kOwnDesktopId || isTrue(entry.value(kEntryGroup, "NoDisplay")) ||
                isTrue(entry.value(kEntryGroup, "Hidden")) ||
                entry.value(kEntryGroup, "Type").value_or(QByteArray()).trimmed() != "Application") {
                continue;
            }
            bool opens = false;
            for (const QByteArray& listed : desktopListItems(entry.value(kEntryGroup, "MimeType").value_or(QByteArray())))
                opens = opens || accepted.contains(QString::fromUtf8(listed));
            const QString exec = QString::fromUtf8(entry.value(kEntryGroup, "Exec").value_or(QByteArray())).trimmed();
            const QString name = QString::fromUtf8(entry.value(kEntryGroup, "Name").value_or(QByteArray())).trimmed();
            if (!opens || exec.isEmpty() || name.isEmpty()) continue;
            applications.append({id, name, exec});
        }
    }
    std::sort(applications.begin(), applications.end(), [](const DesktopApplication& a, const DesktopApplication& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return applications;
}

QStringList execArguments(const QString& exec, const QString& path) {
    // Split as the desktop entry format quotes: double quotes group, a
    // backslash inside them escapes the next character.
    QStringList words;
    QString word;
    bool quoted = false;
    // Kept apart from the word's text so that an empty pair of quotes still counts as a word: a ""
    // b gives three words, the middle one empty.
    bool inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            // Quotes may open in the middle of a word and do not end it: a"b c"d is the single
            // word ab cd.
            quoted = true;
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord) words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // A quote that never closes makes the whole line unreadable; launchWith takes the empty list
    // as a failure.
    if (quoted) return {};
    if (inWord) words.append(word);

    // The path goes in only after splitting: "viewer --new %f" with "/a b.jpg" gives three
    // arguments, the last being the whole path.
    QStringList arguments;
    for (const QString& each : words) {
        if (each == QLatin1String("%f") || each == QLatin1String("%F")) {
            arguments.append(path);
            continue;
        }
        if (each == QLatin1String("%u") || each == QLatin1String("%U")) {
            arguments.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
            continue;
        }
        // Other codes stand alone (%i, %c, %k) or inside a word: dropped; "%%" is "%".
        if (each.size() == 2 && each.at(0) == QLatin1Char('%')) continue;
        QString expanded;
        // A percent sign takes the next character with it, so "50%%" gives "50%". One at the very
        // end has nothing to take and stays.
        for (qsizetype i = 0; i < each.size(); ++i) {
            if (each.at(i) == QLatin1Char('%') && i + 1 < each.size()) {
                if (each.at(i + 1) == QLatin1Char('%')) expanded += QLatin1Char('%');
                ++i;
                continue;
            }
            expanded += each.at(i);
        }
        arguments.append(expanded);
    }
    if (arguments.isEmpty()) return {};
    return arguments;
}

bool launchWith(const DesktopApplication& application, const QString& path) {
    QStringList arguments = execArguments(application.exec, path);
    // Also guards takeFirst, which needs a list that is not empty.
    if (arguments.isEmpty()) return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}

}  // namespace glimra
