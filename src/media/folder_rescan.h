#pragma once
// A fresh look at the open folder: what came, what went, whether a shown image
// changed on disk, and the new list. Also tells available files from gone or
// unreadable ones for the moment the user steps onto one.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "media/sort_order.h"
#include "platform/cancel_flag.h"

namespace glimra {

enum class FileAvailability { available, gone, unreadable };

FileAvailability fileAvailability(const QString& url);

class FolderRescan {
public:
    // The decoded-image cache's "which files of this folder changed on disk" (it
    // also drops their cached images).
    using ChangedFiles = std::function<QStringList(const QString& folder)>;

    // Reads the file system; safe on any thread. Once the flag is raised it stops
    // early with an unchanged list (the caller drops it anyway).
    static FolderRescan compute(const QString& folder, const QStringList& snapshot, const std::optional<QString>& shown,
                                const SortOrder& order, const ChangedFiles& changedFiles,
                                const CancelFlag& cancel = {});
    // The same, asking the shared decoded-image cache which files changed.
    static FolderRescan compute(const QString& folder, const QStringList& snapshot, const std::optional<QString>& shown,
                                const SortOrder& order, const CancelFlag& cancel = {});

    QStringList snapshot;
    std::optional<QString> shown;
    bool folderUnavailable = false;
    QStringList files;
    QStringList added;
    QStringList removed;
    bool changedOnDisk = false;
};

struct DroppedFile {
    QString url;
    FileAvailability availability;
    friend bool operator==(const DroppedFile&, const DroppedFile&) = default;
};

struct DropResult {
    QStringList files;
    int index = 0;
    std::vector<DroppedFile> dropped;
};

using AvailabilityCheck = std::function<FileAvailability(const QString& url)>;

// Walks from index in the direction of travel (negative: backwards), dropping
// unavailable files and wrapping past either end, to the first available file.
// The check is fileAvailability unless the caller brings its own.
DropResult dropUnavailableFiles(const QStringList& files, int index, int direction,
                                const AvailabilityCheck& availability = {});

// "This photo is no longer available" / "This photo can't be read", by the last
// dropped entry; none when nothing was dropped.
std::optional<QString> unavailableFileMessage(const std::vector<DroppedFile>& dropped);

}  // namespace glimra
