#include "platform/jpeg_frame.h"

#include "platform/regular_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace glimra {
namespace {

QByteArray segment(quint8 code, const QByteArray& body) {
    const int length = int(body.size()) + 2;
    return QByteArray(1, '\xFF') + char(code) + char(length >> 8) + char(length & 0xFF) + body;
}

// A frame of the given kind (C0 baseline, C2 progressive, C9 arithmetic) with
// components of the given sampling, then a scan of scanComponents.
QByteArray jpegHead(quint8 frameCode, int width, int height, const QByteArray& samplings, int scanComponents) {
    QByteArray frame;
    frame += char(8);
    frame += char(height >> 8);
    frame += char(height & 0xFF);
    frame += char(width >> 8);
    frame += char(width & 0xFF);
    frame += char(samplings.size());
    for (int i = 0; i < samplings.size(); ++i) frame += QByteArray(1, char(i + 1)) + samplings[i] + char(0);
    QByteArray scan(1, char(scanComponents));
    for (int i = 0; i < scanComponents; ++i) scan += QByteArray(1, char(i + 1)) + char(0);
    scan += QByteArray("\x00\x3F\x00", 3);
    return QByteArray("\xFF\xD8", 2) + segment(0xE0, "JFIF\0pad") + QByteArray("\xFF\xFF", 2) +
           segment(frameCode, frame) + segment(0xC4, QByteArray(20, '\0')) + segment(0xDA, scan) + "data";
}

TEST(JpegFrame, TellsMultiScanFramesAndCountsTheirBlocks) {
    const QByteArray yuv420("\x22\x11\x11", 3);
    const QByteArray yuv444("\x11\x11\x11", 3);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool multiScan;
        qint64 blocks;
        bool arithmetic;
    };
    const std::vector<Case> cases{
        // 4:2:0 at 64 x 48: luma 8 x 6 blocks, each chroma 4 x 3.
        {"interleaved baseline", jpegHead(0xC0, 64, 48, yuv420, 3), false, 48 + 12 + 12, false},
        {"one component a scan", jpegHead(0xC0, 64, 48, yuv420, 1), true, 72, false},
        {"progressive", jpegHead(0xC2, 64, 48, yuv444, 3), true, 3 * 48, false},
        {"progressive arithmetic", jpegHead(0xCA, 60000, 60000, yuv444, 3), true, 3 * qint64(7500) * 7500, true},
        // Partial blocks count whole: 9 x 9 pixels are 2 x 2 blocks.
        {"grey", jpegHead(0xC0, 9, 9, QByteArray("\x11", 1), 1), false, 4, false},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = readJpegFrame(RegularFile(dir.write(QStringLiteral("a.jpg"), c.bytes)));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->isMultiScan(), c.multiScan);
        EXPECT_EQ(frame->blocks, c.blocks);
        EXPECT_EQ(frame->arithmetic, c.arithmetic);
        // Huffman coding spends a bit on every block; arithmetic coding has a floor too, if lower.
        if (c.arithmetic) {
            EXPECT_GT(frame->minimumBytes(), 0);
            EXPECT_LT(frame->minimumBytes(), c.blocks / 8);
        } else {
            EXPECT_EQ(frame->minimumBytes(), c.blocks / 8);
        }
    }
}

TEST(JpegFrame, GivesNothingForFilesWithoutAWholeFrameBeforeTheirScan) {
    const QByteArray whole = jpegHead(0xC0, 64, 48, QByteArray("\x11", 1), 1);
    const std::vector<QByteArray> broken{
        {},
        whole.first(2),
        whole.first(whole.indexOf("\xFF\xC0") + 6),                // cut inside the frame
        QByteArray("\xFF\xD8", 2) + segment(0xDA, "\x01"),        // a scan before any frame
        QByteArray("\xFF\xD8\xFF\xC0\x00\x01", 6),                 // a length shorter than itself
        QByteArray("\x89PNG", 4) + whole.mid(2),
    };
    test::TempDir dir;
    for (const QByteArray& bytes : broken)
        EXPECT_FALSE(readJpegFrame(RegularFile(dir.write(QStringLiteral("b.jpg"), bytes))));
}

}  // namespace
}  // namespace glimra
