#pragma once
// A failed file operation as people read it: one sentence on what failed,
// naming the file ("“beach.jpg” couldn’t be moved to the Bin."), one on why
// ("There isn’t enough space on the disk."), and the system's error number for
// callers that tell permission problems apart from the rest.

#include <QString>

namespace glimra {

struct FileError {
    // The errno value of the failed call; 0 when no system call failed (a check
    // of our own refused the step).
    int code = 0;
    QString description;
    QString reason;

    // No permission, or a read-only volume (EACCES, EPERM, EROFS).
    bool isPermissionError() const;
    // The volume is mounted read-only (EROFS): the callers then give their
    // read-only sentence, as for a folder the user cannot write to. A permission
    // error in a folder the user can write to has another cause (a sticky
    // folder, a Bin elsewhere), given as it is.
    bool isReadOnlyVolume() const;

    // The description as given and the reason the error number stands for.
    static FileError fromErrno(int code, QString description);
};

// A plain sentence for an error number; never the C library's text.
QString reasonForErrno(int code);

// “name” in the typographic quotation marks every message uses.
QString quotedName(const QString& name);

}  // namespace glimra
