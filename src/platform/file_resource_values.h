#pragma once
// The facts a sort or an info line reads about one file, in one request.

#include <QString>

#include <optional>

namespace glimra {

struct FileResourceValues {
    // Seconds since 1970 (fractions kept).
    std::optional<double> contentModificationDate;
    // Birth time where the file system records it (statx).
    std::optional<double> creationDate;
    // Linux keeps no "date added to folder"; callers fall back to the creation date.
    std::optional<double> addedToDirectoryDate;
    std::optional<qint64> fileSize;
    // The localized description of the file's sniffed type ("JPEG image").
    std::optional<QString> localizedTypeDescription;
};

// Reads the values; none at all when the file cannot be examined. The type
// description costs a type lookup, so it is read only when asked for.
std::optional<FileResourceValues> readFileResourceValues(const QString& path, bool withTypeDescription);

// The localized description of the file's type, "" when unknown.
QString localizedTypeDescription(const QString& path);

}  // namespace glimra
