/*
 * Opens a group of libraries with dlopen, looks functions up across the group with dlsym, and
 * holds the groups that loaded fully until the process ends. The first failure is kept as text in
 * m_error. That text is also the loaded flag, so a failed lookup turns isLoaded() false as well.
 */
#include "platform/shared_library.h"

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

#include <dlfcn.h>

namespace glimra {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) : m_names(names) {
    for (const char* name : m_names) {
        // Local: the program reaches these only through the tables, and their
        // symbols must not stand in for anything else loaded later.
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror() may give null. The name then stands in, because an empty m_error would
            // count as loaded.
            const char* reason = dlerror();
            m_error = reason ? QString::fromLocal8Bit(reason) : QString::fromLatin1(name);
            return;
        }
        m_handles.push_back(handle);
    }
}

QString SharedLibrary::names() const {
    QStringList list;
    for (const char* name : m_names) list.append(QString::fromLatin1(name));
    return list.join(QStringLiteral(", "));
}

void* SharedLibrary::address(const char* name) const {
    for (void* handle : m_handles) {
        if (void* found = dlsym(handle, name)) return found;
    }
    // Only the first failure is kept: later missing symbols do not replace the reason that gets
    // reported.
    if (m_error.isEmpty()) m_error = QStringLiteral("%1: undefined symbol %2").arg(names(), QLatin1String(name));
    return nullptr;
}

void keepLoaded(std::unique_ptr<SharedLibrary> library, std::shared_ptr<const void> table) {
    static QMutex mutex;
    struct Kept {
        SharedLibrary* library;
        std::shared_ptr<const void> table;
    };
    static auto* const kept = new std::vector<Kept>;  // never freed: nothing closes them
    const QMutexLocker lock(&mutex);
    kept->push_back({library.release(), std::move(table)});
}

void reportMissingLibrary(const SharedLibrary& library, const char* loss) {
    qWarning("Glimra: %s without %s (%s).", loss, qPrintable(library.names()), qPrintable(library.errorString()));
}

}  // namespace glimra
