// The Exif thumbnail comes out of a JPEG byte for byte as planned, or the file
// is refused untouched; nothing else in it changes.

#include "info/jpeg_thumbnail_stripper.h"

#include "support/exif_fixture.h"
#include "support/temp_dir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <stdexcept>

#include <gtest/gtest.h>

namespace glimra {
namespace {

using namespace test;
using Kind = ThumbnailStripResult::Kind;

// Builds small JPEGs in memory, runs stripExifThumbnail on them and checks the outcome from two
// sides: the exact bytes and the decoded pixels. scanJPEGSegments and locateExifThumbnail are
// called directly in the first test, so the expected cut comes from the same plan the code works
// with. The refusal table then changes one good layout at a time and pins the reason text. The
// last two tests use a file written by exiftool and thousands of damaged copies. Pixels are
// compared through a digest that is empty when the JPEG does not decode, so a test that relies on
// it alone must also know the input decodes.
QByteArray pixelDigest(const QByteArray& jpeg) {
    QImage image = QImage::fromData(jpeg, "JPEG");
    if (image.isNull()) return {};
    // One fixed format makes digests comparable whatever format the decoder picked. At four bytes
    // a pixel the rows also need no padding, so sizeInBytes() covers pixel data and nothing
    // undefined.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    return QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha256);
}

// The good file the other cases start from: a plain JPEG with one Exif segment, in either TIFF
// byte order. With the same argument the tests rely on getting a file that strips.
QByteArray cameraJpeg(bool bigEndian) { return withSegments(plainJpeg(), exifSegment(buildTiff(cameraLayout(bigEndian)))); }

TEST(JpegThumbnailStripper, CutsTheThumbnailDirectoryAndKeepsEveryOtherByte) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const QByteArray input = cameraJpeg(bigEndian);
        // The positions come from the input, before the cut. They stay valid in the output only up
        // to plan.cutStart; after that each byte has moved forward by the removed length.
        const JpegSegmentWalk walk = scanJPEGSegments(input);
        ASSERT_EQ(walk.status, JpegSegmentWalk::Status::found);
        const ExifThumbnailPlan plan = locateExifThumbnail(input, walk.exifStart, walk.exifEnd);
        ASSERT_EQ(plan.status, ExifThumbnailPlan::Status::found);

        const ThumbnailStripResult result = stripExifThumbnail(input);
        ASSERT_EQ(result.kind, Kind::stripped) << result.reason.toStdString();
        const QByteArray& out = result.bytes;
        // The cut runs from cutStart to the end of the Exif segment, not just over the thumbnail's
        // own bytes. That is why a layout with anything else behind IFD1 has to be refused.
        const qint64 removed = walk.exifEnd - plan.cutStart;
        EXPECT_EQ(out.size(), input.size() - removed);
        // Reads a segment's length field: s is where the marker's 0xFF stands, so the two length
        // bytes are at s + 2 and s + 3, high byte first whatever the TIFF byte order is. Bytes
        // 0x12 0x34 give 0x1234, 4660. The quint8 casts keep a byte above 0x7F from turning
        // negative.
        const auto length = [](const QByteArray& b, qint64 s) { return quint8(b[s + 2]) << 8 | quint8(b[s + 3]); };
        EXPECT_EQ(length(out, walk.exifStart), length(input, walk.exifStart) - removed);
        // The four-byte link that led to the thumbnail directory must become 0, which in TIFF ends
        // the chain. Left as it was, it would point past the shortened segment.
        EXPECT_EQ(out.mid(plan.linkPos, 4), QByteArray(4, '\0'));
        // Before the cut only two places may differ: the four link bytes and the two length bytes,
        // both checked above. Everything else has to match at the same index.
        for (qint64 i = 0; i < plan.cutStart; ++i) {
            if ((i >= plan.linkPos && i < plan.linkPos + 4) || i == walk.exifStart + 2 || i == walk.exifStart + 3)
                continue;
            ASSERT_EQ(out[i], input[i]) << "byte " << i;
        }
        // Whatever followed the Exif segment must now start right at cutStart, unchanged to the
        // last byte.
        EXPECT_EQ(out.mid(plan.cutStart), input.mid(walk.exifEnd));
        EXPECT_EQ(pixelDigest(out), pixelDigest(input));
        // Two files that both fail to decode would have equal, empty digests, so the comparison
        // above proves something only together with this line.
        EXPECT_FALSE(pixelDigest(out).isEmpty());
        // Its own output has nothing left to strip.
        EXPECT_EQ(stripExifThumbnail(out).kind, Kind::nothingToStrip);
    }
}

TEST(JpegThumbnailStripper, FileWithoutAThumbnailHasNothingToStrip) {
    const QByteArray jpeg = plainJpeg();
    // Dropping the last directory removes IFD1, leaving an Exif segment that is sound but has no
    // thumbnail. The answer must be nothingToStrip and not a failure.
    TiffLayout noThumbnail = cameraLayout(false);
    noThumbnail.directories.removeLast();
    // XMP travels in the same APP1 marker (0xE1) as Exif, so the marker alone must not make the
    // scan take this segment for Exif.
    const QByteArray xmp = jpegSegment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>");
    struct Case {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"no APP1 at all", jpeg},
        {"only an XMP APP1", withSegments(jpeg, xmp)},
        {"IFD0 links to nothing", withSegments(jpeg, exifSegment(buildTiff(noThumbnail)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stripExifThumbnail(c.file).kind, Kind::nothingToStrip);
    }
}

TEST(JpegThumbnailStripper, SkipsFillBytesBetweenSegments) {
    const QByteArray jpeg = plainJpeg();
    // JPEG allows extra 0xFF bytes before a marker. Three of them plus the marker's own make four
    // in a row, and the walk has to find the segment behind them.
    const QByteArray file = withSegments(jpeg, QByteArray("\xFF\xFF\xFF", 3) + exifSegment(buildTiff(cameraLayout(false))));
    const ThumbnailStripResult result = stripExifThumbnail(file);
    ASSERT_EQ(result.kind, Kind::stripped) << result.reason.toStdString();
    EXPECT_EQ(pixelDigest(result.bytes), pixelDigest(file));
}

TEST(JpegThumbnailStripper, RefusesEveryOtherLayoutWithItsReason) {
    const QByteArray jpeg = plainJpeg();
    const QByteArray exif = exifSegment(buildTiff(cameraLayout(false)));
    // The length of 4 keeps the NUL that belongs to the MPF identifier; without it the array would
    // end after the F. The 32 bytes behind it are filler.
    const QByteArray mpf = jpegSegment(0xE2, QByteArray("MPF\0", 4) + QByteArray(32, '\x01'));
    const TiffWriter w(false);

    // Each call starts from a fresh good layout, so a case carries only its own change and the
    // refusal can be put down to it.
    auto layoutWith = [](const std::function<void(TiffLayout&)>& change) {
        TiffLayout layout = cameraLayout(false);
        change(layout);
        return buildTiff(layout);
    };
    // Returns a reference into the layout, so the caller edits the entry in place; it holds only
    // as long as the entry list is not resized. Index 3 is IFD1. A missing tag throws, since a
    // case that changed nothing would test the wrong thing.
    auto thumbEntry = [](TiffLayout& l, quint16 tag) -> TiffEntry& {
        for (TiffEntry& e : l.directories[3].entries)
            if (e.tag == tag) return e;
        throw std::logic_error("no such entry");
    };

    // Where a segment is added to exif, the Exif part itself is good, so the addition causes the
    // refusal. "Cut short" loses the final byte of the end marker. "A segment past the end" claims
    // 0x7FFF (32767) bytes in a file of 14; its literal is split before "Exif" because \xFFE would
    // be read as one hex escape.
    struct Case {
        const char* name;
        QByteArray file;
        const char* reason;
    } cases[] = {
        {"four bytes", QByteArray("\xFF\xD8\xFF\xD9", 4), "not a JPEG"},
        {"a PNG", QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(32, '\0'), "not a JPEG"},
        {"cut short", withSegments(jpeg, exif).chopped(1), "no end marker"},
        {"a restart marker before the scan", withSegments(jpeg, exif + jpegSegment(0xD0, "xx")), "unexpected segments"},
        {"a lossless frame", withSegments(jpeg, exif + jpegSegment(0xC3, "xx")), "unexpected segments"},
        {"an arithmetic-coding frame", withSegments(jpeg, exif + jpegSegment(0xC9, "xx")), "unexpected segments"},
        {"garbage where a marker belongs", withSegments(jpeg, exif + "\x12\x34"), "unexpected segments"},
        {"a segment past the end", QByteArray("\xFF\xD8\xFF\xE1\x7F\xFF" "Exif\0\0\xFF\xD9", 14), "unexpected segments"},
        {"two Exif segments", withSegments(jpeg, exif + exif), "unexpected segments"},
        {"multi-picture data after Exif", withSegments(jpeg, exif + mpf), "multi-picture data"},
        {"multi-picture data before Exif", withSegments(jpeg, mpf + exif), "multi-picture data"},
        {"a mixed byte-order mark", withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) {
                                                           // TIFF knows "II" and "MM" only; a mix of the two
                                                           // leaves the byte order undecided.
                                                           l.byteOrderMark = "IM";
                                                       }))),
         "unreadable Exif"},
        {"a thumbnail that is not a JPEG",
         withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) { l.thumbnail = QByteArray(40, 'x'); }))),
         "unreadable Exif"},
        {"a thumbnail length of 0",
         withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) { l.thumbnailLength = 0; }))), "unreadable Exif"},
        {"a thumbnail past the segment",
         withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) { l.thumbnailLength = 0xFFFFFFF0; }))),
         "unreadable Exif"},
        {"thumbnail tags of count 2", withSegments(jpeg, exifSegment(layoutWith([&](TiffLayout& l) {
                                                           thumbEntry(l, 513).count = 2;
                                                       }))),
         "unreadable Exif"},
        {"a thumbnail offset as a rational", withSegments(jpeg, exifSegment(layoutWith([&](TiffLayout& l) {
                                                                  // Type and data change together, so the entry is a
                                                                  // proper rational of 1/1 and only its type is wrong
                                                                  // for an offset.
                                                                  TiffEntry& e = thumbEntry(l, 513);
                                                                  e.type = kRational;
                                                                  e.data = w.rational(1, 1);
                                                              }))),
         "unreadable Exif"},
        {"IFD1 without entries",
         withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) { l.directories[3].entries.clear(); }))),
         "unreadable Exif"},
        {"a sub-directory pointer of 0", withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) {
                                                              // The entry no longer names a directory by index,
                                                              // and the raw value stands in as the pointer.
                                                              l.directories[0].entries[3].directory = -1;
                                                              l.directories[0].entries[3].rawValue = 0;
                                                          }))),
         "unreadable Exif"},
        {"a sub-directory outside the segment", withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) {
                                                                     l.directories[0].entries[4].directory = -1;
                                                                     // 2147483647 lies far beyond what a segment can
                                                                     // hold, as its 16-bit length stops at 65535.
                                                                     // Arithmetic on such an offset must not overflow on
                                                                     // the way to the refusal.
                                                                     l.directories[0].entries[4].rawValue = 0x7FFFFFFF;
                                                                 }))),
         "unreadable Exif"},
        {"a directory that points at itself, five deep", withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) {
                                                                              // The new pointer in directory 1 leads back to
                                                                              // directory 1, so a reader that follows pointers
                                                                              // without a limit would never finish.
                                                                              l.directories[1].entries.append(
                                                                                  pointerEntry(0xA005, 1));
                                                                          }))),
         "unreadable Exif"},
        {"the maker note after IFD1", withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) {
                                                           // Cutting from IFD1 to the segment's end would take
                                                           // these 64 bytes of maker note along, so the file
                                                           // must be refused.
                                                           l.directories[1].entries.append(
                                                               {0x927C, kUndefined, 64, QByteArray(64, 'm'), -1, true});
                                                       }))),
         "the thumbnail is not at the end of the Exif data"},
        {"the Exif directory after IFD1", withSegments(jpeg, exifSegment(layoutWith([](TiffLayout& l) {
                                                               // Moving index 1 to 3 turns the order 0, 1, 2, 3
                                                               // into 0, 2, 3, 1. The two pointers in IFD0 are then
                                                               // set to the new places, 3 and 1, so the data stays
                                                               // readable and only the order is at fault.
                                                               l.directories.move(1, 3);
                                                               l.directories[0].entries[3].directory = 3;
                                                               l.directories[0].entries[4].directory = 1;
                                                           }))),
         "the thumbnail is not at the end of the Exif data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThumbnailStripResult result = stripExifThumbnail(c.file);
        EXPECT_EQ(result.kind, Kind::failed);
        // The exact text is compared, so rewording a reason in the code means changing this table
        // too.
        EXPECT_EQ(result.reason, QString::fromLatin1(c.reason));
        // A refusal hands back no bytes, so a caller cannot mistake a half-done result for a file.
        EXPECT_TRUE(result.bytes.isEmpty());
    }
}

TEST(JpegThumbnailStripper, ReadsAThumbnailWrittenByExiftool) {
    if (!haveTool(QStringLiteral("exiftool"))) GTEST_SKIP() << "exiftool makes this fixture";
    TempDir dir;
    const QString photo = dir.write(QStringLiteral("photo.jpg"), plainJpeg(64, 48));
    const QString thumb = dir.write(QStringLiteral("thumb.jpg"), tinyThumbnail());
    ASSERT_EQ(runTool(QStringLiteral("exiftool"),
                      {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Glimra"),
                       QStringLiteral("-BodySerialNumber=SN42"), QStringLiteral("-GPSLatitude=51.5"),
                       QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-ThumbnailImage<=") + thumb, photo}),
              0);
    // exiftool rewrote the photo in place, so the input has to be read back from disk.
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    const ThumbnailStripResult result = stripExifThumbnail(input);
    ASSERT_EQ(result.kind, Kind::stripped) << result.reason.toStdString();
    EXPECT_EQ(pixelDigest(result.bytes), pixelDigest(input));

    const QString out = dir.write(QStringLiteral("out.jpg"), result.bytes);
    QByteArray tags;
    // -s prints tag names such as ThumbnailImage instead of the spaced description "Thumbnail
    // Image". Without it the check for a missing thumbnail would pass whatever the file held.
    ASSERT_EQ(runTool(QStringLiteral("exiftool"), {QStringLiteral("-s"), QStringLiteral("-a"), QStringLiteral("-G1"),
                                                    QStringLiteral("-warning"), QStringLiteral("-ThumbnailImage"),
                                                    QStringLiteral("-Make"), QStringLiteral("-GPSLatitude"), out},
                      &tags),
              0);
    EXPECT_FALSE(tags.contains("ThumbnailImage")) << tags.toStdString();
    EXPECT_FALSE(tags.contains("Warning")) << tags.toStdString();
    // Make and GPSLatitude must survive, which shows that the rest of the Exif data can still be
    // read after the cut.
    EXPECT_TRUE(tags.contains("Glimra")) << tags.toStdString();
    EXPECT_TRUE(tags.contains("GPSLatitude")) << tags.toStdString();
}

// Damaged copies of a good file: every outcome is one of the three, a stripped
// file always checks out again, and nothing reads outside the input.
TEST(JpegThumbnailStripper, SurvivesDamagedFiles) {
    const QByteArray good = cameraJpeg(false);
    const JpegSegmentWalk walk = scanJPEGSegments(good);
    // The search for the scan marker starts behind the Exif segment, because the embedded
    // thumbnail is a JPEG with a scan marker of its own.
    const QByteArray scan = good.mid(good.indexOf(QByteArrayView("\xFF\xDA", 2), walk.exifEnd));
    // A fixed seed gives the same 3000 files on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = good;
        // bounded(4) yields 0 to 3, so one to four bytes are overwritten. A new byte may equal the
        // old one, and then that step changes nothing.
        const int flips = 1 + int(random.bounded(4));
        for (int f = 0; f < flips; ++f) {
            // Positions run from the segment's marker up to, but not including, exifEnd, so marker
            // and length bytes can be hit as well as the TIFF data.
            const qint64 at = walk.exifStart + random.bounded(walk.exifEnd - walk.exifStart);
            damaged[at] = char(random.bounded(256));
        }
        const ThumbnailStripResult result = stripExifThumbnail(damaged);
        if (result.kind == Kind::stripped) {
            // Failed and nothingToStrip are both accepted for a damaged file. Only a claimed
            // success is held to more: a second pass finds nothing, and the image data at the end
            // is intact.
            ASSERT_EQ(stripExifThumbnail(result.bytes).kind, Kind::nothingToStrip);
            ASSERT_TRUE(result.bytes.endsWith(scan));
        }
    }
}

}  // namespace
}  // namespace glimra
