/*
 * Checks that each listed format has a fixed word and label, in list order, and that the word
 * leads back to the same format.
 */
#include "settings/default_offer_format.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(DefaultOfferFormat, WordsAndLabelsInOrder) {
    QStringList words, labels;
    for (DefaultOfferFormat format : kAllDefaultOfferFormats) {
        words.append(rawValue(format));
        labels.append(label(format));
        EXPECT_EQ(defaultOfferFormatFromRawValue(rawValue(format)), format);
    }
    EXPECT_EQ(words.join(' '), "jpeg png heic heif gif tiff bmp webp");
    EXPECT_EQ(labels.join(' '), "JPEG PNG HEIC HEIF GIF TIFF BMP WebP");
    // Lookup is case-sensitive, so a label does not pass for a word.
    EXPECT_EQ(defaultOfferFormatFromRawValue("JPEG"), std::nullopt);
}

}  // namespace
}  // namespace glimra
