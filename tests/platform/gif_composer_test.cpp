#include "platform/gif_composer.h"

#include "support/temp_dir.h"


#include <gtest/gtest.h>

#include <vector>

namespace glimra {
namespace {

// Five frames over a 64 x 48 screen: a full first frame, then smaller ones at
// offsets that are cleared (to transparent, as browsers do), restored to what
// was before, kept, with many colours (a table of their own) and with
// transparent parts.
QString richGif(const test::TempDir& dir, bool interlaced) {
    const QString path = dir.file(interlaced ? QStringLiteral("interlaced.gif") : QStringLiteral("plain.gif"));
    const QStringList arguments{
        "-delay", "10", "-dispose", "None", "-size", "64x48", "gradient:red-yellow",
        "-dispose", "Background", "-page", "64x48+5+4", "-size", "30x20", "xc:blue",
        "-dispose", "Previous", "-page", "64x48+30+20", "-size", "20x16", "plasma:fractal",
        "-dispose", "None", "-page", "64x48+8+30", "(", "-size", "24x12", "xc:green", "-fill", "red", "-draw",
        "rectangle 4,4 10,8", "-transparent", "green", ")",
        "-page", "64x48+0+0", "-size", "16x16", "xc:white",
        "-interlace", interlaced ? "GIF" : "None", "-loop", "0", path};
    QByteArray log;
    EXPECT_EQ(test::runTool(QStringLiteral("convert"), arguments, &log), 0) << log.toStdString();
    return path;
}

// The frames as ImageMagick composes them, each over the ones before.
std::vector<QImage> composedFrames(const test::TempDir& dir, const QString& path) {
    QByteArray log;
    const QString pattern = dir.file(QStringLiteral("composed-%d.png"));
    EXPECT_EQ(test::runTool(QStringLiteral("convert"), {path, "-coalesce", "PNG32:" + pattern}, &log), 0)
        << log.toStdString();
    std::vector<QImage> frames;
    for (int i = 0;; ++i) {
        const QImage frame(dir.file(QStringLiteral("composed-%1.png").arg(i)));
        if (frame.isNull()) break;
        frames.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return frames;
}

// The same size and pixels, or where they first differ.
::testing::AssertionResult samePixels(const QImage& got, const QImage& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "size " << got.width() << "x" << got.height() << ", want "
                                             << want.width() << "x" << want.height();
    const QImage a = got.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = want.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << std::hex << a.pixel(x, y)
                                                     << ", want " << b.pixel(x, y);
    return ::testing::AssertionSuccess();
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

TEST(GifComposer, ComposesEveryFrameOverTheOnesBeforeAtTheScreensSize) {
    test::TempDir dir;
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const QString path = richGif(dir, interlaced);
        const std::vector<QImage> expected = composedFrames(dir, path);
        ASSERT_EQ(expected.size(), 5u);
        const RegularFile file(path);
        const auto composer = GifComposer::open(file);
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->screenSize(), QSize(64, 48));
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const QImage frame = composer->next({});
            ASSERT_EQ(frame.size(), QSize(64, 48));
            EXPECT_TRUE(samePixels(frame, expected[i]));
        }
        EXPECT_TRUE(composer->next({}).isNull());
        // Again from the start.
        composer->rewind();
        EXPECT_TRUE(samePixels(composer->next({}), expected[0]));
    }
}

TEST(GifComposer, ComposesAtTheSizeShownAndAgainWhenItChanges) {
    test::TempDir dir;
    const QString path = richGif(dir, false);
    const std::vector<QImage> expected = composedFrames(dir, path);
    ASSERT_EQ(expected.size(), 5u);
    const RegularFile file(path);
    const auto composer = GifComposer::open(file);
    ASSERT_TRUE(composer);
    // Shown at a quarter of the screen's side: drawn on a picture of half its side, then shrunk.
    for (size_t i = 0; i < 3; ++i) {
        const QImage frame = composer->next(QSize(16, 16));
        ASSERT_EQ(frame.size(), QSize(16, 12));
        const QImage shrunk = expected[i].scaled(16, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The first frame's gradient is smooth: sampled, it stays close to the whole one shrunk.
        if (i == 0) EXPECT_LE(largestDifference(frame, shrunk), 24);
    }
    // The window grew: the frames so far are composed again at the new size.
    EXPECT_TRUE(samePixels(composer->next(QSize()), expected[3]));
    EXPECT_TRUE(samePixels(composer->next(QSize(100, 100)), expected[4]));
}

TEST(GifComposer, DamagedDataEndsTheFrameOrTheAnimationWithoutReadingPastTheFile) {
    test::TempDir dir;
    const QByteArray whole = test::readFile(richGif(dir, false));
    for (const qsizetype keep : {whole.size() - 1, whole.size() / 2, qsizetype(40), qsizetype(13), qsizetype(6)}) {
        SCOPED_TRACE(keep);
        const RegularFile file(dir.write(QStringLiteral("cut.gif"), whole.first(keep)));
        const auto composer = GifComposer::open(file);
        if (!composer) continue;
        int frames = 0;
        while (frames < 10 && !composer->next({}).isNull()) ++frames;
        EXPECT_LE(frames, 5);
    }
    // Codes that name strings not yet made.
    QByteArray garbled = whole;
    for (qsizetype at = 800; at < garbled.size() - 1; at += 7) garbled[at] = char(0xFF);
    const RegularFile file(dir.write(QStringLiteral("garbled.gif"), garbled));
    const auto composer = GifComposer::open(file);
    ASSERT_TRUE(composer);
    for (int i = 0; i < 10 && !composer->next({}).isNull(); ++i) {
    }
}

}  // namespace
}  // namespace glimra
