// Finding and setting the default application over mimeapps.list files and
// installed desktop files. The input holds the files, split at NUL bytes: the
// user's list, the user's desktop-specific list, the system's list, the list
// beside the user's applications, then three desktop files. A default found
// is always an installed application, and once this program is made the
// default it is the default found, with the system's files untouched.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/mime_apps.h"
#include "support/fuzz_input.h"

#include <array>

namespace {

using namespace glimra;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

const QString kDesktop = QStringLiteral("xfce");
const QString kOurs = QStringLiteral("glimra.desktop");

struct Place {
    QString folder;  // below the private root
    QString name;
};
const std::array<Place, 7> kPlaces{{
    {QStringLiteral("config"), QStringLiteral("mimeapps.list")},
    {QStringLiteral("config"), QStringLiteral("xfce-mimeapps.list")},
    {QStringLiteral("etc-xdg"), QStringLiteral("mimeapps.list")},
    {QStringLiteral("data/applications"), QStringLiteral("mimeapps.list")},
    {QStringLiteral("data/applications"), QStringLiteral("glimra.desktop")},
    {QStringLiteral("share/applications"), QStringLiteral("other.desktop")},
    {QStringLiteral("share/applications/kde4"), QStringLiteral("viewer.desktop")},
}};

// The shared MIME database would make each run slow; aliases are a small table.
QString canonicalName(const QString& type) {
    if (type == QLatin1String("image/heic")) return QStringLiteral("image/heif");
    if (type == QLatin1String("image/jpg")) return QStringLiteral("image/jpeg");
    return type;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where there is a memory file system: the lists are saved with a
    // flush to disk, which would make each run slow.
    static QTemporaryDir root(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                  ? QStringLiteral("/dev/shm/glimra-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/glimra-fuzz-XXXXXX"));
    const QByteArrayList parts = fuzz::copyOf(data, size).split('\0');
    for (size_t i = 0; i < kPlaces.size(); ++i) {
        const QString folder = root.filePath(kPlaces[i].folder);
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') + kPlaces[i].name);
        if (qsizetype(i) < parts.size()) {
            check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(parts[qsizetype(i)]);
        } else {
            file.remove();
        }
    }
    XdgLocations locations;
    locations.configHome = root.filePath(QStringLiteral("config"));
    locations.configDirs = {root.filePath(QStringLiteral("etc-xdg"))};
    locations.dataHome = root.filePath(QStringLiteral("data"));
    locations.dataDirs = {root.filePath(QStringLiteral("share"))};
    locations.desktops = {kDesktop};

    for (const QString& type : {QStringLiteral("image/png"), QStringLiteral("image/heif")}) {
        const MimeApps apps(locations, canonicalName);
        const QString found = apps.defaultApplication(type);
        check(found.isEmpty() || !apps.desktopFilePath(found).isEmpty());
    }

    const QString systemList = root.filePath(QStringLiteral("etc-xdg/mimeapps.list"));
    const QByteArray systemBefore = contents(systemList);
    const bool installed = !MimeApps(locations, canonicalName).desktopFilePath(kOurs).isEmpty();
    const bool set = MimeApps(locations, canonicalName).setDefaultApplication(QStringLiteral("image/heic"), kOurs);
    check(set == installed);
    if (set) check(MimeApps(locations, canonicalName).defaultApplication(QStringLiteral("image/heif")) == kOurs);
    check(contents(systemList) == systemBefore);
    return 0;
}
