#include "media/transparency_probe.h"

#include "media/fake_image_roads.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

namespace glimra {
namespace {

QImage filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An opaque image with a transparent frame `border` pixels wide.
QImage withBorder(int side, int border) {
    QImage image = filled(side, side, Qt::transparent);
    QPainter(&image).fillRect(border, border, side - 2 * border, side - 2 * border, Qt::white);
    return image;
}

// An opaque image with a transparent square hole in the middle.
QImage withHole(int side, int hole) {
    QImage image = filled(side, side, Qt::white);
    const int at = (side - hole) / 2;
    for (int y = at; y < at + hole; ++y)
        for (int x = at; x < at + hole; ++x) image.setPixelColor(x, y, Qt::transparent);
    return image;
}

// Left column alpha a, everything else opaque grey: one column of 10 is 10 %.
QImage columnWithAlpha(int alpha) {
    QImage image = filled(10, 10, QColor(128, 128, 128));
    for (int y = 0; y < 10; ++y) image.setPixelColor(0, y, QColor(0, 0, 0, alpha));
    return image;
}

TEST(TransparencyProbe, HasTransparencyRules) {
    const struct Case {
        const char* name;
        QImage image;
        bool expected;
    } cases[] = {
        {"opaque", filled(40, 30, Qt::red), false},
        {"fully transparent", filled(40, 30, Qt::transparent), true},
        // 4 of 100 pixels round the edge: 15.4 % of the area, all in the margins.
        {"border of 15 %", withBorder(100, 4), false},
        // The same share as a hole in the middle reaches the inner region.
        {"hole of 15 %", withHole(100, 39), true},
        {"border of 20 %", withBorder(100, 6), true},
        {"hole of 9 %", withHole(100, 30), false},
        {"1 x 1 transparent, its one pixel inner", filled(1, 1, Qt::transparent), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TransparencyProbe::analyse(c.image).hasTransparency, c.expected);
    }
}

TEST(TransparencyProbe, AlphaThresholds) {
    // 3 of 10 columns with alpha a make 30 %: transparent when a <= 249.
    const auto threeColumns = [](int alpha) {
        QImage image = filled(10, 10, Qt::white);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 3; ++x) image.setPixelColor(x, y, QColor(0, 0, 0, alpha));
        return image;
    };
    EXPECT_FALSE(TransparencyProbe::analyse(threeColumns(250)).hasTransparency);
    EXPECT_TRUE(TransparencyProbe::analyse(threeColumns(249)).hasTransparency);

    // Visible from alpha 129: a black column then pulls the darkest value to 0.
    EXPECT_DOUBLE_EQ(TransparencyProbe::analyse(columnWithAlpha(129)).darkestVisible, 0.0);
    const TransparencyInfo hidden = TransparencyProbe::analyse(columnWithAlpha(128));
    EXPECT_NEAR(hidden.darkestVisible, 128.0 / 255 * 1.0, 1e-9);
    EXPECT_NEAR(hidden.darkestVisible, hidden.lightestVisible, 1e-12);
}

TEST(TransparencyProbe, Statistics) {
    const TransparencyInfo opaque = TransparencyProbe::analyse(filled(8, 8, QColor(255, 0, 0)));
    EXPECT_FALSE(opaque.hasTransparency);
    EXPECT_NEAR(opaque.visibleLuminance, 0.2126, 1e-9);
    EXPECT_NEAR(opaque.visibleChroma, 1.0, 1e-9);
    EXPECT_EQ(opaque.averageColour, (RGB{1, 0, 0}));
    EXPECT_EQ(opaque.nearBlackShare, 0);
    EXPECT_EQ(opaque.nearWhiteShare, 0);

    // Half black, half white, each visible: shares of one half; the average is grey.
    QImage halves = filled(10, 10, Qt::white);
    QPainter(&halves).fillRect(0, 0, 5, 10, Qt::black);
    const TransparencyInfo info = TransparencyProbe::analyse(halves);
    EXPECT_DOUBLE_EQ(info.nearBlackShare, 0.5);
    EXPECT_DOUBLE_EQ(info.nearWhiteShare, 0.5);
    EXPECT_DOUBLE_EQ(info.darkestVisible, 0.0);
    EXPECT_NEAR(info.lightestVisible, 1.0, 1e-12);
    EXPECT_NEAR(info.averageColour.r, 0.5, 1e-12);

    // Semi-transparent pixels count by their alpha and are un-premultiplied.
    const TransparencyInfo half = TransparencyProbe::analyse(filled(4, 4, QColor(0, 0, 255, 200)));
    EXPECT_TRUE(half.hasTransparency);
    EXPECT_NEAR(half.averageColour.b, 1.0, 0.01);
    EXPECT_NEAR(half.visibleLuminance, 0.0722, 0.001);

    // Nothing visible: every field but the flag as for an opaque image.
    TransparencyInfo none = TransparencyProbe::analyse(filled(5, 5, Qt::transparent));
    EXPECT_TRUE(none.hasTransparency);
    none.hasTransparency = false;
    EXPECT_EQ(none, TransparencyInfo::opaque());

    EXPECT_EQ(TransparencyProbe::analyse(QImage()), TransparencyInfo::opaque());
}

TEST(TransparencyProbe, SamplesAtMost256OnTheLongSide) {
    // 512 x 100 is sampled at 256 x 50: the transparent right half stays half.
    QImage wide = filled(512, 100, Qt::black);
    QPainter(&wide).fillRect(256, 0, 256, 100, Qt::white);
    const TransparencyInfo info = TransparencyProbe::analyse(wide);
    EXPECT_NEAR(info.nearBlackShare, 0.5, 0.02);

    // A 100 x 40 image keeps its size: a single transparent pixel out of 4000.
    QImage small = filled(100, 40, Qt::white);
    small.setPixelColor(50, 20, Qt::transparent);
    EXPECT_FALSE(TransparencyProbe::analyse(small).hasTransparency);
}

void setModificationTime(const QString& path, time_t seconds) {
    const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(TransparencyProbe, InfoOfFilesIsCachedPerVersion) {
    test::TempDir dir;
    test::FakeImageRoads fake;
    ImageCache images(fake.roads());
    TransparencyProbe probe(images);

    const QString video = dir.write(QStringLiteral("clip.mov"));
    EXPECT_EQ(probe.infoBlocking(video), TransparencyInfo::opaque());
    EXPECT_EQ(fake.calls(QStringLiteral("posterFrame"), video, 256) +
                  fake.calls(QStringLiteral("videoThumbnail"), video, 256),
              0);
    EXPECT_EQ(probe.cachedCount(), 0);

    const QString bad = dir.write(QStringLiteral("bad.png"));
    fake.setFails(bad, true);
    EXPECT_EQ(probe.infoBlocking(bad), TransparencyInfo::opaque());
    EXPECT_EQ(probe.infoBlocking(bad), TransparencyInfo::opaque());
    EXPECT_EQ(fake.photoCalls(bad, 256), 2);  // failures are tried again
    EXPECT_EQ(probe.cachedCount(), 0);

    const QString photo = dir.write(QStringLiteral("p.png"));
    setModificationTime(photo, 1000000);
    const TransparencyInfo first = probe.infoBlocking(photo);
    EXPECT_EQ(first.averageColour, (RGB{0, 0, 1}));  // the fake photo road paints blue
    probe.infoBlocking(photo);
    EXPECT_EQ(probe.cachedCount(), 1);

    // A new modification time is a new key, analysed afresh.
    setModificationTime(photo, 2000000);
    images.removeAll();
    probe.infoBlocking(photo);
    EXPECT_EQ(probe.cachedCount(), 2);
    EXPECT_EQ(fake.photoCalls(photo, 256), 2);
}

TEST(TransparencyProbe, AJpegIsOpaqueWithoutADecode) {
    test::TempDir dir;
    test::FakeImageRoads fake;
    ImageCache images(fake.roads());
    TransparencyProbe probe(images);
    const QString jpeg = dir.writeImage(QStringLiteral("photo.jpg"), 40, 30);
    EXPECT_EQ(probe.infoBlocking(jpeg), TransparencyInfo::opaque());
    EXPECT_EQ(fake.photoCalls(jpeg, 256), 0);
    // Decided by the bytes: a PNG named like a JPEG is analysed.
    const QString png = dir.file(QStringLiteral("named.jpg"));
    ASSERT_TRUE(QFile::copy(dir.writeImage(QStringLiteral("real.png"), 40, 30), png));
    probe.infoBlocking(png);
    EXPECT_EQ(fake.photoCalls(png, 256), 1);
}

TEST(TransparencyProbe, AsyncInfoAnswersOnTheMainThread) {
    test::TempDir dir;
    test::FakeImageRoads fake;
    ImageCache images(fake.roads());
    TransparencyProbe probe(images);
    QObject context;
    std::optional<TransparencyInfo> answer;
    probe.info(dir.write(QStringLiteral("p.png")), &context, [&](const TransparencyInfo& info) { answer = info; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->hasTransparency);
}

}  // namespace
}  // namespace glimra
