#pragma once
// The order of a folder's list: a key and a direction, stored as "key:asc".

#include <QString>

#include <array>
#include <optional>

namespace glimra {

enum class SortKey { name, dateModified, dateCreated, dateAdded, size, kind };

inline constexpr std::array<SortKey, 6> kAllSortKeys{SortKey::name,      SortKey::dateModified, SortKey::dateCreated,
                                                     SortKey::dateAdded, SortKey::size,         SortKey::kind};

// The stored words: "name", "dateModified", ...
QString sortKeyRawValue(SortKey key);
std::optional<SortKey> sortKeyFromRawValue(const QString& raw);

struct SortOrder {
    SortKey key = SortKey::name;
    bool ascending = true;
    friend bool operator==(const SortOrder&, const SortOrder&) = default;
};

// The sort record of one file, built afresh for each ordering (the model knows it
// as ViewerModel::Item).
struct SortItem {
    QString url;
    // Seconds since 1970; kDistantPast when missing or not used by the key.
    double date = 0;
    qint64 size = 0;
    QString kind;
};

// Earlier than any file date.
inline constexpr double kDistantPast = -62135769600.0;

}  // namespace glimra
