// Photos decode in helper processes (this test binary, started again): the same
// image as in the program's own process, helpers kept and replaced, a cancelled
// decode ending its helper at once, and a quit leaving no decode behind.

#include "platform/decoder_processes.h"

#include "platform/image_source.h"
#include "platform/thread_priority.h"
#include "platform/video_asset.h"
#include "support/png_crc.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>
#include <future>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glimra {
namespace {

QString thisProgram() { return QStringLiteral("/proc/self/exe"); }

// The helpers this process started, from the children of each of its threads.
QList<pid_t> helperIds() {
    QList<pid_t> ids;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& id : children.readAll().simplified().split(' '))
            if (!id.isEmpty()) ids.append(pid_t(id.toInt()));
    }
    return ids;
}

QString writeJpeg(const test::TempDir& dir) {
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    const QString path = dir.file(QStringLiteral("photo.jpg"));
    EXPECT_TRUE(picture.save(path, "JPEG", 95));
    return path;
}

// Helpers that have served one decode: the one helper they started.
struct OneHelper {
    explicit OneHelper(const QString& program = thisProgram()) : helpers(program) {}
    test::TempDir dir;
    QString path = writeJpeg(dir);
    DecoderProcesses helpers;
    pid_t helper = [this] {
        const QList<pid_t> started = helpers.decode(path, 60)->image ? helperIds() : QList<pid_t>();
        return started.size() == 1 ? started[0] : pid_t(-1);
    }();
};

// The helper program is this test binary started again, and the small decoder
// program the viewer ships beside itself.
class DecodeInAHelper : public ::testing::TestWithParam<QString> {};

INSTANTIATE_TEST_SUITE_P(Programs, DecodeInAHelper,
                         ::testing::Values(thisProgram(), QStringLiteral(GLIMRA_DECODER_PROGRAM)));

TEST_P(DecodeInAHelper, AsInTheProgramAndStayForTheNext) {
    test::TempDir dir;
    const QString path = writeJpeg(dir);
    DecoderProcesses helpers(GetParam());

    const auto decoded = helpers.decode(path, 60);
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->image) << decodeFailureName(decoded->image.failure());
    auto source = ImageSource::open(path);
    ASSERT_TRUE(source);
    const auto here = (*source)->createThumbnail(60);
    ASSERT_TRUE(here);
    EXPECT_EQ(decoded->image->size(), QSize(60, 40));
    EXPECT_EQ(decoded->image->format(), here->format());
    EXPECT_EQ(decoded->image->pixel(30, 20), here->pixel(30, 20));
    EXPECT_EQ(decoded->orientedSize, QSize(120, 80));

    // A failure comes back as its reason; the helper serves on.
    const QString text = dir.write(QStringLiteral("notes.jpg"), "not a photo");
    const auto refused = helpers.decode(text, 60);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->image.failureIfAny(), DecodeFailure::unsupported);
    EXPECT_EQ(helpers.decode(dir.file(QStringLiteral("gone.jpg")), 60)->image.failureIfAny(), DecodeFailure::vanished);
    EXPECT_TRUE(helpers.decode(path, 0)->image);
    EXPECT_EQ(helpers.startedCount(), 1);
}

// A helper decodes under an address-space bound that the system enforces, in
// every build (AddressSanitizer's included): room for the largest decode
// allowed, never more than the bound beyond what the helper holds.
TEST_P(DecodeInAHelper, UnderAnAddressSpaceBound) {
    const OneHelper f(GetParam());
    ASSERT_GT(f.helper, 0);

    QFile limits(QStringLiteral("/proc/%1/limits").arg(f.helper));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    qint64 bound = -1;
    const QByteArray name("Max address space");
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith(name)) bound = line.mid(name.size()).simplified().split(' ').value(0).toLongLong();
    ASSERT_GT(bound, 0) << "no bound on the helper's address space";
    QFile statm(QStringLiteral("/proc/%1/statm").arg(f.helper));
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    const qint64 held = statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
    ASSERT_GT(held, 0);
    EXPECT_GE(bound - held, kMaxSourcePixels * kDecodedBytesPerPixel);
    EXPECT_LE(bound - held, kDecoderAddressSpaceBytes);
}

// A video's stills come from a helper as the program's own process makes them:
// the poster frame and the thumbnail frame, each upright and within the bound,
// and a file that is no video as its reason.
TEST_P(DecodeInAHelper, VideoStillsAsInTheProgram) {
    test::TempDir dir;
    test::ClipSpec spec;
    spec.moving = true;
    spec.seconds = 2;
    spec.size = QStringLiteral("160x90");
    spec.sound = false;
    const QString clip = test::makeClip(dir, QStringLiteral("clip.mp4"), spec);
    ASSERT_FALSE(clip.isEmpty());
    DecoderProcesses helpers(GetParam());
    const struct Case {
        const char* name;
        DecodeWork work;
        DecodeResult<QImage> here;
    } cases[] = {
        {"poster frame", DecodeWork::posterFrame, videoPosterFrame(clip, 64)},
        {"thumbnail frame", DecodeWork::videoThumbnail, quickLook(clip, 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.here);
        const auto decoded = helpers.decode(clip, 64, {}, c.work);
        ASSERT_TRUE(decoded);
        ASSERT_TRUE(decoded->image) << decodeFailureName(decoded->image.failure());
        EXPECT_EQ(decoded->image->size(), QSize(64, 36));
        EXPECT_EQ(decoded->image->size(), c.here->size());
        EXPECT_EQ(decoded->image->convertToFormat(QImage::Format_RGB32), c.here->convertToFormat(QImage::Format_RGB32));
        EXPECT_FALSE(decoded->orientedSize);
    }
    const QString text = dir.write(QStringLiteral("notes.mov"), "not a video");
    const auto refused = helpers.decode(text, 64, {}, DecodeWork::posterFrame);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->image.failureIfAny());
    EXPECT_EQ(helpers.startedCount(), 1);
    EXPECT_EQ(helpers.decodeCount(), 3);
}

// A PNG written sample by sample, in any of the layouts its header allows: the
// blocks of a 4 x 2 grid each hold one colour, so a picture that reaches the
// program with a lost palette or a misread row shows at the blocks' centres.
struct PngLayout {
    const char* name;
    int depth;
    int colourType;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    bool interlaced = false;
    QByteArray palette;       // PLTE
    QByteArray transparency;  // tRNS
    std::function<std::vector<quint32>(int block)> samples;
    std::function<QRgb(int block)> expected;  // not premultiplied
};

constexpr int kGridColumns = 4;
constexpr int kGridRows = 2;

int blockAt(int x, int y, int width, int height) {
    return x * kGridColumns / width + y * kGridRows / height * kGridColumns;
}

QByteArray packedRow(const std::vector<quint32>& samples, int depth) {
    QByteArray row;
    if (depth >= 8) {
        for (const quint32 v : samples)
            for (int shift = depth - 8; shift >= 0; shift -= 8) row.append(char((v >> shift) & 0xFF));
        return row;
    }
    const int perByte = 8 / depth;
    for (size_t i = 0; i < samples.size(); i += size_t(perByte)) {
        quint32 byte = 0;
        for (int k = 0; k < perByte; ++k) byte = byte << depth | (i + k < samples.size() ? samples[i + k] : 0);
        row.append(char(byte));
    }
    return row;
}

QByteArray pngOf(const PngLayout& layout, int width, int height) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    const std::vector<Pass> passes = layout.interlaced
        ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                            {0, 1, 1, 2}}
        : std::vector<Pass>{{0, 0, 1, 1}};
    QByteArray raw;
    for (const Pass& p : passes) {
        if (p.x0 >= width || p.y0 >= height) continue;
        for (int y = p.y0; y < height; y += p.dy) {
            std::vector<quint32> samples;
            for (int x = p.x0; x < width; x += p.dx)
                for (const quint32 v : layout.samples(blockAt(x, y, width, height))) samples.push_back(v);
            raw.append('\0').append(packedRow(samples, layout.depth));
        }
    }
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    const auto be32 = [](QByteArray& to, quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8) to.append(char((v >> shift) & 0xFF));
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        be32(out, quint32(data.size()));
        const QByteArray typed = QByteArray(type, 4) + data;
        out.append(typed);
        be32(out, test::pngCrc(typed));
    };
    QByteArray header;
    be32(header, quint32(width));
    be32(header, quint32(height));
    header.append(char(layout.depth)).append(char(layout.colourType)).append('\0').append('\0');
    header.append(char(layout.interlaced ? 1 : 0));
    chunk("IHDR", header);
    if (!layout.palette.isEmpty()) chunk("PLTE", layout.palette);
    if (!layout.transparency.isEmpty()) chunk("tRNS", layout.transparency);
    chunk("IDAT", qCompress(raw).mid(4));  // past Qt's length prefix: a plain zlib stream
    chunk("IEND", {});
    return out;
}

// Eight colours far apart, a palette's first entries.
constexpr std::array<QRgb, 8> kBlockColours{0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                            0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

QByteArray paletteOf(int entries) {
    QByteArray plte;
    for (int i = 0; i < entries; ++i)
        plte.append(char(qRed(kBlockColours[size_t(i) % 8]))).append(char(qGreen(kBlockColours[size_t(i) % 8])))
            .append(char(qBlue(kBlockColours[size_t(i) % 8])));
    return plte;
}

PngLayout paletteLayout(const char* name, int depth, bool interlaced = false, QByteArray alphas = {}) {
    const int entries = std::min(1 << depth, 8);
    return {name, depth, 3, interlaced, paletteOf(entries), alphas,
            [entries](int block) { return std::vector<quint32>{quint32(block % entries)}; },
            [entries, alphas](int block) {
                const int index = block % entries;
                const int alpha = index < alphas.size() ? quint8(alphas[index]) : 255;
                return (kBlockColours[size_t(index)] & 0xFFFFFF) | QRgb(alpha) << 24;
            }};
}

// Grey levels 0...7 of the block, spread over the sample's range.
PngLayout greyLayout(const char* name, int depth, bool withAlpha = false, bool interlaced = false) {
    const quint32 top = (quint32(1) << depth) - 1;
    const int levels = std::min(1 << depth, 8);
    const auto level = [levels, top](int block) { return quint32(block % levels) * top / quint32(levels - 1); };
    return {name, depth, withAlpha ? 4 : 0, interlaced, {}, {},
            [=](int block) {
                std::vector<quint32> s{level(block)};
                if (withAlpha) s.push_back(block < kGridColumns ? top : top / 2);
                return s;
            },
            [=](int block) {
                const int grey = int(std::lround(double(level(block)) * 255 / top));
                const int alpha = !withAlpha || block < kGridColumns ? 255 : int(std::lround(double(top / 2) * 255 / top));
                return qRgba(grey, grey, grey, alpha);
            }};
}

PngLayout deepColourLayout(const char* name, bool withAlpha, bool interlaced) {
    const auto colour = [](int block) { return kBlockColours[size_t(block)]; };
    return {name, 16, withAlpha ? 6 : 2, interlaced, {}, {},
            [=](int block) {
                std::vector<quint32> s{quint32(qRed(colour(block))) * 257, quint32(qGreen(colour(block))) * 257,
                                       quint32(qBlue(colour(block))) * 257};
                if (withAlpha) s.push_back(block % 2 ? 0xFFFF : 0x8080);
                return s;
            },
            [=](int block) { return (colour(block) & 0xFFFFFF) | QRgb(!withAlpha || block % 2 ? 255 : 0x80) << 24; }};
}

// Within a step of rounding, and the colour only where the pixel can be seen.
bool nearly(QRgb got, QRgb want) {
    constexpr int kTolerance = 3;
    const auto close = [](int a, int b) { return std::abs(a - b) <= kTolerance; };
    if (!close(qAlpha(got), qAlpha(want))) return false;
    if (qAlpha(want) == 0) return true;
    return close(qRed(got), qRed(want)) && close(qGreen(got), qGreen(want)) && close(qBlue(got), qBlue(want));
}

// Every layout a PNG's header allows comes back from a helper, as a photo and as
// a thumbnail, in the colours it holds: palettes of each depth (with and without
// transparency), grey of each depth, grey with alpha, 16-bit colour, interlaced.
TEST(DecoderProcesses, EveryPngLayoutArrivesInItsOwnColours) {
    const QByteArray halfAndClear("\xFF\x80\x00\xFF\x40\xC0\xFF\x00", 8);
    const std::vector<PngLayout> layouts{
        paletteLayout("1-bit palette", 1),
        paletteLayout("2-bit palette", 2),
        paletteLayout("4-bit palette", 4),
        paletteLayout("8-bit palette", 8),
        paletteLayout("4-bit palette with transparency", 4, false, halfAndClear),
        paletteLayout("2-bit palette, interlaced", 2, true),
        paletteLayout("8-bit palette, interlaced, with transparency", 8, true, halfAndClear),
        greyLayout("1-bit grey", 1),
        greyLayout("2-bit grey", 2),
        greyLayout("4-bit grey", 4),
        greyLayout("8-bit grey", 8),
        greyLayout("16-bit grey", 16),
        greyLayout("4-bit grey, interlaced", 4, false, true),
        greyLayout("8-bit grey with alpha", 8, true),
        greyLayout("16-bit grey with alpha", 16, true),
        deepColourLayout("16-bit colour", false, false),
        deepColourLayout("16-bit colour with alpha, interlaced", true, true),
    };
    constexpr int kWidth = 160, kHeight = 80;
    constexpr int kThumbnail = 48;
    test::TempDir dir;
    DecoderProcesses helpers(QStringLiteral(GLIMRA_DECODER_PROGRAM));
    for (const PngLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const QString path = dir.write(QString::fromLatin1(layout.name) + QStringLiteral(".png"),
                                       pngOf(layout, kWidth, kHeight));
        for (const int maxPixel : {0, kThumbnail}) {
            SCOPED_TRACE(maxPixel ? "thumbnail" : "photo");
            const auto decoded = helpers.decode(path, maxPixel);
            ASSERT_TRUE(decoded);
            ASSERT_TRUE(decoded->image) << decodeFailureName(decoded->image.failure());
            const QImage image = decoded->image->convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), maxPixel ? QSize(kThumbnail, kThumbnail / 2) : QSize(kWidth, kHeight));
            for (int block = 0; block < kGridColumns * kGridRows; ++block) {
                const int x = (block % kGridColumns * 2 + 1) * image.width() / (kGridColumns * 2);
                const int y = (block / kGridColumns * 2 + 1) * image.height() / (kGridRows * 2);
                const QRgb got = image.pixel(x, y), want = layout.expected(block);
                EXPECT_TRUE(nearly(got, want)) << "block " << block << ": got " << std::hex << got << ", want " << want;
            }
        }
    }
}

TEST(DecoderProcesses, AHelperThatEndedIsReplaced) {
    OneHelper f;
    ASSERT_GT(f.helper, 0);
    DecoderProcesses& helpers = f.helpers;
    const QString& path = f.path;
    ::kill(f.helper, SIGKILL);
    siginfo_t ended{};
    ASSERT_EQ(::waitid(P_PID, id_t(f.helper), &ended, WEXITED | WNOWAIT), 0);  // dead, not reaped

    const auto decoded = helpers.decode(path, 60);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->image);
    EXPECT_EQ(helpers.startedCount(), 2);
    EXPECT_FALSE(helperIds().contains(f.helper));  // reaped
}

// Thumbnails decode on lowered threads: their helpers run lowered too, and a
// photo's decode (a normal thread) never lands in one of them.
TEST(DecoderProcesses, PhotosAndThumbnailsDecodeInHelpersAtTheirOwnPriority) {
    test::TempDir dir;
    const QString path = writeJpeg(dir);
    DecoderProcesses helpers(thisProgram());
    const int normal = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
    const auto decodeLowered = [&] {
        return std::async(std::launch::async, [&] {
                   lowerToUtilityPriority();
                   const auto decoded = helpers.decode(path, 60);
                   return decoded && decoded->image;
               })
            .get();
    };
    const auto decode = [&] {
        const auto decoded = helpers.decode(path, 60);
        return decoded && decoded->image;
    };

    ASSERT_TRUE(decodeLowered());
    const QList<pid_t> lowered = helperIds();
    ASSERT_EQ(lowered.size(), 1);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(lowered[0])), normal + kUtilityNiceness);

    ASSERT_TRUE(decode());
    QList<pid_t> photos = helperIds();
    photos.removeAll(lowered[0]);
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(photos[0])), normal);

    // Each class serves on in its own helper.
    EXPECT_TRUE(decodeLowered());
    EXPECT_TRUE(decode());
    EXPECT_EQ(helpers.startedCount(), 2);
}

// A decode that stops responding (its helper stopped here) gives up as soon as
// its flag is raised, and its helper is ended, not left running.
TEST(DecoderProcesses, ACancelledDecodeEndsItsHelperAtOnce) {
    OneHelper f;
    ASSERT_GT(f.helper, 0);
    DecoderProcesses& helpers = f.helpers;
    const QString& path = f.path;
    ::kill(f.helper, SIGSTOP);

    CancelFlag cancel;
    auto pending = std::async(std::launch::async, [&] { return helpers.decode(path, 60, cancel); });
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    cancel.cancel();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto result = pending.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->image.failureIfAny(), DecodeFailure::cancelled);
    EXPECT_TRUE(helperIds().isEmpty());

    // Raised before it starts, a decode takes no helper at all.
    EXPECT_EQ(helpers.decode(path, 60, cancel)->image.failureIfAny(), DecodeFailure::cancelled);
    EXPECT_EQ(helpers.startedCount(), 1);
}

// At quit every helper ends, a decode under way gives up, and no later decode
// falls back to the program's own process.
TEST(DecoderProcesses, AfterShutDownNoDecodeRuns) {
    OneHelper f;
    ASSERT_GT(f.helper, 0);
    DecoderProcesses& helpers = f.helpers;
    const QString& path = f.path;
    ::kill(f.helper, SIGSTOP);
    auto pending = std::async(std::launch::async, [&] { return helpers.decode(path, 60); });
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

    helpers.shutDown();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(pending.get()->image.failureIfAny(), DecodeFailure::cancelled);
    EXPECT_EQ(helpers.decode(path, 60)->image.failureIfAny(), DecodeFailure::cancelled);
    EXPECT_TRUE(helperIds().isEmpty());
}

TEST(DecoderProcesses, TheDecoderProgramBesideTheExecutableIsTakenWhenItCanRun) {
    test::TempDir dir;
    const QString named = dir.file(QLatin1String(kDecoderProgramName));
    struct Case {
        const char* name;
        std::function<void()> make;
        bool taken;
    };
    const std::vector<Case> cases{
        {"none beside it", [] {}, false},
        {"a file that cannot run", [&] { dir.write(QLatin1String(kDecoderProgramName), "#!/bin/sh\n"); }, false},
        {"an executable", [&] { QFile::setPermissions(named, QFile::ReadOwner | QFile::ExeOwner); }, true},
        {"a folder of that name",
         [&] {
             QFile::remove(named);
             QDir(dir.path()).mkdir(QLatin1String(kDecoderProgramName));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_EQ(decoderHelperProgram(dir.path()), c.taken ? named : thisProgram());
    }
    EXPECT_EQ(decoderHelperProgram(QString()), thisProgram());
}

// A helper that cannot be started leaves the decode to the caller.
TEST(DecoderProcesses, WithoutAHelperProgramTheCallerDecodes) {
    test::TempDir dir;
    DecoderProcesses helpers(dir.file(QStringLiteral("missing-program")));
    EXPECT_FALSE(helpers.decode(writeJpeg(dir), 60));
}

}  // namespace
}  // namespace glimra
