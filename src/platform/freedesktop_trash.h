#pragma once
// The Bin as desktop file managers share it (the freedesktop trash
// specification): items of the home volume go to $XDG_DATA_HOME/Trash, items of
// other volumes to that volume's own ".Trash/$UID" (when ".Trash" is a sticky
// folder, not a link) or ".Trash-$UID". Each item sits in files/ beside an
// info/NAME.trashinfo that says where it came from and when. Qt's moveToTrash is
// not used: it trashes into the working folder when ~/.local/share is missing.

#include "platform/trash.h"

#include <sys/types.h>

#include <functional>
#include <optional>

namespace glimra {

class FreedesktopTrash final : public Trash {
public:
    // The volume an item lives on: its device and the top folder of its mount.
    struct Volume {
        dev_t device = 0;
        QString top;
    };
    using VolumeLookup = std::function<std::optional<Volume>(const QString& path)>;

    // dataHome holds the home Bin ("Trash" inside it; made when missing).
    // volumeOf finds an item's volume; tests pass their own to stand in for a
    // second mounted volume.
    explicit FreedesktopTrash(QString dataHome, VolumeLookup volumeOf = &FreedesktopTrash::mountedVolumeOf);

    Expected<TrashedItem, FileError> moveToTrash(const QString& path, const QString& original = {}) override;
    std::optional<FileError> prepareFor(const QString& path) override;
    Expected<QString, FileError> restore(const TrashedItem& item, const QString& destination) override;
    int removeOrphanRecords(const QString& folder, const QDateTime& now) override;

    QString homeTrashPath() const;

    // The real lookup: the item's device (lstat) and the highest folder above it
    // on the same device.
    static std::optional<Volume> mountedVolumeOf(const QString& path);

private:
    // The home Bin, made when missing; none when it cannot be made.
    std::optional<QString> homeTrash() const;
    bool isOnHomeVolume(dev_t device) const;
    std::optional<QString> volumeTrash(const QString& top) const;
    // 0, or the errno of the failed move (EXDEV sends the caller elsewhere).
    int moveInto(const QString& trashFolder, const QString& path, const QString& recordedPath, QString* trashed) const;
    // The Bins that exist for the volume an item lives on (none made here).
    QStringList existingTrashesFor(const QString& path) const;

    QString m_dataHome;
    VolumeLookup m_volumeOf;
};

}  // namespace glimra
