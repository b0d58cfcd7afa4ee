/*
 * Maps each folder path to a salted hash key in a defaults store and keeps the folder's sort order
 * there as short text. Lookup and remembering both standardize the path and fetch the salt before
 * hashing, so they arrive at the same key. Each write is followed by pruning to a fixed bound.
 * Older entries keyed by the plain path are converted separately, with a salt the caller passes
 * in.
 */
#include "media/folder_sort_memory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

#include "media/file_secret_store.h"
#include "platform/defaults_store.h"
#include "platform/file_paths.h"

namespace glimra {

namespace {

// Neither prefix begins the other: they part at the eleventh character, 'H' against ':', so a
// startsWith test for one kind of key never matches the other.
const QString kHashedPrefix = QStringLiteral("folderSortH:");
const QString kPlainPrefix = QStringLiteral("folderSort:");
const QString kSaltMember = QStringLiteral("salt");
constexpr int kMaxRememberedFolders = 200;

}  // namespace

QString saltFileURL() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Glimra/.salt");
}

QString folderSortSalt() {
    FileSecretStore store(saltFileURL());
    // Every key depends on this value: once the salt differs, entries hashed under the earlier one
    // are no longer found.
    if (auto salt = store.read(kSaltMember)) return *salt;
    const QString salt = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Whether it was stored or not, the fresh salt serves this operation.
    store.write(kSaltMember, salt);
    return salt;
}

QString hexDigest(const QByteArray& digest) { return QString::fromLatin1(digest.toHex()); }

QString hashedFolderSortKey(const QString& path, const QString& salt) {
    QByteArray text = salt.toUtf8();
    // The zero byte marks where the salt ends, so "ab" with "c" and "a" with "bc" hash
    // differently.
    text.append('\0');
    text.append(path.toUtf8());
    return kHashedPrefix + hexDigest(QCryptographicHash::hash(text, QCryptographicHash::Sha256));
}

std::optional<SortOrder> parseStoredSortOrder(const QString& value) {
    const QStringList pieces = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 2) return std::nullopt;
    const auto key = sortKeyFromRawValue(pieces.at(0));
    if (!key) return std::nullopt;
    // Only the key name is validated; any second piece other than "asc" reads as descending.
    return SortOrder{*key, pieces.at(1) == QLatin1String("asc")};
}

QString storedSortOrderValue(const SortOrder& order) {
    return sortKeyRawValue(order.key) + (order.ascending ? QStringLiteral(":asc") : QStringLiteral(":desc"));
}

std::optional<SortOrder> storedSortOrder(const QString& folder) { return storedSortOrder(folder, sharedDefaults()); }

std::optional<SortOrder> storedSortOrder(const QString& folder, const DefaultsStore& store) {
    const QString key = hashedFolderSortKey(standardizedPath(folder), folderSortSalt());
    const auto value = store.stringValue(key);
    if (!value) return std::nullopt;
    return parseStoredSortOrder(*value);
}

void rememberSortOrder(const QString& folder, const SortOrder& order) {
    rememberSortOrder(folder, order, sharedDefaults());
}

void rememberSortOrder(const QString& folder, const SortOrder& order, DefaultsStore& store) {
    const QString key = hashedFolderSortKey(standardizedPath(folder), folderSortSalt());
    store.setString(key, storedSortOrderValue(order));
    pruneFolderSortKeys(store);
}

void pruneFolderSortKeys(DefaultsStore& store) {
    QStringList keys;
    for (const QString& key : store.keys()) {
        if (key.startsWith(kHashedPrefix)) keys.append(key);
    }
    if (keys.size() <= kMaxRememberedFolders) return;
    std::sort(keys.begin(), keys.end());
    // With 203 keys, indexes 200 to 202 go. The order is that of the hash text, not of age.
    for (qsizetype i = kMaxRememberedFolders; i < keys.size(); ++i) store.remove(keys.at(i));
}

int rehashFolderSortKeys(DefaultsStore& store, const QString& salt) {
    int count = 0;
    // Iterates over a copy, since the loop removes and adds keys in the store.
    const QVariantMap all = store.dictionaryRepresentation();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.key().startsWith(kPlainPrefix)) continue;
        const QString path = it.key().mid(kPlainPrefix.size());
        // Removed before the check, so a plain path also goes when its folder no longer exists or
        // its value is not a string; such entries are not counted.
        store.remove(it.key());
        if (pathExists(path) && it.value().typeId() == QMetaType::QString) {
            store.setString(hashedFolderSortKey(path, salt), it.value().toString());
            ++count;
        }
    }
    return count;
}

void removeAllFolderSortKeys(DefaultsStore& store) {
    for (const QString& key : store.keys()) {
        if (key.startsWith(kHashedPrefix) || key.startsWith(kPlainPrefix)) store.remove(key);
    }
}

}  // namespace glimra
