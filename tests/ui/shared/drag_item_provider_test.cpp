/*
 * Checks the QMimeData that dragItemProvider builds for a dragged file, from an absent URL to a
 * file replaced in mid-drag. A readable image must offer its URL and its exact bytes under the
 * type found in its content, while the unreadable cases fall back to the URL alone. Tests that
 * need files build them in their own TempDir, and a unique_ptr owns each result.
 */
#include "ui/shared/drag_item_provider.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace glimra {
namespace {

// Gives an empty array when the file can't be opened, so a failed read looks the same as an empty
// file.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DragItemProvider, NoFileGivesEmptyData) {
    std::unique_ptr<QMimeData> data(dragItemProvider(std::nullopt));
    EXPECT_TRUE(data->formats().isEmpty());
    EXPECT_FALSE(data->hasUrls());
}

TEST(DragItemProvider, ReadableFilesOfferTheirContentsUnderTheirType) {
    test::TempDir dir;
    const QString jpeg = dir.writeImage(QStringLiteral("photo.jpg"), 8, 8);
    // A PNG behind a .jpg name is offered as what it is.
    QImage square(4, 4, QImage::Format_ARGB32);
    square.fill(Qt::blue);
    const QString misnamed = dir.file(QStringLiteral("really png.jpg"));
    square.save(misnamed, "PNG");
    struct Case {
        const char* name;
        QString path;
        QString type;
    };
    const Case cases[] = {
        {"jpeg", jpeg, QStringLiteral("image/jpeg")},
        {"png named jpg", misnamed, QStringLiteral("image/png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = QUrl::fromLocalFile(c.path);
        std::unique_ptr<QMimeData> data(dragItemProvider(url));
        EXPECT_EQ(data->urls(), QList<QUrl>{url});
        EXPECT_TRUE(data->hasFormat(c.type));
        EXPECT_TRUE(data->formats().contains(c.type));
        EXPECT_EQ(data->data(c.type), bytesOf(c.path));
    }
}

TEST(DragItemProvider, UnreadableThingsStillOfferTheirURL) {
    test::TempDir dir;
    const QString fifo = dir.file(QStringLiteral("pipe.jpg"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // provider that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"gone", dir.file(QStringLiteral("vanished.jpg"))},
        {"fifo", fifo},
        {"folder", dir.mkdir(QStringLiteral("album.jpg"))},
        {"not a photo", dir.write(QStringLiteral("notes.jpg"), "just some words")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = QUrl::fromLocalFile(c.path);
        std::unique_ptr<QMimeData> data(dragItemProvider(url));
        EXPECT_EQ(data->urls(), QList<QUrl>{url});
        // Comparing the whole list also proves that no image type is offered beside the URL.
        EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/uri-list")});
    }
}

TEST(DragItemProvider, ContentsComeFromTheFileCheckedWhenTheDragBegan) {
    test::TempDir dir;
    const QString path = dir.writeImage(QStringLiteral("photo.png"), 6, 6, Qt::green);
    // Must be read before the removal below, since the path then leads to other bytes: a 9 by 9
    // red image instead of the 6 by 6 green one.
    const QByteArray original = bytesOf(path);
    std::unique_ptr<QMimeData> data(dragItemProvider(QUrl::fromLocalFile(path)));
    // Replaced under the same name while the drag is under way.
    ASSERT_TRUE(QFile::remove(path));
    dir.writeImage(QStringLiteral("photo.png"), 9, 9, Qt::red);
    EXPECT_EQ(data->data(QStringLiteral("image/png")), original);
}

}  // namespace
}  // namespace glimra
