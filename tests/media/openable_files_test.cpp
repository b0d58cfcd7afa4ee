/*
 * Checks which paths isOpenableURL accepts and which folder openPanelStartFolder proposes. The
 * first test runs a table of folders, files and missing paths, where a known extension is enough
 * by itself and content decides for the others. The second points the environment at a temporary
 * home and creates the candidate folders one by one, so the order of its steps matters.
 */
#include "media/openable_files.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace glimra {
namespace {

TEST(OpenableFiles, FoldersExtensionsAndSniffedTypes) {
    test::TempDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(dir.file(QStringLiteral("unusual.jpe")), "JPEG");  // image content, unlisted extension
    // The byte arrays that contain zeros are given with their length, because a plain literal
    // would be cut at the first zero. The files named X.JPG and clip.m4v hold no usable media and
    // are still accepted, as is a missing .heic.
    const struct Case {
        const char* name;
        QString path;
        bool expected;
    } cases[] = {
        {"empty folder", dir.mkdir(QStringLiteral("empty")), true},
        {"folder named like a photo", dir.mkdir(QStringLiteral("album.png")), true},
        {"upper-case extension, content unknown", dir.write(QStringLiteral("X.JPG"), "not really"), true},
        {"video extension", dir.write(QStringLiteral("clip.m4v"), ""), true},
        {"image content, other extension", dir.file(QStringLiteral("unusual.jpe")), true},
        {"text file", dir.write(QStringLiteral("notes.txt"), "hello"), false},
        {"pdf", dir.write(QStringLiteral("doc.pdf"), "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"), false},
        // Images and videos to the system, but of kinds the program does not read.
        {"icon", dir.write(QStringLiteral("favicon.ico"), QByteArray("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14) + QByteArray(64, '\0')), false},
        {"matroska", dir.write(QStringLiteral("clip.mkv"), QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81\x01\x42\x82\x84webm", 20)), false},
        {"quicktime content, other extension", dir.write(QStringLiteral("clip.qtx"), QByteArray("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20)), true},
        {"missing, by extension", dir.file(QStringLiteral("gone.heic")), true},
        {"missing, other extension", dir.file(QStringLiteral("gone.bin")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOpenableURL(c.path), c.expected);
    }
}

TEST(OpenableFiles, StartFolderFallsBackInOrder) {
    test::TempDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Both variables are set before the first call, so that the answers depend on this home and
    // not on the folders of whoever runs the test.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.file(QStringLiteral(".config")).toUtf8());
    home.write(QStringLiteral(".config/user-dirs.dirs"),
               "XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");

    // The configured folders do not exist yet, so the home itself is the answer. They are then
    // created from the least to the most preferred, and each new one takes over from the one
    // before.
    EXPECT_EQ(openPanelStartFolder(), home.path());
    home.mkdir(QStringLiteral("Desktop"));
    EXPECT_EQ(openPanelStartFolder(), home.file(QStringLiteral("Desktop")));
    home.mkdir(QStringLiteral("Downloads"));
    EXPECT_EQ(openPanelStartFolder(), home.file(QStringLiteral("Downloads")));
    home.mkdir(QStringLiteral("Pictures"));
    EXPECT_EQ(openPanelStartFolder(), home.file(QStringLiteral("Pictures")));

    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace
}  // namespace glimra
