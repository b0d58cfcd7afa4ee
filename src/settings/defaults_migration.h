#pragma once
// One-time conversions of the stored preferences, run at launch before anything
// reads the store.

#include <QString>
#include <QStringList>

namespace glimra {

class DefaultsStore;

inline const QString kOldDefaultsDomain = QStringLiteral("com.example.glimra");
inline const QString kCurrentDefaultsDomain = QStringLiteral("com.orvanstudio.glimra");

// The keys carried over from the old domain, in order.
const QStringList& migratedDefaultsKeys();

// Hashes the plain per-folder sort keys once, then copies the listed keys of the
// old domain once.
void runDefaultsMigrations();

// Copies each listed key the store does not hold yet from the old store, once per
// old name; an absent old store is skipped without marking it done.
void migrateDefaultsFromOldDomain(DefaultsStore& store, const DefaultsStore* oldStore, const QString& oldName,
                                  const QString& currentName);

// Converts "folderSort:<path>" keys to salted hashed keys once. When the salt
// cannot be saved the old keys stay and the flag stays unset, so the next launch
// tries again instead of losing every remembered order. Gives true when done.
bool hashFolderSortKeysOnce(DefaultsStore& store, const QString& saltFile);
bool hashFolderSortKeysOnce(DefaultsStore& store);

}  // namespace glimra
