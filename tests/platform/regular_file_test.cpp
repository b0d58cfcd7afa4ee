#include "platform/regular_file.h"

#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(RegularFile, ReadsWhatTheFileHoldsWhateverLengthIsAsked) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("small.bin"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0123456789");
    }
    RegularFile file(path);
    ASSERT_TRUE(file.isOpen());
    // A hostile length field asks for a terabyte: the answer is the bytes there are.
    EXPECT_EQ(file.read(0, qint64(1) << 40), QByteArray("0123456789"));
    EXPECT_EQ(file.read(4, qint64(1) << 40), QByteArray("456789"));
    EXPECT_EQ(file.read(3, 2), QByteArray("34"));
    EXPECT_TRUE(file.read(10, 5).isEmpty());
    EXPECT_TRUE(file.read(qint64(1) << 50, 5).isEmpty());
    EXPECT_TRUE(file.read(-1, 5).isEmpty());

    // Bytes appended after the open are read too.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("abc");
    }
    EXPECT_EQ(file.read(8, 100), QByteArray("89abc"));
}

}  // namespace
}  // namespace glimra
