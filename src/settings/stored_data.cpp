/*
 * Clears in a fixed order: the holders drop their pending writes, the listed keys and the folder
 * sort keys leave the store, the salt file is deleted, and the store is synchronized.
 */
#include "settings/stored_data.h"

#include <QFile>

#include "media/folder_sort_memory.h"
#include "media/recent_folders.h"
#include "platform/defaults_store.h"
#include "platform/preferences.h"

namespace glimra {

const QStringList& storedDataKeys() {
    static const QStringList list{prefs::recentFolders.key, prefs::windowRestoreList.key,
                                  prefs::defaultOfferRecords.key, prefs::defaultOfferSession.key};
    return list;
}

void StoredDataHolders::add(QObject* owner, std::function<void()> forget) {
    m_holders.push_back({owner, std::move(forget)});
}

void StoredDataHolders::forgetAll() const {
    for (const Holder& holder : m_holders) {
        // The pointer turns null once the owner is destroyed, so a callback that captured that
        // owner is skipped rather than run on a dead object.
        if (holder.owner) holder.forget();
    }
}

void clearStoredData(Preferences& preferences, const QString& saltFile, const StoredDataHolders* holders) {
    DefaultsStore& store = preferences.store();
    // Pending writes go first, so none of them lands after the removal.
    if (holders) holders->forgetAll();
    for (const QString& key : storedDataKeys()) store.remove(key);
    removeAllFolderSortKeys(store);
    QFile::remove(saltFile);
    store.synchronize();
}

void clearAllStoredData(Preferences& preferences, const QString& saltFile, RecentFolders& recents,
                        const StoredDataHolders* holders) {
    clearStoredData(preferences, saltFile, holders);
    // This has to follow the removal: read earlier, the list would still hold the old folders.
    recents.reload();
}

void clearAllStoredData(const StoredDataHolders* holders) {
    clearAllStoredData(Preferences::shared(), saltFileURL(), RecentFolders::shared(), holders);
}

}  // namespace glimra
