// The frames of animated GIF, WebP and PNG files, decoded one after another at
// the size asked; GIFs written byte by byte for the hostile cases, the others
// made by ffmpeg.

#include "platform/animation_decoder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <string>
#include <vector>

#include "platform/animation_frames.h"
#include "platform/image_source.h"
#include "platform/regular_file.h"
#include "support/apng_writer.h"
#include "support/gif_writer.h"
#include "support/guarded_run.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

const QList<QColor> kPalette{Qt::red, QColor(0, 255, 0), Qt::blue, Qt::white};

QColor centreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

QImage solid(QColor colour) {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Three frames, red, green and blue, a tenth of a second each; WebP made by
// ImageMagick (ffmpeg's WebP writer merges and drops frames).
QString makeWebp(const test::TempDir& dir, const QString& name) {
    const QString path = dir.file(name);
    const QStringList args{"-delay", "10", "-size", "80x60", "xc:red", "xc:lime", "xc:blue",
                           "-loop", "0", "-define", "webp:lossless=true", path};
    return test::haveTool(QStringLiteral("convert")) && test::runTool(QStringLiteral("convert"), args) == 0 ? path
                                                                                                           : QString();
}

TEST(AnimationDecoder, DecodesEachFormatFrameByFrameAtTheSizeAsked) {
    if (!test::haveTool(QStringLiteral("convert"))) GTEST_SKIP() << "ImageMagick is needed to make the WebP";
    test::TempDir dir;
    const struct Case {
        const char* name;
        QString path;
        int plays;
    } cases[] = {
        {"gif", dir.write(QStringLiteral("a.gif"), test::makeGif({80, 60}, kPalette, {{10, 0}, {10, 1}, {10, 2}})), 0},
        {"webp", makeWebp(dir, QStringLiteral("a.webp")), 0},
        {"apng",
         dir.write(QStringLiteral("a.png"),
                   test::makeApng({{solid(Qt::red)}, {solid(QColor(0, 255, 0))}, {solid(Qt::blue)}}, 3)),
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.isEmpty());
        auto decoder = AnimationDecoder::open(c.path);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->canvasSize(), QSize(80, 60));
        EXPECT_EQ(decoder->frameCount(), 3);
        EXPECT_EQ(decoder->plays(), c.plays);
        const QColor colours[] = {Qt::red, QColor(0, 255, 0), Qt::blue};
        for (const QColor& colour : colours) {
            const auto frame = decoder->next(QSize(40, 40));
            ASSERT_TRUE(frame.has_value());
            // Fitted into the size, the aspect kept.
            EXPECT_EQ(frame->image.size(), QSize(40, 30));
            const QColor centre = centreOf(frame->image);
            EXPECT_NEAR(centre.red(), colour.red(), 8);
            EXPECT_NEAR(centre.green(), colour.green(), 8);
            EXPECT_NEAR(centre.blue(), colour.blue(), 8);
            ASSERT_TRUE(frame->delays.delayTime.has_value());
            EXPECT_NEAR(*frame->delays.delayTime, 0.1, 1e-6);
        }
        EXPECT_FALSE(decoder->next(QSize(40, 40)).has_value());
        // Again from the start; never enlarged beyond the file's own size.
        ASSERT_TRUE(decoder->rewind());
        const auto first = decoder->next(QSize(800, 800));
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->image.size(), QSize(80, 60));
        EXPECT_NEAR(centreOf(first->image).red(), 255, 8);
    }
}

// Frames are converted into the picture through FFmpeg's converter, which
// writes whole vector blocks: at widths that are not a multiple of its block it
// wrote past the end of the frame's buffer. The table runs in this process and
// again in a guarded child (support/guarded_run.h), where such a write ends the
// child. The outer run makes the files.
constexpr char kApngFramesVariable[] = "GLIMRA_TEST_APNG_FRAMES";

struct ApngFrameCase {
    QSize size;
    int bound;
    QSize shown;
};

const std::vector<ApngFrameCase>& apngFrameCases() {
    static const std::vector<ApngFrameCase> cases{
        {{48, 36}, 128, {48, 36}},      {{64, 48}, 128, {64, 48}},       {{72, 48}, 128, {72, 48}},
        {{540, 960}, 128, {72, 128}},   {{568, 320}, 128, {128, 72}},    {{1080, 1920}, 128, {72, 128}},
        {{48, 36}, 2560, {48, 36}},     {{72, 48}, 2560, {72, 48}},      {{540, 960}, 2560, {540, 960}},
        {{568, 320}, 2560, {568, 320}}, {{1080, 1920}, 2560, {1080, 1920}},
    };
    return cases;
}

QString apngFramesName(QSize size) { return QStringLiteral("frames-%1x%2.png").arg(size.width()).arg(size.height()); }

QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

void checkApngFrameCases(const QDir& folder) {
    const QColor colours[] = {Qt::red, Qt::blue};
    for (const ApngFrameCase& c : apngFrameCases()) {
        SCOPED_TRACE(apngFramesName(c.size).toStdString() + " at " + std::to_string(c.bound));
        auto decoder = AnimationDecoder::open(folder.filePath(apngFramesName(c.size)));
        ASSERT_NE(decoder, nullptr);
        for (const QColor& colour : colours) {
            const auto frame = decoder->next(QSize(c.bound, c.bound));
            ASSERT_TRUE(frame.has_value());
            EXPECT_EQ(frame->image.size(), c.shown);
            // The last pixel of the last row too: the part a short write would miss.
            for (const QPoint at : {QPoint(c.shown.width() / 2, c.shown.height() / 2),
                                    QPoint(c.shown.width() - 1, c.shown.height() - 1)}) {
                const QColor seen = frame->image.pixelColor(at);
                EXPECT_NEAR(seen.red(), colour.red(), 8);
                EXPECT_NEAR(seen.blue(), colour.blue(), 8);
            }
        }
    }
}

TEST(AnimationDecoder, ApngFramesOfEveryWidthStayInsideTheirImage) {
    if (const QString made = test::guardedRunFolder(kApngFramesVariable); !made.isEmpty()) {
        checkApngFrameCases(QDir(made));  // the inner, guarded run
        return;
    }
    test::TempDir dir;
    for (const ApngFrameCase& c : apngFrameCases())
        dir.write(apngFramesName(c.size), test::makeApng({{filled(c.size, Qt::red)}, {filled(c.size, Qt::blue)}}, 0));
    checkApngFrameCases(QDir(dir.path()));
    if (!test::canGuardAllocations()) return;
    const test::GuardedOutcome guarded = test::runGuarded(
        QStringLiteral("AnimationDecoder.ApngFramesOfEveryWidthStayInsideTheirImage"), kApngFramesVariable, dir.path());
    ASSERT_TRUE(guarded.finished) << "the guarded run did not end in time";
    EXPECT_TRUE(guarded.passed) << guarded.log.toStdString();
}

TEST(AnimationDecoder, BrokenAndHostileGifsPlayWhatTheyHold) {
    test::TempDir dir;
    const QByteArray whole = test::makeGif({16, 16}, kPalette, {{10, 0}, {10, 1}, {10, 2}, {10, 3}});
    QList<test::GifFrame> many(100000, test::GifFrame{0, 1});
    const qsizetype secondFrame = whole.indexOf("\x21\xF9\x04", whole.indexOf("\x21\xF9\x04") + 1);
    const struct Case {
        const char* name;
        QByteArray bytes;
        int framesDecoded;
    } cases[] = {
        // The last frame's picture data stops short: what there is of it shows.
        {"last frame cut", whole.left(whole.size() - 12), 4},
        {"cut in the second frame", whole.left(secondFrame + 20), 1},
        {"a hundred thousand frames", test::makeGif({1, 1}, kPalette, many), 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QStringLiteral("%1.gif").arg(c.name), c.bytes);
        auto decoder = AnimationDecoder::open(path);
        ASSERT_NE(decoder, nullptr);
        int decoded = 0;
        while (decoder->next({}).has_value()) decoded += 1;
        EXPECT_EQ(decoded, c.framesDecoded);
    }

    // Neither an animation nor a picture at all.
    EXPECT_EQ(AnimationDecoder::open(dir.write(QStringLiteral("text.gif"), "GIF89a but no picture")), nullptr);
    EXPECT_EQ(AnimationDecoder::open(dir.write(QStringLiteral("empty.gif"))), nullptr);
    EXPECT_EQ(AnimationDecoder::open(dir.file(QStringLiteral("missing.gif"))), nullptr);
    EXPECT_EQ(AnimationDecoder::open(dir.mkdir(QStringLiteral("folder.gif"))), nullptr);
}

// A GIF whose logical screen is smaller than its frames (ImageMagick writes a
// 1 x 1 screen when the first image is a single pixel) is the picture its
// frames make, in its size, its still and every frame; a GIF whose frames stay
// on its screen keeps the screen's size.
TEST(AnimationDecoder, AGifIsThePictureItsFramesMakeWhenTheyReachPastItsScreen) {
    test::TempDir dir;
    const struct Case {
        const char* name;
        QByteArray bytes;
        QSize picture;
        QColor lastFrame;
    } cases[] = {
        {"a screen of one pixel",
         test::makeGif({1, 1}, kPalette, {{10, 3, QRect(0, 0, 1, 1)}, {10, 0, QRect(0, 0, 64, 48)}, {10, 2, QRect(0, 0, 64, 48)}}),
         {64, 48}, Qt::blue},
        {"no screen at all",
         test::makeGif({0, 0}, kPalette, {{10, 3, QRect(0, 0, 1, 1)}, {10, 0, QRect(0, 0, 64, 48)}, {10, 2, QRect(0, 0, 64, 48)}}),
         {64, 48}, Qt::blue},
        {"frames beside each other",
         test::makeGif({40, 30}, kPalette, {{10, 0, QRect(0, 0, 40, 30)}, {10, 2, QRect(40, 0, 40, 30)}}), {80, 30}, Qt::blue},
        {"a small frame on its screen",
         test::makeGif({64, 48}, kPalette, {{10, 3, QRect(0, 0, 1, 1)}, {10, 0}, {10, 2}}), {64, 48}, Qt::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QStringLiteral("%1.gif").arg(c.name), c.bytes);

        auto opened = ImageSource::open(path);
        ASSERT_TRUE(opened);
        EXPECT_EQ(orientedSizeOf(**opened), c.picture);
        const DecodeResult<QImage> still = (*opened)->decodeFullImage({});
        ASSERT_TRUE(still);
        EXPECT_EQ(still.value().size(), c.picture);

        auto decoder = AnimationDecoder::open(path);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->canvasSize(), c.picture);
        std::optional<AnimationFrame> frame;
        while (auto next = decoder->next({})) frame = std::move(next);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->image.size(), c.picture);
        const QPoint corner(c.picture.width() - 1, c.picture.height() - 1);
        EXPECT_EQ(frame->image.pixelColor(corner).rgb(), c.lastFrame.rgb());
    }
}

TEST(AnimationFrames, PlaysFollowTheFilesLoopBlocks) {
    test::TempDir dir;
    const QList<test::GifFrame> frames{{10, 0}, {10, 1}};
    const struct Case {
        const char* name;
        std::optional<int> repeats;
        int plays;
    } cases[] = {
        {"for ever", 0, 0},
        {"no loop block", std::nullopt, 1},
        {"two repeats", 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QStringLiteral("%1.gif").arg(c.name), test::makeGif({4, 4}, kPalette, frames, c.repeats));
        EXPECT_EQ(readAnimationPlays(RegularFile(path), ContentType::gif), c.plays);
    }
}

}  // namespace
}  // namespace glimra
