/*
 * Checks what readAnimationFacts reports for real files and how frameDelay picks among the delays
 * of several containers. The helpers make small animations in a temporary folder, and expectInfo
 * compares the kind, frame count and duration that come back. A default MediaInfo, written {}, is
 * the answer expected for stills, a missing file and animations beyond the size limits. The size
 * test patches header bytes or lengthens a small file, so nothing huge has to be encoded.
 */
#include "media/media_info.h"

#include "media/photo_fixtures.h"
#include "support/gif_writer.h"

#include <QFile>

#include <cmath>

namespace glimra {
namespace {

using test::TempDir;

// The list goes straight after -i, so its first element must be the lavfi source and the rest are
// output options. A failed run is recorded with ffmpeg's log, yet the path is still returned.
QString ffmpegAnimation(const TempDir& dir, const QString& name, const QStringList& output) {
    const QString path = dir.file(name);
    QByteArray log;
    EXPECT_EQ(test::runTool(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y", "-f", "lavfi", "-i"} + output +
                                                         QStringList{path},
                            &log),
              0)
        << log.toStdString();
    return path;
}

QStringList gifFrames(int count, const QString& delay) {
    QStringList args{QStringLiteral("-delay"), delay, QStringLiteral("-size"), QStringLiteral("8x8")};
    for (int i = 0; i < count; ++i) args << (i % 2 ? QStringLiteral("xc:blue") : QStringLiteral("xc:red"));
    return args;
}

// Frames alternating red and blue, written directly: ImageMagick takes seconds
// of processor time per frame, minutes on a machine busy with other tests.
QString gifOf(const TempDir& dir, const char* name, int count, int delayHundredths) {
    QList<test::GifFrame> frames;
    for (int i = 0; i < count; ++i) frames.append({delayHundredths, i % 2});
    return dir.write(QString::fromLatin1(name),
                     test::makeGif({8, 8}, {Qt::red, Qt::blue, Qt::white, Qt::black}, frames));
}

void expectInfo(const MediaInfo& got, MediaInfo want) {
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.frameCount, want.frameCount);
    EXPECT_NEAR(got.duration, want.duration, 1e-9);
}

TEST(MediaInfo, AnimationFactsOfGifApngAndWebp) {
    TempDir dir;
    const QString png = dir.file(QStringLiteral("still.png"));
    QImage(8, 8, QImage::Format_RGB32).save(png);
    struct Case {
        const char* name;
        QString path;
        MediaInfo expected;
    };
    // Frame counts follow from rate times length: r=5 over 0.6 s gives 3 frames of 0.2 s, r=10
    // over 0.4 s gives 4.
    const std::vector<Case> cases{
        {"one-frame gif", gifOf(dir, "one.gif", 1, 5), {}},
        {"ten frames of 0.05 s", gifOf(dir, "ten.gif", 10, 5), {MediaKind::animated, 10, 0.5}},
        {"zero delays count 0.1 s", gifOf(dir, "zero.gif", 4, 0), {MediaKind::animated, 4, 0.4}},
        {"apng of 0.2 s frames",
         ffmpegAnimation(dir, "anim.png", {"testsrc=s=16x16:r=5:d=0.6", "-plays", "0", "-f", "apng"}),
         {MediaKind::animated, 3, 0.6}},
        {"apng named apng",
         ffmpegAnimation(dir, "anim.apng", {"testsrc=s=16x16:r=5:d=0.6", "-plays", "0", "-f", "apng"}),
         {MediaKind::animated, 3, 0.6}},
        {"animated webp",
         ffmpegAnimation(dir, "anim.webp", {"testsrc=s=16x16:r=10:d=0.4", "-c:v", "libwebp_anim", "-loop", "0"}),
         {MediaKind::animated, 4, 0.4}},
        {"still png", png, {}},
        {"multi-page tiff is a photo", test::convertTo(dir, "pages.tif", {png, png, png}), {}},
        {"missing file", dir.file("missing.gif"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectInfo(readAnimationFacts(c.path), c.expected);
    }
}

TEST(MediaInfo, HugeAnimationsAreShownAsStillPhotos) {
    TempDir dir;
    const QString small = test::convertTo(dir, "two.gif", gifFrames(2, "10"));
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // The unpatched file must read as an animation first, or the still answers below would prove
    // nothing about size.
    expectInfo(readAnimationFacts(small), {MediaKind::animated, 2, 0.2});

    // First frame of 9000 x 9000 pixels (the logical screen and the frame itself).
    QByteArray wide = bytes;
    // GIF stores sizes low byte first: 0x2328 is 9000.
    const QByteArray side("\x28\x23", 2);
    wide.replace(6, 2, side).replace(8, 2, side);
    const int flags = quint8(bytes[10]);
    // Blocks start after 13 bytes of header and screen descriptor and an optional colour table of
    // 3 * 2^(n+1) bytes: n = 1 gives 12, so 25. The loop then seeks the comma that opens a frame,
    // jumping over an extension's first data block so that a comma inside it is not taken for one.
    qsizetype at = 13 + ((flags & 0x80) ? 3 * (1 << ((flags & 7) + 1)) : 0);
    while (at < wide.size() && wide[at] != ',') at += (wide[at] == '!') ? 2 + 1 + quint8(wide[at + 2]) + 1 : 1;
    ASSERT_LT(at, wide.size());
    // The frame's width and height follow the comma and four bytes of position.
    wide.replace(at + 5, 2, side).replace(at + 7, 2, side);
    expectInfo(readAnimationFacts(dir.write(QStringLiteral("wide.gif"), wide)), {});

    // WebP animations are composed at their canvas's size: from beyond 4K UHD on
    // they show still (the canvas is declared apart from the frames' own sizes).
    const QByteArray webp = test::readFile(
        ffmpegAnimation(dir, "small.webp", {"testsrc=s=16x16:r=10:d=0.2", "-c:v", "libwebp_anim", "-loop", "0"}));
    ASSERT_EQ(webp.mid(12, 4), "VP8X");
    // VP8X holds each side minus one in three bytes, low byte first: 3840 becomes 3839, 0x0EFF,
    // stored as FF 0E 00.
    auto withCanvas = [&](int width, int height) {
        QByteArray out = webp;
        for (int i = 0; i < 3; ++i) {
            out[24 + i] = char(((width - 1) >> (8 * i)) & 0xFF);
            out[27 + i] = char(((height - 1) >> (8 * i)) & 0xFF);
        }
        return out;
    };
    expectInfo(readAnimationFacts(dir.write(QStringLiteral("uhd.webp"), withCanvas(3840, 2160))),
               {MediaKind::animated, 2, 0.2});
    expectInfo(readAnimationFacts(dir.write(QStringLiteral("larger.webp"), withCanvas(4200, 2100))), {});

    // A file of 300 MiB (sparse: the animation is followed by nothing).
    const QString large = dir.write(QStringLiteral("large.gif"), bytes);
    ASSERT_TRUE(QFile::resize(large, qint64(300) << 20));
    expectInfo(readAnimationFacts(large), {});
}

TEST(MediaInfo, FrameDelayPrefersGifThenPngThenWebpAndUnclampedFirst) {
    EXPECT_FALSE(frameDelay(std::nullopt));
    EXPECT_FALSE(frameDelay(ImageProperties{}));
    ImageProperties props;
    props.webp = FrameDelays{std::nullopt, 0.3};
    EXPECT_EQ(frameDelay(props), 0.3);
    props.png = FrameDelays{};  // present but empty: the next container is asked
    EXPECT_EQ(frameDelay(props), 0.3);
    props.png = FrameDelays{std::nullopt, 0.2};
    EXPECT_EQ(frameDelay(props), 0.2);
    // With both values present the first, 0.01, wins over 0.1; above, the second served because
    // the first was absent.
    props.gif = FrameDelays{0.01, 0.1};
    EXPECT_EQ(frameDelay(props), 0.01);
}

}  // namespace
}  // namespace glimra
