#pragma once
// The sort order the user last chose in each folder, stored under a key made from
// a salted SHA-256 of the folder's path so no path is written in the clear. The
// salt is made once per installation and kept in a file only the user can read.

#include <QString>

#include <optional>

#include "media/sort_order.h"

namespace glimra {

class DefaultsStore;

// $XDG_DATA_HOME/Glimra/.salt
QString saltFileURL();

// The salt, made and saved when the salt file holds none. A salt that cannot be
// saved still serves the current operation.
QString folderSortSalt();

// Lower-case hexadecimal text of a digest.
QString hexDigest(const QByteArray& digest);

// "folderSortH:" + hex SHA-256 of salt, a zero byte and the path.
QString hashedFolderSortKey(const QString& path, const QString& salt);

// The stored value "key:asc" / "key:desc" read back; none when malformed.
std::optional<SortOrder> parseStoredSortOrder(const QString& value);
QString storedSortOrderValue(const SortOrder& order);

// The order remembered for a folder, or none. Safe from any thread.
std::optional<SortOrder> storedSortOrder(const QString& folder);
std::optional<SortOrder> storedSortOrder(const QString& folder, const DefaultsStore& store);

// Remembers an order for a folder and prunes the store to its bound.
void rememberSortOrder(const QString& folder, const SortOrder& order);
void rememberSortOrder(const QString& folder, const SortOrder& order, DefaultsStore& store);

// Keeps at most 200 hashed keys: the ones whose text sorts lowest.
void pruneFolderSortKeys(DefaultsStore& store);

// Converts "folderSort:<path>" keys to hashed keys; gives how many were carried over.
int rehashFolderSortKeys(DefaultsStore& store, const QString& salt);

// Removes every remembered order, hashed or plain.
void removeAllFolderSortKeys(DefaultsStore& store);

}  // namespace glimra
