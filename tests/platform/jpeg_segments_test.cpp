// The JPEG marker walk: what pieces it finds, where a walk ends cleanly and
// where it breaks.

#include "platform/jpeg_segments.h"
#include "platform/byte_source.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

namespace glimra {
namespace {

// fromHex skips characters that are not hex digits, so the spaces in the cases only group the
// bytes.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// The pieces as "kind marker start-end", and how the walk stopped.
QString walked(const QByteArray& bytes) {
    const MemoryByteSource source(bytes);
    JpegWalk walk(source);
    QStringList pieces;
    while (const auto piece = walk.next()) {
        // Indexed by the number behind each kind, so the order must match the enumerators. A kind
        // added without a name here would be read past the end of the array.
        static const char* const kinds[] = {"segment", "standalone", "fill", "scan", "trailer"};
        pieces << QStringLiteral("%1 %2 %3-%4")
                      .arg(QLatin1String(kinds[int(piece->kind)]))
                      .arg(piece->marker, 2, 16, QLatin1Char('0'))
                      .arg(piece->start)
                      .arg(piece->end);
    }
    // The status is read once next() has given nothing more. Pieces found before a break stay in
    // the list, so a case that expects just "broken" also checks that no piece came first.
    pieces << (walk.status() == JpegWalk::Status::ended ? QStringLiteral("ended") : QStringLiteral("broken"));
    return pieces.join(QStringLiteral(", "));
}

TEST(JpegSegments, WalksEveryPieceAndStopsWhereTheStructureDoes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expected;
    };
    // Offsets count from the start of the data and the end is exclusive. The opening ffd8 yields
    // no piece, so the first one starts at 2: in the first case e1 has two marker bytes and a
    // length of 4, which gives 2-8.
    const Case cases[] = {
        {"segments, a scan, the end", hex("ffd8 ffe1000461 62 ffda0003 00 1122 ffd9"),
         "segment e1 2-8, segment da 8-13, scan 00 13-15, standalone d9 15-17, ended"},
        // Stuffed bytes and restart markers belong to the coded data.
        {"coded data with FF 00 and a restart", hex("ffd8 ffda0002 11ff0022ffd033 ffd9"),
         "segment da 2-6, scan 00 6-13, standalone d9 13-15, ended"},
        {"fill bytes before a marker", hex("ffd8 ffff ffdb0002 ffd9"),
         "fill ff 2-3, fill ff 3-4, segment db 4-8, standalone d9 8-10, ended"},
        {"data after the end", hex("ffd8 ffd9 0102"), "standalone d9 2-4, trailer 00 4-6, ended"},
        {"no end marker: the coded data runs to the end", hex("ffd8 ffda0002 1122ff"),
         "segment da 2-6, scan 00 6-9, ended"},
        {"standalone markers", hex("ffd8 ff01 ffd8 ffd9"),
         "standalone 01 2-4, standalone d8 4-6, standalone d9 6-8, ended"},
        {"not a JPEG", hex("ffd9 ffd9"), "broken"},
        {"a byte that is not a marker", hex("ffd8 00ffd9"), "broken"},
        {"a length below 2", hex("ffd8 ffe10001"), "broken"},
        {"a length past the data", hex("ffd8 ffe1ffff 00"), "broken"},
        {"a cut segment header", hex("ffd8 ffe1"), "broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walked(c.bytes).toStdString(), c.expected);
    }
}

TEST(JpegSegments, AWalkStopsAfterItsLimitOfPieces) {
    QByteArray bytes = hex("ffd8");
    // Each FF followed by another FF is a fill piece of one byte. Ten more than the limit make the
    // count stop the walk, not the end of the data, and the status is then broken although a
    // proper end marker follows.
    bytes += QByteArray(kMaxJpegPieces + 10, char(0xFF));
    bytes += hex("ffd9");
    const MemoryByteSource source(bytes);
    JpegWalk walk(source);
    int pieces = 0;
    while (walk.next()) ++pieces;
    EXPECT_EQ(pieces, kMaxJpegPieces);
    EXPECT_EQ(walk.status(), JpegWalk::Status::broken);
}

TEST(JpegSegments, ASegmentsPayloadIsWhatFollowsItsLength) {
    const QByteArray bytes = hex("ffd8 ffe20006 61626364 ffd9");
    const MemoryByteSource source(bytes);
    JpegWalk walk(source);
    const auto piece = walk.next();
    ASSERT_TRUE(piece);
    // The payload is given as an offset into the source: 2 opening bytes, 2 of marker and 2 of
    // length make 6. The stored length, also 6, includes its own two bytes, which leaves 4.
    EXPECT_EQ(piece->payload(), 6);
    EXPECT_EQ(piece->payloadSize(), 4);
    EXPECT_EQ(walk.payloadOf(*piece), QByteArray("abcd"));
}

}  // namespace
}  // namespace glimra
