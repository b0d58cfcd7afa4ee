/*
 * Builds the stamp text from a single stat call. The values set before the call are also the
 * answer for an empty path or a failed stat, so no error is passed on.
 */
#include "media/file_stamp.h"

#include <charconv>
#include <sys/stat.h>

namespace glimra {
namespace {

constexpr double kNanosecondsPerSecond = 1e9;

QString stampTime(double seconds) {
    char buffer[64];
    // Fixed format without a precision gives the shortest digits that round-trip, with no exponent
    // and no terminating null, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace

QString fileStamp(const QString& path) {
    double seconds = 0;
    qint64 size = -1;
    struct stat st {};
    // Follows a final symbolic link: a linked photo changes when its target does.
    if (!path.isEmpty() && ::stat(path.toLocal8Bit().constData(), &st) == 0) {
        seconds = double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / kNanosecondsPerSecond;
        size = qint64(st.st_size);
    }
    return stampTime(seconds) + QLatin1Char('-') + QString::number(size);
}

}  // namespace glimra
