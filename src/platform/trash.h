#pragma once
// The Bin: where a moved file waits until the user empties it, and where it can
// be put back from. The program reaches it only through this interface (the
// freedesktop trash on the desktop, one fake in the tests).

#include "platform/expected.h"
#include "platform/file_error.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace glimra {

// One item the Bin holds: where it was, and where the Bin keeps it.
struct TrashedItem {
    QString original;
    QString trashed;
    bool operator==(const TrashedItem&) const = default;
};

class Trash {
public:
    virtual ~Trash() = default;

    // Moves the file, link or folder at path into the Bin of its volume. The Bin
    // records `original` as the place it came from (path when empty): a backup
    // kept in a hidden folder is recorded at the photo's own place, so the file
    // manager puts it back there. Fails, moving nothing, when the volume has no
    // Bin this user can use; never deletes instead.
    virtual Expected<TrashedItem, FileError> moveToTrash(const QString& path, const QString& original = {}) = 0;

    // Makes ready the Bin that takes the items of path's volume (its folders made
    // when missing), so that a step whose old file must end in the Bin can be
    // refused before it changes anything. The error moveToTrash gives when the
    // volume has no Bin this user can use; none when there is one.
    virtual std::optional<FileError> prepareFor(const QString& path) = 0;

    // Moves the item back out of the Bin to destination, which must be free (a
    // name that appeared meanwhile is reported, never replaced), and forgets the
    // Bin's record of it. The caller picks the destination.
    virtual Expected<QString, FileError> restore(const TrashedItem& item, const QString& destination) = 0;

    // Removes the records of items the Bin no longer holds (a move or a put-back
    // killed between its two steps left them), in the Bin that takes folder's
    // items; only records older than an hour at now, so that a move another
    // program has under way keeps its own. Gives the number removed.
    virtual int removeOrphanRecords(const QString& folder, const QDateTime& now) = 0;
};

// The Bin of the desktop session (the freedesktop trash of $XDG_DATA_HOME and of
// each volume), made on first use.
Trash& systemTrash();

}  // namespace glimra
