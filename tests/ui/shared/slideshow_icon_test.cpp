/*
 * Checks that the slideshow icon resolves to a qrc URL for an SVG built into the program, that
 * this SVG holds the exact attribute text looked for, and that a root without it gives an empty
 * optional.
 */
#include "ui/shared/slideshow_icon.h"

#include <QFile>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(SlideshowIcon, BuiltInResourceWithTheStrokesTheToolbarRewrites) {
    const std::optional<QUrl> url = slideshowIconURL();
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(), QStringLiteral("qrc:/glimra/slideshow-image-play.svg"));
    // QFile reads resources through a leading colon, not the qrc scheme, so the URL's path becomes
    // ":/glimra/slideshow-image-play.svg".
    QFile file(QLatin1Char(':') + url->path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("stroke=\"white\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("stroke-width=\"2\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("viewBox=\"0 0 200 200\"")));
}

TEST(SlideshowIcon, MissingResourceGivesNothing) {
    EXPECT_FALSE(slideshowIconURL(QStringLiteral(":/nowhere")).has_value());
    // Only built-in resources count; a folder on disk is not the program's.
    EXPECT_FALSE(slideshowIconURL(QStringLiteral("/tmp")).has_value());
}

}  // namespace
}  // namespace glimra
