/*
 * Checks the text shown for a byte count: decimal units, rounding and the locale's separator.
 */
#include "platform/byte_count_text.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(ByteCountText, FileManagerStyleDecimalUnits) {
    // Copies the default locale, which is put back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // 2'450'000 is 2.45 MB and rounds to 2.5, while 999'960'000 would round to 1000.0 MB and so
    // moves on to 1 GB.
    const struct Case {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},  // rounds up into the next unit
        {1'000'000, "1 MB"},
        {2'450'000, "2.5 MB"},
        {12'340'000, "12.3 MB"},
        {999'960'000, "1 GB"},
        {3'456'789'012, "3.46 GB"},
        {2'000'000'000'000, "2 TB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(byteCountText(c.bytes), QString::fromLatin1(c.text));
    }
    // The decimal separator is the user's.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(byteCountText(2'450'000), "2,5 MB");
    QLocale::setDefault(saved);
}

}  // namespace
}  // namespace glimra
