#include "settings/stored_data.h"

#include <QFile>

#include "media/folder_sort_memory.h"
#include "media/recent_folders.h"
#include "platform/defaults_store.h"
#include "settings/settings_keys.h"

namespace glimra {

const QStringList& storedDataKeys() {
    static const QStringList list{kRecentFoldersKey, QStringLiteral("windowRestoreList"), keys::kDefaultOfferRecords,
                                  keys::kDefaultOfferSession};
    return list;
}

void StoredDataHolders::add(QObject* owner, std::function<void()> forget) {
    m_holders.push_back({owner, std::move(forget)});
}

void StoredDataHolders::forgetAll() const {
    for (const Holder& holder : m_holders) {
        if (holder.owner) holder.forget();
    }
}

void clearStoredData(DefaultsStore& store, const QString& saltFile, const StoredDataHolders* holders) {
    // Pending writes go first, so none of them lands after the removal.
    if (holders) holders->forgetAll();
    for (const QString& key : storedDataKeys()) store.remove(key);
    removeAllFolderSortKeys(store);
    QFile::remove(saltFile);
    store.synchronize();
}

void clearAllStoredData(DefaultsStore& store, const QString& saltFile, RecentFolders& recents,
                        const StoredDataHolders* holders) {
    clearStoredData(store, saltFile, holders);
    recents.reload();
}

void clearAllStoredData(const StoredDataHolders* holders) {
    clearAllStoredData(sharedDefaults(), saltFileURL(), RecentFolders::shared(), holders);
}

}  // namespace glimra
