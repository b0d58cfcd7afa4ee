#include "platform/text_helpers.h"

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(TextHelpers, PositionAndSavedTexts) {
    EXPECT_EQ(positionText("beach.jpg", 5, 12), "beach.jpg, 5 of 12");
    EXPECT_EQ(positionText("a.png", 3, 1200), "a.png, 3 of 1200");  // no digit grouping
    EXPECT_EQ(savedMessage("a - no EXIF.jpg", false), "Saved a - no EXIF.jpg");
    EXPECT_EQ(savedMessage("a - no EXIF.jpg", true), "Saved a - no EXIF.jpg. Preview image kept.");
    EXPECT_EQ(binDisplayName(), "Bin");
}

TEST(TextHelpers, CanConfirmTextChange) {
    const struct Case {
        const char* text;
        const char* original;
        bool expected;
    } cases[] = {
        {"b.jpg", "a.jpg", true},    {"a.jpg", "a.jpg", false},   {"  \n", "a.jpg", false},
        {" a.jpg ", "a.jpg", false},  // trimmed, it is the original
        {"a.jpg", " a.jpg", true},    // the original is compared untrimmed
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.original);
        EXPECT_EQ(canConfirmTextChange(c.text, c.original), c.expected);
    }
}

}  // namespace
}  // namespace glimra
