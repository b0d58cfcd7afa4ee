/*
 * Checks the order of file names in two forms that must agree: comparing two strings directly, and
 * comparing keys built once per name for sorting. Both have to give a total order that counts
 * digits as numbers and follows the default locale of the moment. The last test changes that
 * default and ends with the C locale in force.
 */
#include "platform/collation.h"

#include <QLocale>

#include <algorithm>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(Collation, FileBrowserOrder) {
    const struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"img2.jpg", "img10.jpg", -1},
        {"apple.jpg", "Banana.jpg", -1},
        {"IMG_0009.JPG", "img_0010.jpg", -1},
        {"photo 2.png", "photo 12.png", -1},
        {"b.jpg", "a.jpg", 1},
        {"same.jpg", "same.jpg", 0},
        // Equal to the collator, still a fixed order: only equal names are equal.
        {"A.jpg", "a.jpg", localizedStandardCompare(QStringLiteral("A.jpg"), QStringLiteral("a.jpg"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(localizedStandardCompare(a, b), c.expected);
        EXPECT_EQ(localizedStandardCompare(b, a), -c.expected);
        EXPECT_EQ(CollationKey(a).compare(CollationKey(b)), c.expected);
    }
    EXPECT_NE(localizedStandardCompare(QStringLiteral("A.jpg"), QStringLiteral("a.jpg")), 0);
}

TEST(Collation, KeysSortLikeTheComparison) {
    QStringList names{QStringLiteral("Zebra.jpg"), QStringLiteral("img10.jpg"), QStringLiteral("img2.jpg"),
                      QStringLiteral("éclair.jpg"), QStringLiteral("eclair.jpg"), QStringLiteral("apple.jpg"),
                      QStringLiteral("Apple.jpg"), QStringLiteral("_x.jpg"), QStringLiteral("1.jpg")};
    QStringList byCompare = names;
    std::sort(byCompare.begin(), byCompare.end(),
              [](const QString& a, const QString& b) { return localizedStandardCompare(a, b) < 0; });
    std::vector<CollationKey> keys;
    for (const QString& n : names) keys.emplace_back(n);
    std::sort(keys.begin(), keys.end(), [](const CollationKey& a, const CollationKey& b) { return a.compare(b) < 0; });
    QStringList byKey;
    for (const auto& k : keys) byKey.append(k.text());
    // std::sort is not stable, so the two lists are sure to match only if no two different names
    // compare equal.
    EXPECT_EQ(byKey, byCompare);
    EXPECT_LT(byCompare.indexOf(QStringLiteral("img2.jpg")), byCompare.indexOf(QStringLiteral("img10.jpg")));
}

TEST(Collation, FollowsLocaleChanges) {
    // Swedish sorts "ö" after "z"; German sorts it with "o".
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    EXPECT_GT(localizedStandardCompare(QStringLiteral("ö.jpg"), QStringLiteral("z.jpg")), 0);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_LT(localizedStandardCompare(QStringLiteral("ö.jpg"), QStringLiteral("z.jpg")), 0);
    // Numbers must still count as numbers without a language: 2 before 10.
    QLocale::setDefault(QLocale::c());
    EXPECT_LT(localizedStandardCompare(QStringLiteral("img2.jpg"), QStringLiteral("img10.jpg")), 0);
}

}  // namespace
}  // namespace glimra
