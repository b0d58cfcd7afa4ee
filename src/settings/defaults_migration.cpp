/*
 * Carries stored settings forward once: folder sort keys are rehashed with a salt kept in a secret
 * file, and a fixed list of keys is copied from an old domain. Each step has its own flag in the
 * current store, set only after its work, so an interrupted run is repeated at the next launch.
 */
#include "settings/defaults_migration.h"

#include <QUuid>

#include "media/file_secret_store.h"
#include "media/folder_sort_memory.h"
#include "platform/defaults_store.h"
#include "platform/preferences.h"

namespace glimra {

namespace {

const QString kMigratedFromPrefix = QStringLiteral("migrated.from.");
const QString kFolderSortsHashedFlag = QStringLiteral("migrated.folderSortsHashed");
const QString kSaltMember = QStringLiteral("salt");

}  // namespace

const QStringList& migratedDefaultsKeys() {
    static const QStringList keys{prefs::termsAcceptedVersion.key, prefs::termsAcceptedDate.key,
                                  prefs::recentFolders.key, prefs::defaultOfferRecords.key,
                                  prefs::defaultOfferSession.key};
    return keys;
}

void runDefaultsMigrations() {
    DefaultsStore& store = sharedDefaults();
    hashFolderSortKeysOnce(store);
    const auto oldStore = openDefaultsSuite(kOldDefaultsDomain);
    migrateDefaultsFromOldDomain(store, oldStore.get(), kOldDefaultsDomain, kCurrentDefaultsDomain);
}

void migrateDefaultsFromOldDomain(DefaultsStore& store, const DefaultsStore* oldStore, const QString& oldName,
                                  const QString& currentName) {
    if (oldName.isEmpty() || oldName == currentName || !oldStore) return;
    const QString flag = kMigratedFromPrefix + oldName;
    if (store.boolValue(flag) == true) return;
    for (const QString& key : migratedDefaultsKeys()) {
        // A value already in the current store wins over the old one, so a repeated run overwrites
        // nothing.
        if (store.contains(key)) continue;
        const QVariant value = oldStore->object(key);
        if (value.isValid()) store.setValue(key, value);
    }
    store.setBool(flag, true);
}

bool hashFolderSortKeysOnce(DefaultsStore& store) { return hashFolderSortKeysOnce(store, saltFileURL()); }

bool hashFolderSortKeysOnce(DefaultsStore& store, const QString& saltFile) {
    if (store.boolValue(kFolderSortsHashedFlag) == true) return true;
    FileSecretStore secrets(saltFile);
    QMap<QString, QString> map = secrets.readMap();
    QString salt = map.value(kSaltMember);
    if (!map.contains(kSaltMember)) {
        salt = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // Reads the file again just before saving, so members added since the first read go back
        // with the salt.
        map = secrets.readMap();
        map.insert(kSaltMember, salt);
        // Keys hashed with a salt that is not on disk could never be found again.
        if (!secrets.save(map)) return false;
    }
    // From here the salt is on disk, either found there or just saved; the flag waits until both
    // key passes are through.
    rehashFolderSortKeys(store, salt);
    pruneFolderSortKeys(store);
    store.setBool(kFolderSortsHashedFlag, true);
    return true;
}

}  // namespace glimra
