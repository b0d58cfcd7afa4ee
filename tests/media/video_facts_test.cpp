#include "media/pixel_dimensions.h"
#include "platform/video_asset.h"

#include "media/photo_fixtures.h"
#include "support/guarded_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace glimra {
namespace {

using test::TempDir;

class VideoFacts : public ::testing::Test {
protected:
    // Encodes a one-second video of the image with ffmpeg; extra arguments go
    // before the output name.
    QString encode(const QString& name, const QImage& frame, const QStringList& extra = {}, bool audio = false) {
        const QString still = m_dir.file(name + QStringLiteral(".png"));
        frame.save(still);
        QStringList args{"-v", "error", "-y", "-loop", "1", "-framerate", "10", "-i", still};
        if (audio) args << QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=1"};
        args << QStringList{"-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p"};
        if (audio) args << QStringList{"-c:a", "aac", "-shortest"};
        args << extra << m_dir.file(name);
        QByteArray log;
        EXPECT_EQ(test::runTool(QStringLiteral("ffmpeg"), args, &log), 0) << log.toStdString();
        return m_dir.file(name);
    }
    TempDir m_dir;
};

TEST_F(VideoFacts, SizeDurationAndSound) {
    const QImage picture = test::quadrantImage(64, 48);
    struct Case {
        const char* name;
        QString path;
        bool audio;
    };
    const std::vector<Case> cases{
        {"plain.mp4", encode("plain.mp4", picture), false},
        {"sound.mov", encode("sound.mov", picture, {}, true), true},
        {"sound.m4v", encode("sound.m4v", picture, {"-f", "mp4"}, true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(videoPixelDimensions(c.path), (PixelDimensions{64, 48}));
        EXPECT_EQ(readDimensions(c.path), (PixelDimensions{64, 48}));
        const auto duration = videoDuration(c.path);
        ASSERT_TRUE(duration);
        EXPECT_NEAR(*duration, 1.0, 0.1);
        EXPECT_EQ(videoHasAudio(c.path), c.audio);
        const QImage poster = *videoPosterFrame(c.path, 1024);
        EXPECT_EQ(poster.size(), QSize(64, 48));
        EXPECT_TRUE(test::showsQuadrants(poster, 40));
        const QImage thumbnail = *quickLook(c.path, 32);
        EXPECT_EQ(thumbnail.size(), QSize(32, 24));
        EXPECT_TRUE(test::showsQuadrants(thumbnail, 40));
    }
}

TEST_F(VideoFacts, RotatedRecordingsComeOutUpright) {
    // Each video is stored turned, with a display matrix that turns it back. ffmpeg
    // writes the rotate tag as that many degrees counter-clockwise: "rotate=270" is
    // what a phone recording in portrait carries (ffprobe: "rotation=-90").
    struct Case {
        const char* tag;
        int storedTurn;
    };
    for (const Case& c : {Case{"rotate=90", 90}, Case{"rotate=270", -90}, Case{"rotate=180", 180}}) {
        SCOPED_TRACE(c.tag);
        const QImage stored = test::quadrantImage(64, 48).transformed(QTransform().rotate(c.storedTurn));
        const QString plain = encode(QStringLiteral("stored.mov"), stored);
        const QString path = m_dir.file(QStringLiteral("turned.mov"));
        QByteArray log;
        // The tag becomes the track's display matrix when the stream is copied.
        ASSERT_EQ(test::runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", plain, "-c", "copy",
                                                          "-metadata:s:v:0", QLatin1String(c.tag), path},
                                &log),
                  0)
            << log.toStdString();
        EXPECT_EQ(videoPixelDimensions(path), (PixelDimensions{64, 48}));
        const QImage poster = *videoPosterFrame(path, 512);
        EXPECT_EQ(poster.size(), QSize(64, 48));
        EXPECT_TRUE(test::showsQuadrants(poster, 40));
        EXPECT_TRUE(test::showsQuadrants(*quickLook(path, 512), 40));
    }
}

TEST_F(VideoFacts, PosterFramesFitTheBoundKeepingTheAspect) {
    const QString path = m_dir.file(QStringLiteral("wide.mp4"));
    QByteArray log;
    ASSERT_EQ(test::runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                      "color=c=red:s=1920x1080:d=0.2", "-c:v", "libx264", path},
                            &log),
              0)
        << log.toStdString();
    EXPECT_EQ(videoPosterFrame(path, 256)->size(), QSize(256, 144));
    EXPECT_EQ(quickLook(path, 256)->size(), QSize(256, 144));
    EXPECT_EQ(videoDisplaySize(path), QSizeF(1920, 1080));
}

// The frame converter writes whole vector blocks: at widths that are not a
// multiple of its block it wrote past the end of the picture's buffer. The
// write happens inside libswscale, which AddressSanitizer does not instrument
// (and valgrind cannot run FFmpeg's libraries on this machine), so the table
// runs again in a guarded child (support/guarded_run.h).
constexpr char kFrameVideosVariable[] = "GLIMRA_TEST_FRAME_VIDEOS";

struct FrameCase {
    QSize size;
    int bound;
    QSize poster;
};

const std::vector<FrameCase>& frameCases() {
    static const std::vector<FrameCase> cases{
        {{48, 36}, 128, {48, 36}},         {{64, 48}, 128, {64, 48}},         {{72, 48}, 128, {72, 48}},
        {{540, 960}, 128, {72, 128}},      {{568, 320}, 128, {128, 72}},      {{1080, 1920}, 128, {72, 128}},
        {{48, 36}, 2560, {48, 36}},        {{72, 48}, 2560, {72, 48}},        {{540, 960}, 2560, {540, 960}},
        {{568, 320}, 2560, {568, 320}},    {{1080, 1920}, 2560, {1080, 1920}},
    };
    return cases;
}

QString frameVideoName(QSize size) { return QStringLiteral("frames-%1x%2.mp4").arg(size.width()).arg(size.height()); }

void checkFrameCases(const QDir& videos) {
    for (const FrameCase& c : frameCases()) {
        SCOPED_TRACE(frameVideoName(c.size).toStdString() + " at " + std::to_string(c.bound));
        const QString path = videos.filePath(frameVideoName(c.size));
        for (const DecodeResult<QImage>& frame : {videoPosterFrame(path, c.bound), quickLook(path, c.bound)}) {
            ASSERT_TRUE(frame) << int(frame.failure());
            EXPECT_EQ(frame->size(), c.poster);
            EXPECT_TRUE(test::showsQuadrants(*frame, 48));
        }
    }
}

TEST_F(VideoFacts, FramesOfEveryWidthStayInsideTheirImage) {
    if (const QString made = test::guardedRunFolder(kFrameVideosVariable); !made.isEmpty()) {
        checkFrameCases(QDir(made));  // the inner, guarded run
        return;
    }
    for (const FrameCase& c : frameCases())
        if (!QFile::exists(m_dir.file(frameVideoName(c.size))))
            encode(frameVideoName(c.size), test::quadrantImage(c.size.width(), c.size.height()), {"-t", "0.2"});
    checkFrameCases(QDir(m_dir.path()));
    if (!test::canGuardAllocations()) return;
    const test::GuardedOutcome guarded = test::runGuarded(
        QStringLiteral("VideoFacts.FramesOfEveryWidthStayInsideTheirImage"), kFrameVideosVariable, m_dir.path());
    ASSERT_TRUE(guarded.finished) << "the guarded run did not end in time";
    EXPECT_TRUE(guarded.passed) << guarded.log.toStdString();
}

TEST_F(VideoFacts, UnreadableFilesGiveNothing) {
    const QString garbage = m_dir.write(QStringLiteral("garbage.mp4"), QByteArray(5000, '\x42'));
    const QString missing = m_dir.file(QStringLiteral("missing.mov"));
    // An HLS playlist dressed as a movie: never followed, never fetched.
    const QString playlist = m_dir.write(QStringLiteral("playlist.mp4"),
                                         "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/a.ts\n");
    const struct {
        QString path;
        DecodeFailure reason;
    } cases[] = {{garbage, DecodeFailure::corrupt}, {missing, DecodeFailure::vanished},
                 {playlist, DecodeFailure::corrupt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_FALSE(videoDuration(c.path));
        EXPECT_FALSE(videoHasAudio(c.path));
        for (const auto& frame : {videoPosterFrame(c.path, 256), quickLook(c.path, 256)}) {
            ASSERT_FALSE(frame);
            EXPECT_EQ(frame.failure(), c.reason);
        }
        EXPECT_FALSE(videoPixelDimensions(c.path));
    }
}

// A track whose frames are larger than any still is made of (here a small PNG
// movie that declares more pixels than the bound) is refused as too large
// before a frame is decoded; one that declares exactly the bound is not.
TEST_F(VideoFacts, StillsOfFramesPastTheBoundAreRefused) {
    const QString small = m_dir.file(QStringLiteral("small.mov"));
    QByteArray log;
    ASSERT_EQ(test::runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=16x16",
                                                       "-frames:v", "1", "-c:v", "png", small},
                            &log),
              0)
        << log.toStdString();
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray movie = file.readAll();
    // The sample description's width and height follow its type by 28 bytes.
    const qsizetype entry = movie.indexOf("png ");
    ASSERT_GT(entry, 0);
    const auto declaring = [&](const char* name, int width, int height) {
        QByteArray patched = movie;
        patched[entry + 28] = char(width >> 8);
        patched[entry + 29] = char(width);
        patched[entry + 30] = char(height >> 8);
        patched[entry + 31] = char(height);
        return m_dir.write(QString::fromLatin1(name), patched);
    };
    ASSERT_EQ(kMaxVideoFramePixels, 10000 * 10000);
    const struct {
        QString path;
        bool refused;
    } cases[] = {{declaring("past.mov", 10001, 10000), true}, {declaring("at.mov", 10000, 10000), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        for (const auto& frame : {videoPosterFrame(c.path, 256), quickLook(c.path, 256)}) {
            if (c.refused) {
                ASSERT_FALSE(frame);
                EXPECT_EQ(frame.failure(), DecodeFailure::tooLarge);
            } else {
                EXPECT_NE(frame.failureIfAny(), DecodeFailure::tooLarge);
            }
        }
    }
}

}  // namespace
}  // namespace glimra
