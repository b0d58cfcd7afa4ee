/*
 * Checks the sizes read from photo files, the rounding of fractional sides, the limit on a whole
 * photo and the cache that remembers sizes. The file tests write small sources to a temporary
 * folder and expect width and height as shown, after orientation. The cache tests use no files:
 * they pass in a reader and a stamp function of their own, so that reads can be counted and a
 * rewritten file imitated.
 */
#include "media/media_dimensions_cache.h"
#include "media/photo_limits.h"
#include "media/pixel_dimensions.h"

#include "media/photo_fixtures.h"

#include <cmath>

namespace glimra {
namespace {

using test::TempDir;

TEST(PixelDimensions, ReadByKindWithOrientationApplied) {
    TempDir dir;
    const QString turned = dir.file(QStringLiteral("turned.jpg"));
    QImage(4032, 3024, QImage::Format_RGB32).save(turned);
    test::setExifOrientation(turned, 6);
    EXPECT_EQ(readDimensions(turned), (PixelDimensions{3024, 4032}));
    EXPECT_EQ(imagePixelDimensions(turned), (PixelDimensions{3024, 4032}));

    const QString svg = dir.write(QStringLiteral("d.svg"),
                                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="20.5" height="10.4"/>)");
    // The sides are rounded separately: 20.5 goes up to 21 and 10.4 down to 10. In the next file
    // 0.4 rounds to 0, which leaves no size at all.
    EXPECT_EQ(readDimensions(svg), (PixelDimensions{21, 10}));
    const QString flat = dir.write(QStringLiteral("flat.svg"),
                                   R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="0.4"/>)");
    EXPECT_FALSE(readDimensions(flat)) << "a side below 1 pixel";
    EXPECT_FALSE(readDimensions(dir.file(QStringLiteral("missing.png"))));
}

TEST(PixelDimensions, RoundedDimension) {
    struct Case {
        double value;
        std::optional<int> expected;
    };
    // The sign is dropped and halves go up, so -2.5 gives 3. Zero passes here, so the refusal of
    // an empty side is not this function's work. The upper bound is a million: half a pixel more
    // is refused.
    const std::vector<Case> cases{{2.5, 3}, {-2.5, 3}, {2.4, 2}, {0.0, 0}, {1'000'000.0, 1'000'000},
                                  {1'000'000.5, std::nullopt}, {qInf(), std::nullopt}, {qQNaN(), std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(roundedDimension(c.value), c.expected) << c.value;
}

TEST(MediaDimensionsCache, CachesAnswersAndAbsencesByPathVersionAndStamp) {
    int reads = 0;
    QString stamp = QStringLiteral("1.0-10");
    // The reader answers with the length of the path as the width, so "/a.jpg" must come back as 6
    // x 1.
    MediaDimensionsCache cache(
        [&reads](const QString& path) -> std::optional<PixelDimensions> {
            ++reads;
            if (path.endsWith(QLatin1String(".none"))) return std::nullopt;
            return PixelDimensions{int(path.size()), 1};
        },
        [&stamp](const QString&) { return stamp; });

    EXPECT_EQ(cache.dimensions(QStringLiteral("/a.jpg"), 0), (PixelDimensions{6, 1}));
    EXPECT_EQ(cache.dimensions(QStringLiteral("/a.jpg"), 0), (PixelDimensions{6, 1}));
    EXPECT_EQ(reads, 1);
    EXPECT_FALSE(cache.dimensions(QStringLiteral("/b.none"), 0));
    EXPECT_FALSE(cache.dimensions(QStringLiteral("/b.none"), 0));
    EXPECT_EQ(reads, 2) << "an absent size is an answer too";
    cache.dimensions(QStringLiteral("/a.jpg"), 1);
    EXPECT_EQ(reads, 3) << "a new content version reads again";
    stamp = QStringLiteral("2.0-10");
    // Path and version are the same as in the previous call; only the stamp differs.
    cache.dimensions(QStringLiteral("/a.jpg"), 1);
    EXPECT_EQ(reads, 4) << "a rewritten file reads again";
}

TEST(MediaDimensionsCache, StartsAfreshWhenFull) {
    MediaDimensionsCache cache([](const QString&) { return std::optional(PixelDimensions{1, 1}); },
                               [](const QString&) { return QStringLiteral("s"); });
    for (int i = 0; i < MediaDimensionsCache::kCapacity; ++i) cache.dimensions(QString::number(i), 0);
    EXPECT_EQ(cache.size(), MediaDimensionsCache::kCapacity);
    cache.dimensions(QStringLiteral("0"), 0);
    EXPECT_EQ(cache.size(), MediaDimensionsCache::kCapacity) << "a known key adds nothing";
    // One new key beyond the capacity empties the cache first, so only that key is left.
    cache.dimensions(QStringLiteral("new"), 0);
    EXPECT_EQ(cache.size(), 1);
}

TEST(PhotoLimits, SizeAsShownAndTheWholePhotoLimit) {
    TempDir dir;
    const QString turned = dir.file(QStringLiteral("turned.png"));
    QImage(40, 30, QImage::Format_RGB32).save(turned);
    test::setExifOrientation(turned, 8);
    EXPECT_EQ(photoPixelSize(turned), QSizeF(30, 40));
    const QString svg = dir.write(QStringLiteral("d.SVG"), R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10"/>)");
    EXPECT_EQ(photoPixelSize(svg), QSizeF(20, 10));
    EXPECT_FALSE(photoPixelSize(dir.file(QStringLiteral("missing.jpg"))));

    struct Case {
        double width, height;
        bool expected;
    };
    // A side may have up to 1,000,000 pixels and the area up to 100,000,000. Fractions are cut off
    // before multiplying: 10,000 x 10,000.9 counts as exactly 100,000,000 and passes, while 10,001
    // gives 100,010,000 and fails. In the same way 0.5 becomes 0 and is refused.
    const std::vector<Case> cases{
        {1, 1, true},           {10'000, 10'000, true},      {10'000, 10'000.9, true},
        {10'000, 10'001, false}, {1'000'000, 100, true},     {1'000'001, 1, false},
        {0.5, 10, false},       {qInf(), 10, false},        {qQNaN(), 10, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isWithinLimit(c.width, c.height), c.expected) << c.width << " x " << c.height;
}

}  // namespace
}  // namespace glimra
