/*
 * Reads a file's dates and size with a single statx call and, on request, adds the description of
 * its type from the MIME database.
 */
#include "platform/file_resource_values.h"

#include <QFile>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>

namespace glimra {

namespace {

// 12 s and 500,000,000 ns give 12.5.
double seconds(const struct statx_timestamp& t) { return double(t.tv_sec) + double(t.tv_nsec) / 1e9; }

}  // namespace

std::optional<FileResourceValues> readFileResourceValues(const QString& path, bool withTypeDescription) {
    struct statx st {};
    const QByteArray encoded = QFile::encodeName(path);
    // With no flags set, a symbolic link is followed and the values are its target's.
    if (::statx(AT_FDCWD, encoded.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return std::nullopt;
    FileResourceValues values;
    // The mask tells which fields were really filled in. Without these tests, a missing birth time
    // would pass for a date in 1970.
    if (st.stx_mask & STATX_MTIME) values.contentModificationDate = seconds(st.stx_mtime);
    if (st.stx_mask & STATX_BTIME) values.creationDate = seconds(st.stx_btime);
    if (st.stx_mask & STATX_SIZE) values.fileSize = qint64(st.stx_size);
    if (withTypeDescription) values.localizedTypeDescription = localizedTypeDescription(path);
    return values;
}

QString localizedTypeDescription(const QString& path) {
    // QMimeDatabase is documented thread-safe; one instance per thread avoids its lock.
    thread_local QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(path, QMimeDatabase::MatchDefault);
    return type.isValid() ? type.comment() : QString();
}

}  // namespace glimra
