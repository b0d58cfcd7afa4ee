#pragma once
// Whether this program opens each photo format by default, and making it the
// default: the Settings window's "Default photo app" grid and the in-window
// offer both ask here. The answers come from the desktop's own registry
// (mimeapps.list and the installed desktop files), read afresh on every call,
// so a change made elsewhere shows at the next look.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "platform/content_type.h"
#include "platform/mime_apps.h"

namespace glimra {

class DefaultViewer {
public:
    struct HandlerStatus {
        QString label;
        // Every type of the group opens with this program.
        bool isGlimra = false;
        ContentType type = ContentType::unknown;
        QList<ContentType> types;

        bool operator==(const HandlerStatus&) const = default;
    };
    struct Group {
        QString label;
        QList<ContentType> types;
    };

    // Our desktop file ("com.orvanstudio.glimra.desktop"), as the repository
    // holds it; its MimeType list names every type the program opens.
    static QString desktopFileId();
    static QByteArray desktopFile();

    // One group per offer format, in order ("JPEG" ... "WebP").
    static QList<Group> formats();
    // The camera-raw types of our desktop file's MimeType list, in its order.
    static QList<ContentType> declaredDocumentTypes();
    static QList<ContentType> declaredDocumentTypes(
        const QByteArray& desktopFile, const MimeApps::Canonical& canonical = &MimeApps::systemCanonicalName);

    // program: what the user's own desktop entry starts when one has to be
    // written (the running program by default).
    explicit DefaultViewer(XdgLocations locations = XdgLocations::fromEnvironment(), QString appId = desktopFileId(),
                           MimeApps::Canonical canonical = &MimeApps::systemCanonicalName,
                           QString program = QString());

    // The format groups, then "RAW" with the declared raw types when there are any.
    QList<HandlerStatus> statuses() const;
    QList<HandlerStatus> handlerStatus(const QList<Group>& groups) const;
    bool isDefault(ContentType type) const;

    // Makes this program the default for the type; the completion runs once, on
    // the context's thread after this call returns, with true when the lists were
    // written. A program run from where it was built or downloaded has no
    // desktop entry yet: the user's own entry for it is written first (as the
    // install offer writes one), since a default names an entry.
    void makeDefault(ContentType type, QObject* context, std::function<void(bool)> completion) const;

    // $XDG_DATA_HOME/applications/ and our desktop file's name.
    QString userDesktopFile() const;

private:
    bool opensWithUs(const MimeApps& apps, ContentType type) const;
    bool writeUserDesktopEntry() const;

    XdgLocations m_locations;
    QString m_appId;
    MimeApps::Canonical m_canonical;
    QString m_program;
};

}  // namespace glimra
