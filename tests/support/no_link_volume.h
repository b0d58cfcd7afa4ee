#pragma once
// Tests named "...NoLinkVolume..." run once more with the preloaded stand-in for
// a volume that refuses hard links and both rename flags (support/
// no_links_preload.c, as exFAT through FUSE does); that run sets
// GLIMRA_EXPECT_NO_LINKS. There they first make sure the stand-in is in force,
// so that what they prove is proved on such a volume.

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace glimra::test {

inline bool runsOnNoLinkVolume() { return qEnvironmentVariableIsSet("GLIMRA_EXPECT_NO_LINKS"); }

// In the run that asks for it: link() and a rename with either flag into the
// folder are refused as on exFAT through FUSE. Leaves nothing behind.
inline void expectNoLinkVolumeWhereAsked(const QString& folder) {
    if (!runsOnNoLinkVolume()) return;
    const QByteArray from = QFile::encodeName(folder + QStringLiteral("/.probe-from"));
    const QByteArray to = QFile::encodeName(folder + QStringLiteral("/.probe-to"));
    auto make = [](const QByteArray& path) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    };
    auto renameWith = [&](unsigned flag) {
        errno = 0;
        return ::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flag) == 0 ? 0 : errno;
    };
    ASSERT_TRUE(make(from));
    errno = 0;
    EXPECT_NE(::link(from.constData(), to.constData()), 0);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(renameWith(RENAME_NOREPLACE), EINVAL);
    EXPECT_TRUE(make(to));
    EXPECT_EQ(renameWith(RENAME_EXCHANGE), EINVAL);
    ::unlink(from.constData());
    ::unlink(to.constData());
}

}  // namespace glimra::test
