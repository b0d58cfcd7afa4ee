// Balanced wrapping: the narrowest width that keeps the line count, the last two
// words kept together, and the width cache.

#include "ui/shared/balanced_text.h"

#include <QFontMetricsF>

#include <cmath>

#include <gtest/gtest.h>

namespace glimra {
namespace {

// The no-break space, U+00A0. Word wrap does not break a line at it, and string comparison tells
// it apart from a plain space, so an expected text built with it shows exactly which gap was
// joined.
constexpr QChar kNoBreak(0x00A0);

// Sized in pixels, not points, so the widths measured here do not vary with the screen's DPI.
QFont bodyFont(int pixelSize = 15) {
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

// Lays the text out with word wrap in a box of the given width and practically endless height,
// then divides the height by the line spacing. Rounding absorbs small differences: a height of
// 53.4 over a spacing of 18 gives 2.97, counted as 3 lines.
int linesAt(const QString& text, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    const qreal height = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    return int(std::lround(height / metrics.lineSpacing()));
}

TEST(BalancedText, KeepsTheLastTwoWordsTogether) {
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // A text with fewer than two words comes back untouched, outer spaces included. From two words
    // on it is rebuilt: outer spaces go, runs shrink to one space, and the last gap becomes the
    // no-break space.
    const Case cases[] = {
        {"empty", "", ""},
        {"one word unchanged", "Photos", "Photos"},
        {"one word with spaces unchanged", "  Photos ", "  Photos "},
        {"two words", "Browse photos", QStringLiteral("Browse") + kNoBreak + "photos"},
        {"runs of spaces collapse", "  No  photos in   here ",
         QStringLiteral("No photos in") + kNoBreak + "here"},
        // Only plain spaces split words: a tab stays inside its word.
        {"tabs are not spaces", "a\tb c", QStringLiteral("a\tb") + kNoBreak + "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keepLastWordsTogether(c.text), c.expected);
    }
}

TEST(BalancedText, AOneLineTextTakesItsOwnWidthNotTheWholeWidth) {
    const QFont font = bodyFont();
    const QString text = keepLastWordsTogether(QStringLiteral("Drop to open"));
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    const qreal width = balancedWidth(text, font, 240);
    // A precondition: at or under 84 (0.35 × 240) the lower limit on widths could decide the
    // result instead of the text's own width.
    ASSERT_GT(natural, 0.35 * 240);
    EXPECT_EQ(linesAt(text, font, width), 1);
    EXPECT_LE(width, std::ceil(natural) + 1);
    EXPECT_GE(width, std::floor(natural));
}

TEST(BalancedText, ALongParagraphKeepsItsLineCountWithEvenerLines) {
    const QFont font = bodyFont();
    const QString text = keepLastWordsTogether(QStringLiteral(
        "Glimra could not read this file. It may be damaged, or saved in a format that this viewer does not "
        "know yet. Try another one."));
    const qreal maxWidth = 300;
    const int lines = linesAt(text, font, maxWidth);
    // A single line would leave nothing to balance.
    ASSERT_GE(lines, 2);
    const qreal width = balancedWidth(text, font, maxWidth);
    EXPECT_EQ(linesAt(text, font, width), lines);
    EXPECT_LT(width, maxWidth);
    // A little narrower would need another line: this is the narrowest width.
    EXPECT_GT(linesAt(text, font, width - 2), lines);
}

TEST(BalancedText, TheWidthStaysBetweenAThirdAndTheWholeWidth) {
    const QFont font = bodyFont();
    struct Case {
        const char* name;
        QString text;
        qreal maxWidth;
    };
    const Case cases[] = {
        {"a single letter", "a", 200.4},
        {"one long word wider than the box", "Supercalifragilisticexpialidocious", 80},
        {"a paragraph", "The quick brown fox jumps over the lazy dog again and again", 250.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qreal width = balancedWidth(keepLastWordsTogether(c.text), font, c.maxWidth);
        // For a maximum of 200.4 the result lies between 71 (70.14 rounded up) and 201. The long
        // word is held to 80 although it cannot fit.
        EXPECT_GE(width, std::ceil(0.35 * c.maxWidth));
        EXPECT_LE(width, std::ceil(c.maxWidth));
    }
}

TEST(BalancedText, WidthsAreMeasuredOncePerTextFontAndRoundedWidth) {
    const QString text = QStringLiteral("A text measured for the cache test only");
    // The counter is compared with earlier readings, never with a fixed number, because other
    // tests in the same process also measure and one width may take several measurements.
    const int before = balancedWidthMeasurements();
    const qreal first = balancedWidth(text, bodyFont(), 300.2);
    const int afterFirst = balancedWidthMeasurements();
    EXPECT_GT(afterFirst, before);

    // 299.8 rounds to the same 300: served from the cache.
    EXPECT_EQ(balancedWidth(text, bodyFont(), 299.8), first);
    EXPECT_EQ(balancedWidthMeasurements(), afterFirst);

    // Another size or family is a new key.
    balancedWidth(text, bodyFont(16), 300);
    EXPECT_GT(balancedWidthMeasurements(), afterFirst);
    // A new baseline, so the measurement made for size 16 cannot pass for the one the family
    // change must cause.
    const int afterSize = balancedWidthMeasurements();
    QFont other = bodyFont();
    other.setFamily(QStringLiteral("Monospace"));
    balancedWidth(text, other, 300);
    EXPECT_GT(balancedWidthMeasurements(), afterSize);
}

TEST(BalancedText, TheViewShowsTwoWordsOnOneLineEvenWhenNarrow) {
    const QFont font = bodyFont();
    BalancedText view(QStringLiteral("Browse photos"), font, 40, Qt::AlignHCenter);
    EXPECT_EQ(view.text(), QStringLiteral("Browse") + kNoBreak + "photos");
    EXPECT_EQ(view.accessibleName(), QStringLiteral("Browse photos"));
    EXPECT_TRUE(view.alignment() & Qt::AlignHCenter);
    // Even with a maximum of 40 the no-break space leaves no place to wrap, so one line's height,
    // plus a pixel for rounding, is enough.
    const int oneLine = int(std::ceil(QFontMetricsF(font).height()));
    EXPECT_LE(view.heightForWidth(view.width()), oneLine + 1);

    // A longer text on a wide box: the view is as wide as its balanced width.
    const QString message = QStringLiteral("There are no photos or videos in this folder to show here");
    view.setMaxWidth(260);
    view.setBalancedText(message);
    EXPECT_EQ(view.width(), int(balancedWidth(keepLastWordsTogether(message), font, 260)));
}

}  // namespace
}  // namespace glimra
