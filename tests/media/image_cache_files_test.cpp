// The cache, the thumbnail loader and the transparency probe over real files and
// the program's own decoders.

#include "media/image_cache.h"
#include "media/thumbnail_loader.h"
#include "media/transparency_probe.h"
#include "platform/decoder_processes.h"

#include "media/photo_fixtures.h"

#include <QDeadlineTimer>
#include <QPainter>
#include <QTest>
#include <QTransform>

#include <sys/time.h>

#include <functional>
#include <future>

namespace glimra {
namespace {

using test::TempDir;

// The program gives up on a drawing after two seconds of the wall clock. Tests
// share the machine with many others, so their caches wait longer: a drawing
// that is slow only because the machine is busy still comes out.
constexpr std::chrono::milliseconds kPatientDrawingLimit{60000};

// The quadrant picture stored turned a quarter to the left with orientation 6,
// which shows it upright again: 400 x 300 as displayed.
QString orientedJpeg(const TempDir& dir, const QString& name) {
    const QString path = dir.file(name);
    test::quadrantImage(400, 300).transformed(QTransform().rotate(-90)).save(path, "JPEG", 95);
    test::setExifOrientation(path, 6);
    return path;
}

// An opaque picture with a transparent hole in the middle.
QString pngWithHole(const TempDir& dir, const QString& name) {
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(90, 60, 120, 80, Qt::transparent);
    painter.end();
    const QString path = dir.file(name);
    image.save(path);
    return path;
}

QString svgDrawing(const TempDir& dir, const QString& name) {
    return dir.write(name, R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10">
<circle cx="10" cy="5" r="3" fill="white"/></svg>)");
}

QString video(const TempDir& dir, const QString& name) {
    const QString still = dir.file(name + QStringLiteral(".png"));
    test::quadrantImage(64, 48).save(still);
    QByteArray log;
    EXPECT_EQ(test::runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-loop", "1", "-framerate", "10", "-i",
                                                       still, "-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                                       dir.file(name)},
                            &log),
              0)
        << log.toStdString();
    return dir.file(name);
}

void setModificationTime(const QString& path, time_t seconds) {
    const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(ImageCacheFiles, EachRoadGivesItsImage) {
    TempDir dir;
    ImageCache cache(ImageCache::Roads::standard(), kPatientDrawingLimit);

    const QString jpeg = orientedJpeg(dir, "turned.jpg");
    const DecodedImage shown = cache.loadBlocking(jpeg, 1024);
    EXPECT_EQ(shown.bitmap.size(), QSize(400, 300));
    EXPECT_TRUE(test::showsQuadrants(shown.bitmap, 40));
    EXPECT_EQ(shown.cost, 400 * 300 * 4);
    const DecodedImage small = cache.loadBlocking(jpeg, 128);
    EXPECT_EQ(small.bitmap.size(), QSize(128, 96));
    EXPECT_EQ(small.size, QSizeF(128, 96));
    EXPECT_TRUE(cache.holds(jpeg, 1024));
    EXPECT_TRUE(cache.holds(jpeg, 128));

    const QString svg = svgDrawing(dir, "dot.svg");
    EXPECT_EQ(cache.loadBlocking(svg, 128).bitmap.size(), QSize(128, 64));
    const DecodedImage drawing = cache.loadBlocking(svg, 1600);
    EXPECT_TRUE(drawing.vector);  // drawn again at every zoom
    EXPECT_EQ(drawing.size, QSizeF(20, 10));
    // Charged for the bitmap it holds, not for its natural size.
    EXPECT_EQ(drawing.bitmap.width(), 2 * drawing.bitmap.height());
    EXPECT_GT(drawing.bitmap.width(), 1000);
    EXPECT_EQ(drawing.cost, qint64(drawing.bitmap.width()) * drawing.bitmap.height() * 4);

    const QString movie = video(dir, "clip.mp4");
    const DecodedImage frame = cache.loadBlocking(movie, 128);
    EXPECT_FALSE(frame.isNull());
    EXPECT_LE(std::max(frame.bitmap.width(), frame.bitmap.height()), 128);
    EXPECT_EQ(cache.loadBlocking(movie, 1024).bitmap.size(), QSize(64, 48));

    const QString garbage = dir.write("garbage.jpg", "not a picture at all");
    EXPECT_TRUE(cache.loadBlocking(garbage, 1024).isNull());
    EXPECT_FALSE(cache.holds(garbage, 1024));
    EXPECT_TRUE(cache.loadBlocking(dir.file("vanished.jpg"), 1024).isNull());
}

// The program's resident peak since it was last reset, in bytes.
qint64 peakResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

bool resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The pool of decoder helpers (this binary started again) as the program's own,
// for the test's life.
struct SharedHelpers {
    DecoderProcesses pool{QStringLiteral("/proc/self/exe")};
    SharedHelpers() { DecoderProcesses::setShared(&pool); }
    ~SharedHelpers() { DecoderProcesses::setShared(nullptr); }
};

// A video whose one frame holds far more pixels than any window shows has its
// stills decoded in a helper, as a photo is: the program's own memory does not
// grow by the frame, and the stills still come.
TEST(ImageCacheFiles, VideoStillsDecodeInTheHelpers) {
    TempDir dir;
    const QString clip = dir.file("huge.mov");
    QByteArray log;
    ASSERT_EQ(test::runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                       "color=c=blue:s=8000x8000", "-frames:v", "1", "-pix_fmt",
                                                       "rgb24", "-c:v", "png", clip},
                            &log),
              0)
        << log.toStdString();
    SharedHelpers helpers;
    ImageCache cache;
    ASSERT_TRUE(resetPeakResident());
    const qint64 before = peakResidentBytes();
    const DecodedImage poster = cache.loadBlocking(clip, 1024);
    const DecodedImage thumbnail = cache.loadBlocking(clip, 128);
    const qint64 grown = peakResidentBytes() - before;

    ASSERT_FALSE(poster.isNull()) << decodeFailureName(poster.failure.value_or(DecodeFailure::corrupt));
    EXPECT_EQ(poster.bitmap.size(), QSize(1024, 1024));
    EXPECT_GT(qBlue(poster.bitmap.pixel(512, 512)), 200);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.bitmap.size(), QSize(128, 128));
    EXPECT_EQ(helpers.pool.decodeCount(), 2);
    // The frame alone is 190 MB as decoded.
    EXPECT_LT(grown, qint64(64) << 20);
}

// The quadrant picture at camera size with grain, as a PNG: slow enough to
// decode that every road asks for it while its first decode runs.
QString grainyQuadrantPng(const TempDir& dir, const QString& name) {
    QImage image = test::quadrantImage(4000, 3000);
    quint32 state = 2463534242u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            const int grain = int(state % 41) - 20;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    const QString path = dir.file(name);
    return image.save(path, "PNG") ? path : QString();
}

// Whether the condition came true before the deadline.
bool waitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

// Every road asks for one photo at once (the window's picture, the filmstrip's
// thumbnail through the loader's own decode, the transparency sample): the
// helpers decode the file once at a time. The small pictures are made from the
// window's when it comes first, and still read as a decode at their own size
// does; when the thumbnail's decode comes first, the window's waits for it.
TEST(ImageCacheFiles, AFileDecodesOnceAtATimeWhicheverRoadAsks) {
    TempDir dir;
    const QString photo = grainyQuadrantPng(dir, QStringLiteral("large.png"));
    ASSERT_FALSE(photo.isEmpty());
    constexpr int kWindowBound = 1600;
    constexpr int kSampleBound = 256;
    const auto thumbnailOf = [&](ImageCache& cache) {
        const ThumbnailLoader::Result thumb = ThumbnailLoader::defaultDecode(photo, {}, &cache);
        return thumb ? thumb.value()->image : QImage();
    };

    {
        SharedHelpers helpers;
        ImageCache cache;
        auto shown = std::async(std::launch::async, [&] { return cache.loadBlocking(photo, kWindowBound); });
        ASSERT_TRUE(waitUntil([&] { return cache.callersOfDecode(photo, kWindowBound) > 0 || cache.holds(photo, kWindowBound); }));
        auto thumbnail = std::async(std::launch::async, [&] { return thumbnailOf(cache); });
        auto sample = std::async(std::launch::async, [&] { return cache.loadBlocking(photo, kSampleBound); });

        const DecodedImage window = shown.get();
        ASSERT_FALSE(window.isNull());
        const QImage thumb = thumbnail.get();
        const DecodedImage sampled = sample.get();
        EXPECT_EQ(helpers.pool.mostDecodesOfOneFile(), 1);
        EXPECT_EQ(helpers.pool.decodeCount(), 1);
        // As a decode at the thumbnail bounds gives them.
        EXPECT_EQ(thumb.size(), QSize(128, 96));
        EXPECT_TRUE(test::showsQuadrants(thumb, 40));
        ASSERT_FALSE(sampled.isNull());
        EXPECT_EQ(sampled.bitmap.size(), QSize(256, 192));
        EXPECT_EQ(sampled.size, QSizeF(256, 192));
        EXPECT_EQ(sampled.fullSize, QSize(4000, 3000));
        EXPECT_EQ(sampled.cost, 256 * 192 * 4);
        EXPECT_TRUE(test::showsQuadrants(sampled.bitmap, 40));
        // The filmstrip keeps its thumbnails itself: the window's photos stay
        // the cache's, and a thumbnail asked for again is made anew from them.
        EXPECT_FALSE(cache.holds(photo, ThumbnailLoader::kThumbnailBound));
        EXPECT_EQ(thumbnailOf(cache).size(), QSize(128, 96));
        EXPECT_EQ(helpers.pool.decodeCount(), 1);
    }
    {
        SharedHelpers helpers;
        ImageCache cache;
        auto thumbnail = std::async(std::launch::async, [&] { return thumbnailOf(cache); });
        ASSERT_TRUE(waitUntil([&] {
            return cache.callersOfDecode(photo, ThumbnailLoader::kThumbnailBound) > 0 || helpers.pool.decodeCount() > 0;
        }));
        auto shown = std::async(std::launch::async, [&] { return cache.loadBlocking(photo, kWindowBound); });
        EXPECT_TRUE(test::showsQuadrants(thumbnail.get(), 40));
        const DecodedImage window = shown.get();
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(window.bitmap.size(), QSize(1600, 1200));
        EXPECT_EQ(helpers.pool.mostDecodesOfOneFile(), 1);
        EXPECT_EQ(helpers.pool.decodeCount(), 2);
    }
}

TEST(ImageCacheFiles, ARewrittenFileIsDecodedAnew) {
    TempDir dir;
    ImageCache cache;
    const QString path = dir.file("p.png");
    QImage(40, 30, QImage::Format_RGB32).save(path);
    setModificationTime(path, 1000000);
    EXPECT_EQ(cache.loadBlocking(path, 1024).bitmap.size(), QSize(40, 30));

    QImage(80, 20, QImage::Format_RGB32).save(path);
    setModificationTime(path, 2000000);
    EXPECT_EQ(cache.changedFiles(dir.path()), QStringList{path});
    EXPECT_EQ(cache.loadBlocking(path, 1024).bitmap.size(), QSize(80, 20));
}

TEST(ThumbnailLoaderFiles, StandardDecodes) {
    TempDir dir;
    ImageCache cache(ImageCache::Roads::standard(), kPatientDrawingLimit);
    ThumbnailLoader loader(ThumbnailLoader::Functions::standard(&cache));
    const struct Case {
        const char* name;
        QString path;
        QSize size;  // empty: no thumbnail
        bool transparent;
    } cases[] = {
        {"photo, upright", orientedJpeg(dir, "turned.jpg"), QSize(128, 96), false},
        {"photo with a hole", pngWithHole(dir, "hole.png"), QSize(128, 85), true},
        {"drawing on nothing", svgDrawing(dir, "dot.svg"), QSize(128, 64), true},
        {"video", video(dir, "clip.mp4"), QSize(64, 48), false},
        {"not a picture", dir.write("garbage.png", "garbage"), QSize(), false},
    };
    std::map<QString, StripThumbPtr> thumbs;
    int answered = 0;
    std::vector<ThumbnailRequest> requests;
    for (const auto& c : cases)
        requests.push_back(loader.thumbnail(c.path, ThumbnailLoader::kVisiblePriority, [&, path = c.path](const ThumbnailLoader::Result& t) {
            thumbs[path] = t ? *t : nullptr;
            ++answered;
        }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == int(std::size(cases)); }, 60000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StripThumbPtr thumb = thumbs[c.path];
        if (c.size.isEmpty()) {
            EXPECT_FALSE(thumb);
            EXPECT_FALSE(loader.cachedThumb(c.path));
            continue;
        }
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->image.size(), c.size);
        EXPECT_EQ(thumb->transparency.hasTransparency, c.transparent);
        EXPECT_EQ(loader.cachedThumb(c.path), thumb);
    }
    EXPECT_TRUE(test::showsQuadrants(thumbs[cases[0].path]->image, 40));
    EXPECT_EQ(thumbs[cases[3].path]->transparency, TransparencyInfo::opaque());
}

TEST(TransparencyProbeFiles, AnalysesTheSampleDecode) {
    TempDir dir;
    ImageCache cache;
    TransparencyProbe probe(cache);
    const TransparencyInfo hole = probe.infoBlocking(pngWithHole(dir, "hole.png"));
    EXPECT_TRUE(hole.hasTransparency);
    EXPECT_NEAR(hole.averageColour.g, 128 / 255.0, 0.01);
    EXPECT_TRUE(cache.holds(dir.file("hole.png"), TransparencyProbe::kSampleBound));
    EXPECT_FALSE(probe.infoBlocking(orientedJpeg(dir, "turned.jpg")).hasTransparency);
}

}  // namespace
}  // namespace glimra
