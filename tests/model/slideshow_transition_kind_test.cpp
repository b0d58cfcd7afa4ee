/*
 * Checks the words that stand for the transition kinds: each listed kind goes to its word and
 * back, the words and their order are fixed, and "Fade" or an empty text reads as nothing.
 */
#include "model/slideshow_transition_kind.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(SlideshowTransitionKind, StoredWordsRoundTripAndNothingElseReads) {
    QStringList words;
    for (SlideshowTransitionKind kind : kAllSlideshowTransitionKinds) {
        words.append(rawValue(kind));
        EXPECT_EQ(slideshowTransitionKindFromRawValue(rawValue(kind)), kind);
    }
    EXPECT_EQ(words.join(' '), "fade slide push zoom wipe flip random none");
    EXPECT_EQ(slideshowTransitionKindFromRawValue("Fade"), std::nullopt);
    EXPECT_EQ(slideshowTransitionKindFromRawValue(""), std::nullopt);
}

}  // namespace
}  // namespace glimra
