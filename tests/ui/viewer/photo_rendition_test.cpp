#include "ui/viewer/photo_rendition.h"

#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(PhotoRendition, DrawsFromTheClosestHalvingAboveTheSizeOnScreen) {
    PhotoRendition rendition;
    QImage bitmap(4096, 2048, QImage::Format_RGB32);
    bitmap.fill(Qt::gray);
    rendition.setBitmap(bitmap);

    // Magnified or shrunk at most twofold: the bitmap itself, and nothing built.
    for (double scale : {4.0, 1.0, 0.5}) {
        SCOPED_TRACE(scale);
        const PhotoRendition::Level level = rendition.levelFor(scale);
        EXPECT_EQ(level.image->size(), bitmap.size());
        EXPECT_EQ(level.factor, 1);
    }
    EXPECT_EQ(rendition.levelCount(), 0);

    // Smaller on screen: the bitmap until the halvings arrive in the background.
    QSignalSpy ready(&rendition, &PhotoRendition::levelsReady);
    EXPECT_EQ(rendition.levelFor(0.3).factor, 1);
    ASSERT_TRUE(ready.wait(10000));
    // 2048, 1024, 512, 256 on the long side.
    EXPECT_EQ(rendition.levelCount(), 4);

    const struct Case {
        double scale;
        double factor;
        QSize size;
    } cases[] = {
        {0.3, 2, QSize(2048, 1024)},   // 0.6 device pixels per level pixel
        {0.25, 2, QSize(2048, 1024)},  // exactly half
        {0.2, 4, QSize(1024, 512)},
        {0.001, 16, QSize(256, 128)},  // the smallest there is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const PhotoRendition::Level level = rendition.levelFor(c.scale);
        EXPECT_EQ(level.factor, c.factor);
        EXPECT_EQ(level.image->size(), c.size);
    }

    // A new bitmap drops the halvings of the old one.
    QImage other(800, 600, QImage::Format_RGB32);
    other.fill(Qt::red);
    rendition.setBitmap(other);
    EXPECT_EQ(rendition.levelCount(), 0);
    EXPECT_EQ(rendition.levelFor(0.3).image->size(), other.size());
}

TEST(PhotoRendition, HalvingsOfAReplacedBitmapAreDropped) {
    PhotoRendition rendition;
    QImage first(4000, 4000, QImage::Format_RGB32);
    first.fill(Qt::gray);
    rendition.setBitmap(first);
    rendition.levelFor(0.1);  // starts building
    QImage second(600, 600, QImage::Format_RGB32);
    second.fill(Qt::red);
    rendition.setBitmap(second);
    QSignalSpy ready(&rendition, &PhotoRendition::levelsReady);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(rendition.levelCount(), 0);
}

}  // namespace
}  // namespace glimra
