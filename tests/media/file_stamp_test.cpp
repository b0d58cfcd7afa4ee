/*
 * Pins the text form of a file's stamp and what makes it change, using real files whose
 * modification times are set explicitly so that results do not depend on the clock.
 */
#include "media/file_stamp.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace glimra {
namespace {

void setModificationTime(const QString& path, time_t seconds, long nanoseconds) {
    // The first element is the access time and the second the modification time; both get the same
    // value.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0), 0);
}

TEST(FileStamp, IsTimeAndSizeJoinedByAHyphen) {
    test::TempDir dir;
    const QString path = dir.write(QStringLiteral("a.jpg"), QByteArray(300, 'x'));
    setModificationTime(path, 2, 500'000'000);
    // Half a second prints as ".5" without trailing zeros, while a whole second keeps ".0".
    EXPECT_EQ(fileStamp(path), QStringLiteral("2.5-300"));
    setModificationTime(path, 1'700'000'000, 0);
    EXPECT_EQ(fileStamp(path), QStringLiteral("1700000000.0-300"));
    setModificationTime(path, 1'700'000'000, 250'000'000);
    EXPECT_EQ(fileStamp(path), QStringLiteral("1700000000.25-300"));
}

TEST(FileStamp, UnreadableFilesShareOneStamp) {
    test::TempDir dir;
    // Time 0.0, the joining hyphen, then size -1, hence two hyphens in a row.
    EXPECT_EQ(fileStamp(dir.file(QStringLiteral("missing.jpg"))), QStringLiteral("0.0--1"));
    EXPECT_EQ(fileStamp(QString()), QStringLiteral("0.0--1"));
}

TEST(FileStamp, ChangesWithSizeAloneAndWithTimeAlone) {
    test::TempDir dir;
    const QString path = dir.write(QStringLiteral("a.png"), "1234");
    setModificationTime(path, 1000, 0);
    const QString before = fileStamp(path);
    dir.write(QStringLiteral("a.png"), "12345");
    // Writing moved the modification time, so it is put back to leave size, 4 against 5 bytes, as
    // the sole difference.
    setModificationTime(path, 1000, 0);
    const QString resized = fileStamp(path);
    EXPECT_NE(before, resized);
    setModificationTime(path, 1001, 0);
    EXPECT_NE(resized, fileStamp(path));
}

}  // namespace
}  // namespace glimra
