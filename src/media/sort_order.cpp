/*
 * Maps sort keys to their stored words and back; the switch is the single table, and the reverse
 * lookup compares each key's word exactly, case included.
 */
#include "media/sort_order.h"

namespace glimra {

QString sortKeyRawValue(SortKey key) {
    switch (key) {
    case SortKey::name: return QStringLiteral("name");
    case SortKey::dateModified: return QStringLiteral("dateModified");
    case SortKey::dateCreated: return QStringLiteral("dateCreated");
    case SortKey::dateAdded: return QStringLiteral("dateAdded");
    case SortKey::size: return QStringLiteral("size");
    case SortKey::kind: return QStringLiteral("kind");
    }
    return QStringLiteral("name");
}

std::optional<SortKey> sortKeyFromRawValue(const QString& raw) {
    for (SortKey key : kAllSortKeys) {
        if (sortKeyRawValue(key) == raw) return key;
    }
    // An unknown or empty word gives none, not the name key.
    return std::nullopt;
}

}  // namespace glimra
