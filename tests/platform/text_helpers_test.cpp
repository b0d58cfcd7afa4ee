/*
 * Pins the exact strings returned for positions, saved files, durations, shortened names and build
 * details, plus the rule for accepting an edited text. Three tests walk a local table of cases:
 * EXPECT lets the loop go on after a mismatch, and SCOPED_TRACE tells which row failed. The build
 * line also depends on Qt's process-wide default locale, so its test sets that first.
 */
#include "platform/text_helpers.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(TextHelpers, PositionAndSavedTexts) {
    EXPECT_EQ(positionText("beach.jpg", 5, 12), "beach.jpg, 5 of 12");
    EXPECT_EQ(positionText("a.png", 3, 1200), "a.png, 3 of 1200");  // no digit grouping
    // Placeholders in a name are part of the name.
    EXPECT_EQ(positionText("a%1.jpg", 5, 12), "a%1.jpg, 5 of 12");
    // Filling a template with one QString::arg call after another would replace markers that came
    // in with the name, so this name carries all three.
    EXPECT_EQ(positionText("%3 %2 %1.png", 1, 2), "%3 %2 %1.png, 1 of 2");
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
        // The text must be non-empty after trimming and differ from the original, so removing a
        // stray leading space from the original counts as a change.
        EXPECT_EQ(canConfirmTextChange(c.text, c.original), c.expected);
    }
}

TEST(TextHelpers, DurationText) {
    const struct Case {
        double seconds;
        const char* expected;
    } cases[] = {
        {0, "0:00"},         {0.49, "0:00"},       {0.5, "0:01"},        {59.5, "1:00"},
        {61, "1:01"},        {3599.4, "59:59"},    {3599.5, "1:00:00"},  {7322, "2:02:02"},
        {36000, "10:00:00"}, {360000, "100:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Rounding to whole seconds comes before the split into units: 3599.5 becomes 3600 and
        // carries through to 1:00:00, never 59:60. Hours appear only from 3600 seconds on and are
        // not wrapped into days.
        EXPECT_EQ(durationText(c.seconds), c.expected);
    }
}

TEST(TextHelpers, TruncatedFileName) {
    const struct Case {
        const char* name;
        QString input;
        // Counts visible characters, not UTF-16 units: the graphemes result is 2 + 1 + 2 + 4 = 9
        // characters but 13 units. Limits of 0 and 1 leave the name whole.
        int maxLength;
        QString expected;
    } cases[] = {
        // room 7: three stem characters, the ellipsis, three more, the suffix.
        {"long jpeg name", "abcdefghijklmnopqrstuvwxy.jpeg", 12, "abc\u2026wxy.jpeg"},
        // room 2: the extension is given up.
        {"long extension", "abcdefgh.extensions", 12, "abcdefgh.ex\u2026"},
        {"no extension", "abcdefghijklmnopqrst", 9, "abcd\u2026qrst"},
        {"fits", "short.jpg", 12, "short.jpg"},
        {"exactly fits", "abcdefgh.jpg", 12, "abcdefgh.jpg"},
        {"max 0", "abcdefghijklmnop.jpg", 0, "abcdefghijklmnop.jpg"},
        {"max 1", "abcdefghijklmnop.jpg", 1, "abcdefghijklmnop.jpg"},
        {"hidden file", ".abcdefghijklmnopqrst", 8, ".abc\u2026rst"},
        // Combining marks and emoji count as one character each.
        {"graphemes", QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301\U0001F600\U0001F600.png"), 9,
         QString::fromUtf8("e\u0301e\u0301\u2026\U0001F600\U0001F600.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString result = truncatedFileName(c.input, c.maxLength);
        EXPECT_EQ(result, c.expected) << result.toStdString();
    }
    // The 30-character jpeg name of twelve characters keeps exactly twelve.
    EXPECT_EQ(truncatedFileName(QStringLiteral("abcdefghijklmnopqrstuvwxy.jpeg"), 12).size(), 12);
}

TEST(TextHelpers, BuildLine) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(buildLine(QStringLiteral("42"), QStringLiteral("2025-12-16")), "Build 42 \u00b7 Dec 16, 2025");
    EXPECT_EQ(buildLine(QStringLiteral("42"), QStringLiteral("nightly")), "Build 42 \u00b7 nightly");
    // Month 13 is no real date, so the text is shown as given.
    EXPECT_EQ(buildLine(QStringLiteral("42"), QStringLiteral("2025-13-40")), "Build 42 \u00b7 2025-13-40");
    EXPECT_EQ(buildLine(QStringLiteral("42"), QStringLiteral("2025-12")), "Build 42 \u00b7 2025-12");
    EXPECT_EQ(buildLine(QStringLiteral("42"), std::nullopt), "Build 42 \u00b7 ");
    // Without a number there is no line at all, while a missing date only leaves its place empty.
    EXPECT_EQ(buildLine(QString(), QStringLiteral("2025-12-16")), std::nullopt);
    EXPECT_EQ(buildLine(std::nullopt, std::nullopt), std::nullopt);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(buildLine(QStringLiteral("7"), QStringLiteral("2025-12-16")), "Build 7 \u00b7 16 Dec 2025");
    // The default locale outlives this test, so the British one must not stay set.
    QLocale::setDefault(QLocale::system());
    EXPECT_TRUE(buildLine().has_value());
}

}  // namespace
}  // namespace glimra
