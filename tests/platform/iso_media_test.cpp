// The TIFF structure inside an ISO media Exif item: the item's leading offset
// is followed only within the item and within what writers put there.

#include "platform/iso_media.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(IsoMedia, AnExifItemsOffsetLeadsToItsTiffWithinTheItem) {
    const QByteArray tiff("II*\0\x08\0\0\0", 8);
    struct Case {
        const char* name;
        QByteArray item;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"no offset", QByteArray("\0\0\0\0", 4) + tiff, tiff},
        {"past an Exif signature", QByteArray("\0\0\0\x06" "Exif\0\0", 10) + tiff, tiff},
        {"an offset to the very end", QByteArray("\0\0\0\x08", 4) + tiff, QByteArray()},
        {"an offset past the end", QByteArray("\0\0\0\x09", 4) + tiff, std::nullopt},
        {"an offset no writer uses", QByteArray("\0\0\0\x41", 4) + QByteArray(0x41, 'x') + tiff, std::nullopt},
        {"an offset that wraps", QByteArray("\xFF\xFF\xFF\xFF", 4) + tiff, std::nullopt},
        {"shorter than the offset", QByteArray("\0\0\0", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = tiffOfExifItem(c.item);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) EXPECT_EQ(found->toByteArray(), *c.expected);
    }
}

}  // namespace
}  // namespace glimra
