/*
 * Checks the words, shapes and measurements of photo marks, whose points are fractions of the
 * photo from 0 to 1. Words and enum values are converted in both directions. A mark's kind decides
 * which outline paths it gives, with arrows taking their head from the arrow head function, and
 * clamping and turning return a changed mark rather than editing the one passed in. Turning is
 * always checked together with its inverse, so the two must be changed together.
 */
#include "edit/mark_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glimra {
namespace {

// The default tolerance only absorbs rounding. Callers whose expected values are written with four
// decimals pass a wider one.
void expectPoint(QPointF actual, QPointF expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

TEST(MarkWords, OnlyTheExactLowerCaseWordsParse) {
    EXPECT_EQ(markWidthFromRawValue("medium"), MarkWidth::medium);
    EXPECT_EQ(markColourFromRawValue("red"), MarkColour::red);
    EXPECT_EQ(markToolFromRawValue("pen"), MarkTool::pen);
    EXPECT_EQ(markWidthFromRawValue("Medium"), std::nullopt);
    EXPECT_EQ(markColourFromRawValue("RED"), std::nullopt);
    EXPECT_EQ(markToolFromRawValue("Pen"), std::nullopt);
    // An empty word gives no value rather than a default tool.
    EXPECT_EQ(markToolFromRawValue(""), std::nullopt);
    // Every case goes through its word and back, in the bar's order.
    const QStringList tools{"pen", "arrow", "rectangle", "ellipse", "text"};
    const QStringList colours{"red", "yellow", "blue", "white", "black"};
    const QStringList widths{"thin", "medium", "bold"};
    // The index ties each value to its word, so reordering the enum list without the words, or the
    // other way round, fails here.
    for (std::size_t i = 0; i < kAllMarkTools.size(); ++i) {
        EXPECT_EQ(rawValue(kAllMarkTools[i]), tools[qsizetype(i)]);
        EXPECT_EQ(markToolFromRawValue(tools[qsizetype(i)]), kAllMarkTools[i]);
    }
    for (std::size_t i = 0; i < kAllMarkColours.size(); ++i) {
        EXPECT_EQ(rawValue(kAllMarkColours[i]), colours[qsizetype(i)]);
        EXPECT_EQ(markColourFromRawValue(colours[qsizetype(i)]), kAllMarkColours[i]);
    }
    for (std::size_t i = 0; i < kAllMarkWidths.size(); ++i) {
        EXPECT_EQ(rawValue(kAllMarkWidths[i]), widths[qsizetype(i)]);
        EXPECT_EQ(markWidthFromRawValue(widths[qsizetype(i)]), kAllMarkWidths[i]);
    }
}

TEST(MarkWords, TheBarsTitlesAndSymbols) {
    EXPECT_EQ(title(MarkTool::rectangle), QStringLiteral("Rectangle"));
    EXPECT_EQ(title(MarkColour::yellow), QStringLiteral("Yellow"));
    EXPECT_EQ(title(MarkWidth::medium), QStringLiteral("Medium"));
    const QStringList symbols{"pencil.tip", "arrow.up.right", "rectangle", "circle", "textformat"};
    for (std::size_t i = 0; i < kAllMarkTools.size(); ++i)
        EXPECT_EQ(symbolName(kAllMarkTools[i]), symbols[qsizetype(i)]);
}

TEST(MarkGeometry, ArrowHeadsSitBehindTheTipAndStayInThePhoto) {
    struct Case {
        const char* name;
        QPointF from, to;
        QList<QPointF> expected;
    };
    // The head grows with the shaft: for a length of 0.4 it reaches 0.0793 back from the tip, for
    // 0.6 it reaches 0.1189, about 0.198 of the length both times. Along the top edge the second
    // point would lie at y = -0.0573 and is set to 0. With both ends in one place there is no
    // direction to point a head in, so the list is empty.
    const Case cases[] = {
        {"horizontal", {0.5, 0.5}, {0.9, 0.5}, {{0.8207, 0.5382}, {0.8207, 0.4618}}},
        {"along the top edge: the second point is clamped", {0.2, 0}, {0.8, 0}, {{0.6811, 0.0573}, {0.6811, 0}}},
        {"ends that coincide have no head", {0.3, 0.3}, {0.3, 0.3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QPointF> head = arrowHeadPoints(c.from, c.to);
        // The sizes must agree before the loop uses one index for both lists.
        ASSERT_EQ(head.size(), c.expected.size());
        // Half a unit of the fourth decimal, the precision of the expected points in the table.
        for (qsizetype i = 0; i < head.size(); ++i) expectPoint(head[i], c.expected[i], 5e-5);
    }
}

TEST(MarkGeometry, OutlinesOfEachKind) {
    // Colour and width are fixed because the expected paths contain only shapes.
    const auto paths = [](Mark::Kind kind) {
        return markOutlinePaths(Mark::make(kind, MarkColour::red, MarkWidth::thin));
    };
    const QList<QPointF> stroke{{0.1, 0.1}, {0.2, 0.3}, {0.4, 0.2}};
    EXPECT_EQ(paths(Mark::Pen{stroke}), QList<MarkupPath>{MarkupPath{MarkupPath::Polyline{stroke}}});
    const QRectF r(0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(paths(Mark::Rectangle{r}), QList<MarkupPath>{MarkupPath{MarkupPath::Rectangle{r}}});
    EXPECT_EQ(paths(Mark::Ellipse{r}), QList<MarkupPath>{MarkupPath{MarkupPath::Ellipse{r}}});
    // Text has no outline to stroke, so it gives no paths at all.
    EXPECT_TRUE(paths(Mark::Text{"Hi", {0.5, 0.5}}).isEmpty());

    // An arrow gives two separate paths, first the shaft and then the head.
    const QList<MarkupPath> arrow = paths(Mark::Arrow{{0.5, 0.5}, {0.9, 0.5}});
    ASSERT_EQ(arrow.size(), 2);
    EXPECT_EQ(arrow[0], (MarkupPath{MarkupPath::Polyline{{{0.5, 0.5}, {0.9, 0.5}}}}));
    const auto& head = std::get<MarkupPath::Polyline>(arrow[1].shape).points;
    // The head is one line from side to side through the tip, so it has three points with the tip
    // in the middle.
    ASSERT_EQ(head.size(), 3);
    EXPECT_EQ(head[1], QPointF(0.9, 0.5));  // through the tip

    // An arrow without length has no head, and the empty head is left out instead of being added
    // as a path without points. The shaft remains, though both of its ends are the same point.
    const QList<MarkupPath> dot = paths(Mark::Arrow{{0.4, 0.4}, {0.4, 0.4}});
    const QList<MarkupPath> shaftOnly{MarkupPath{MarkupPath::Polyline{{{0.4, 0.4}, {0.4, 0.4}}}}};
    EXPECT_EQ(dot, shaftOnly);
}

TEST(MarkGeometry, ClampingKeepsEveryMarkInsideThePhoto) {
    // Both points leave the photo on one axis only, which shows that x and y are clamped
    // separately and the coordinate inside is kept.
    const Mark pen = Mark::make(Mark::Pen{{{-0.5, 0.5}, {0.5, 1.5}}}, MarkColour::blue, MarkWidth::bold);
    const Mark clampedPen = clampMark(pen);
    EXPECT_EQ(clampedPen.kind, Mark::Kind(Mark::Pen{{{0, 0.5}, {0.5, 1}}}));
    // Clamping changes only the shape. The mark keeps its identity, colour and width, so it is
    // still the same mark to anyone holding its id.
    EXPECT_EQ(clampedPen.id, pen.id);
    EXPECT_EQ(clampedPen.colour, MarkColour::blue);
    EXPECT_EQ(clampedPen.width, MarkWidth::bold);

    EXPECT_EQ(clampMark(Mark::make(Mark::Arrow{{2, -1}, {0.5, 0.5}}, {}, {})).kind,
              Mark::Kind(Mark::Arrow{{1, 0}, {0.5, 0.5}}));
    // A rectangle of negative size is standardised, then cut to the photo.
    EXPECT_EQ(clampMark(Mark::make(Mark::Rectangle{QRectF(0.8, 0.6, 0.4, -0.8)}, {}, {})).kind,
              Mark::Kind(Mark::Rectangle{QRectF(0.8, 0, 0.2, 0.6)}));
    // The frame is cut, not shifted: from x = -0.2 to 0.2 only 0 to 0.2 remains, so the ellipse
    // becomes half as wide.
    EXPECT_EQ(clampMark(Mark::make(Mark::Ellipse{QRectF(-0.2, 0.1, 0.4, 0.2)}, {}, {})).kind,
              Mark::Kind(Mark::Ellipse{QRectF(0, 0.1, 0.2, 0.2)}));
    // Only the position is clamped. The spaces around the letter stay, so the text is not trimmed
    // here.
    EXPECT_EQ(clampMark(Mark::make(Mark::Text{" a ", {1.2, -3}}, {}, {})).kind, Mark::Kind(Mark::Text{" a ", {1, 0}}));
}

TEST(MarkGeometry, LengthsWidthsAndTextSizes) {
    EXPECT_DOUBLE_EQ(polylineLength({}), 0);
    EXPECT_DOUBLE_EQ(polylineLength({{0.2, 0.2}}), 0);
    // The two segments are 0.5 each: a slanted one with sides 0.3 and 0.4, and a vertical one.
    EXPECT_DOUBLE_EQ(polylineLength({{0, 0}, {0.3, 0.4}, {0.3, 0.9}}), 1.0);

    // Text size grows in proportion to the second argument: bold gives 49 at 1000 and three times
    // that, 147, at 3000.
    EXPECT_DOUBLE_EQ(markTextSize(MarkWidth::bold, 1000), 49);
    EXPECT_DOUBLE_EQ(markTextSize(MarkWidth::thin, 1000), 28);
    EXPECT_DOUBLE_EQ(markTextSize(MarkWidth::bold, 3000), 147);

    // Line width scales the same way, with a factor of 6 / 750 = 0.008 for medium and 48 / 3000 =
    // 0.016 for bold.
    EXPECT_DOUBLE_EQ(markLineWidth(MarkWidth::medium, 750), 6);
    EXPECT_DOUBLE_EQ(markLineWidth(MarkWidth::bold, 3000), 48);
    EXPECT_DOUBLE_EQ(markLineWidth(MarkWidth::thin, 20), 1);  // never thinner than 1
}

TEST(MarkGeometry, TurningAndMirroringFollowThePhoto) {
    struct Case {
        const char* name;
        int turns;
        bool flipped;
        QPointF shown;  // where (0.1, 0.2) of the photo ends up
    };
    // A quarter clockwise takes (x, y) to (1 - y, x). Mirroring comes first: (0.1, 0.2) becomes
    // (0.9, 0.2) and then turns to (0.8, 0.9), whereas turning first and mirroring afterwards
    // would give (0.2, 0.1). Negative turns count backwards, so -1 equals 3.
    const Case cases[] = {
        {"as is", 0, false, {0.1, 0.2}},
        {"a quarter clockwise", 1, false, {0.8, 0.1}},
        {"half", 2, false, {0.9, 0.8}},
        {"a quarter anticlockwise", 3, false, {0.2, 0.9}},
        {"-1 is three quarters", -1, false, {0.2, 0.9}},
        {"mirrored", 0, true, {0.9, 0.2}},
        {"mirrored, then a quarter clockwise", 1, true, {0.8, 0.9}},
    };
    const Mark rect = Mark::make(Mark::Rectangle{QRectF(0.1, 0.2, 0.3, 0.1)}, MarkColour::red, MarkWidth::thin);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(orientPoint({0.1, 0.2}, c.turns, c.flipped), c.shown);
        // The inverse has to undo the turn before the mirroring, which only the case with both can
        // reveal.
        expectPoint(unorientPoint(c.shown, c.turns, c.flipped), {0.1, 0.2});
        // Rectangles stay standardised and keep their area in the turned photo.
        const Mark turned = orientMark(rect, c.turns, c.flipped);
        const QRectF r = std::get<Mark::Rectangle>(turned.kind).rect;
        // Turning swaps or reverses the corners, which could leave a negative size, so the sign is
        // checked on its own: two negative sides would still give the right area.
        EXPECT_GT(r.width(), 0);
        EXPECT_GT(r.height(), 0);
        // A quarter turn exchanges width and height, so 0.3 x 0.1 may become 0.1 x 0.3, but the
        // product stays 0.03.
        EXPECT_NEAR(r.width() * r.height(), 0.03, 1e-12);
        // Compares the whole mark and not just its box, so a round trip must not lose anything
        // else either.
        EXPECT_EQ(unorientMark(turned, c.turns, c.flipped), rect);
    }
}

}  // namespace
}  // namespace glimra
