/*
 * Answers whether this program opens given photo types and registers it as their default through
 * MimeApps. Status queries run from format groups through handlerStatus to opensWithUs, which
 * compares the desktop's handler with m_appId. The embedded desktop file serves twice: its
 * MimeType list supplies the RAW group, and its text is the basis of the entry written for the
 * user. Each public query builds its own MimeApps, and this class keeps no answers between calls.
 */
#include "settings/default_viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>

#include "platform/build_info.h"
#include "platform/desktop_entry_file.h"
#include "platform/run_location.h"
#include "settings/default_offer_format.h"

namespace glimra {

namespace {

const QString kRawGroupLabel = QStringLiteral("RAW");
const QString kDesktopFileResource = QStringLiteral(":/glimra/com.orvanstudio.glimra.desktop");

}  // namespace

QString DefaultViewer::desktopFileId() {
    return QString::fromLatin1(buildinfo::kBundleId) + QStringLiteral(".desktop");
}

QByteArray DefaultViewer::desktopFile() {
    QFile file(kDesktopFileResource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<DefaultViewer::Group> DefaultViewer::formats() {
    QList<Group> groups;
    for (DefaultOfferFormat format : kAllDefaultOfferFormats) groups.append({label(format), {contentType(format)}});
    return groups;
}

QList<ContentType> DefaultViewer::declaredDocumentTypes() { return declaredDocumentTypes(desktopFile()); }

QList<ContentType> DefaultViewer::declaredDocumentTypes(const QByteArray& desktopFile,
                                                        const MimeApps::Canonical& canonical) {
    QList<ContentType> types;
    const auto list = DesktopEntryFile(desktopFile).value("Desktop Entry", "MimeType");
    if (!list) return types;
    for (const QByteArray& item : desktopListItems(*list)) {
        const QString name = QString::fromUtf8(item).toLower();
        // A name found directly in the table skips the alias walk, whose condition needs an
        // unknown type. The walk follows enumerator numbers up to m4vMovie and stops at the first
        // match, so a type numbered after that is reached only by its direct name.
        ContentType type = contentTypeForMimeName(name);
        // An alias of a type in our table counts as that type.
        for (int t = 0; type == ContentType::unknown && t <= int(ContentType::m4vMovie); ++t) {
            const QString known = mimeTypeName(ContentType(t));
            if (!known.isEmpty() && canonical(known) == canonical(name)) type = ContentType(t);
        }
        // Listed types that are not raw are dropped, and two names for one raw type give one
        // entry.
        if (isRawType(type) && !types.contains(type)) types.append(type);
    }
    return types;
}

DefaultViewer::DefaultViewer(XdgLocations locations, QString appId, MimeApps::Canonical canonical, QString program)
    : m_locations(std::move(locations)),
      m_appId(std::move(appId)),
      m_canonical(std::move(canonical)),
      m_program(program.isEmpty() ? runningProgramPath() : std::move(program)) {}

QString DefaultViewer::userDesktopFile() const {
    return m_locations.dataHome + QStringLiteral("/applications/") + m_appId;
}

bool DefaultViewer::writeUserDesktopEntry() const {
    const QByteArray entry = desktopEntryFor(desktopFile(), m_program);
    // Without a data home the path would begin at /applications in the root directory.
    if (entry.isEmpty() || m_locations.dataHome.isEmpty()) return false;
    const QString path = userDesktopFile();
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(entry);
    // QSaveFile remembers a failed write, so commit then returns false and leaves an earlier entry
    // as it was; that is why the result of write is not tested.
    return file.commit();
}

bool DefaultViewer::opensWithUs(const MimeApps& apps, ContentType type) const {
    if (m_appId.isEmpty()) return false;
    const QString handler = apps.defaultApplication(mimeTypeName(type));
    return !handler.isEmpty() && handler.compare(m_appId, Qt::CaseInsensitive) == 0;
}

QList<DefaultViewer::HandlerStatus> DefaultViewer::statuses() const {
    QList<Group> groups = formats();
    const QList<ContentType> raw = declaredDocumentTypes(desktopFile(), m_canonical);
    if (!raw.isEmpty()) groups.append({kRawGroupLabel, raw});
    return handlerStatus(groups);
}

QList<DefaultViewer::HandlerStatus> DefaultViewer::handlerStatus(const QList<Group>& groups) const {
    const MimeApps apps(m_locations, m_canonical);
    QList<HandlerStatus> statuses;
    for (const Group& group : groups) {
        // all_of is true for an empty range and first() needs an element, so an empty group has to
        // be skipped before both.
        if (group.types.isEmpty()) continue;
        const bool all = std::all_of(group.types.begin(), group.types.end(),
                                     [&](ContentType type) { return opensWithUs(apps, type); });
        statuses.append({group.label, all, group.types.first(), group.types});
    }
    return statuses;
}

bool DefaultViewer::isDefault(ContentType type) const { return opensWithUs(MimeApps(m_locations, m_canonical), type); }

void DefaultViewer::makeDefault(ContentType type, QObject* context, std::function<void(bool)> completion) const {
    const QString mimeType = mimeTypeName(type);
    bool written = false;
    if (!mimeType.isEmpty() && !m_appId.isEmpty()) {
        if (MimeApps(m_locations, m_canonical).desktopFilePath(m_appId).isEmpty()) writeUserDesktopEntry();
        // Built anew instead of reusing the one from the check above, so an entry just written is
        // already on disk when this one is made.
        written = MimeApps(m_locations, m_canonical).setDefaultApplication(mimeType, m_appId);
    }
    // The call is queued even when the type name or app id is empty, and then reports false. Qt
    // drops it if the context is destroyed first.
    QMetaObject::invokeMethod(
        context, [completion = std::move(completion), written] { completion(written); }, Qt::QueuedConnection);
}

}  // namespace glimra
