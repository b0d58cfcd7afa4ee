/*
 * Translates a mark's tool, colour and width into words, symbols, colours and size factors, and
 * words back into values. The rawValue switches are the one source of the words: parsing compares
 * against them and titles capitalise them, so changing a word changes both. The returns after the
 * switches serve only values outside the enums.
 */
#include "edit/mark.h"

namespace glimra {

namespace {

// The platform colours the marks were designed with (red, yellow and blue of
// the system palette in light appearance).
constexpr QRgb kMarkRed = qRgb(255, 59, 48);
constexpr QRgb kMarkYellow = qRgb(255, 204, 0);
constexpr QRgb kMarkBlue = qRgb(0, 122, 255);

// Each stroke is twice the one before: on a shorter side of 3000 pixels the widths are 12, 24 and
// 48.
constexpr double kThinStroke = 0.004;
constexpr double kMediumStroke = 0.008;
constexpr double kBoldStroke = 0.016;
// Text grows more gently than strokes: on a shorter side of 3000 pixels the base size is 105,
// giving 84, 105 and 147.
constexpr double kThinText = 0.8;
constexpr double kMediumText = 1.0;
constexpr double kBoldText = 1.4;

// Enum picks the rawValue overload, so one search serves all three sets. The match is exact: "Pen"
// or an empty string gives none. A new enumerator must also join its kAll array, or its word will
// not be found here.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRawValue(const std::array<Enum, N>& all, const QString& raw) {
    for (Enum value : all) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

QString capitalised(QString word) {
    // An empty word has no first character to index, so it is returned as it is.
    if (!word.isEmpty()) word[0] = word[0].toUpper();
    return word;
}

}  // namespace

QString rawValue(MarkTool tool) {
    switch (tool) {
        case MarkTool::pen:
            return QStringLiteral("pen");
        case MarkTool::arrow:
            return QStringLiteral("arrow");
        case MarkTool::rectangle:
            return QStringLiteral("rectangle");
        case MarkTool::ellipse:
            return QStringLiteral("ellipse");
        case MarkTool::text:
            return QStringLiteral("text");
    }
    return {};
}

// markColourFromRawValue accepts exactly these words, so a renamed one no longer parses in its old
// form.
QString rawValue(MarkColour colour) {
    switch (colour) {
        case MarkColour::red:
            return QStringLiteral("red");
        case MarkColour::yellow:
            return QStringLiteral("yellow");
        case MarkColour::blue:
            return QStringLiteral("blue");
        case MarkColour::white:
            return QStringLiteral("white");
        case MarkColour::black:
            return QStringLiteral("black");
    }
    return {};
}

QString rawValue(MarkWidth width) {
    switch (width) {
        case MarkWidth::thin:
            return QStringLiteral("thin");
        case MarkWidth::medium:
            return QStringLiteral("medium");
        case MarkWidth::bold:
            return QStringLiteral("bold");
    }
    return {};
}

std::optional<MarkTool> markToolFromRawValue(const QString& raw) { return fromRawValue(kAllMarkTools, raw); }
std::optional<MarkColour> markColourFromRawValue(const QString& raw) { return fromRawValue(kAllMarkColours, raw); }
std::optional<MarkWidth> markWidthFromRawValue(const QString& raw) { return fromRawValue(kAllMarkWidths, raw); }

QString title(MarkTool tool) { return capitalised(rawValue(tool)); }
QString title(MarkColour colour) { return capitalised(rawValue(colour)); }
QString title(MarkWidth width) { return capitalised(rawValue(width)); }

// Kept apart from rawValue because the names differ: pen is "pencil.tip" and ellipse is "circle".
QString symbolName(MarkTool tool) {
    switch (tool) {
        case MarkTool::pen:
            return QStringLiteral("pencil.tip");
        case MarkTool::arrow:
            return QStringLiteral("arrow.up.right");
        case MarkTool::rectangle:
            return QStringLiteral("rectangle");
        case MarkTool::ellipse:
            return QStringLiteral("circle");
        case MarkTool::text:
            return QStringLiteral("textformat");
    }
    return {};
}

// QColor ignores the alpha of a QRgb, so the three custom colours are opaque, as white and black
// are.
QColor markColourValue(MarkColour colour) {
    switch (colour) {
        case MarkColour::red:
            return QColor(kMarkRed);
        case MarkColour::yellow:
            return QColor(kMarkYellow);
        case MarkColour::blue:
            return QColor(kMarkBlue);
        case MarkColour::white:
            return QColor(Qt::white);
        case MarkColour::black:
            return QColor(Qt::black);
    }
    return QColor(Qt::black);
}

double strokeFactor(MarkWidth width) {
    switch (width) {
        case MarkWidth::thin:
            return kThinStroke;
        case MarkWidth::medium:
            return kMediumStroke;
        case MarkWidth::bold:
            return kBoldStroke;
    }
    // Medium is also a new Mark's default width, and a factor above zero still leaves a visible
    // line.
    return kMediumStroke;
}

double textFactor(MarkWidth width) {
    switch (width) {
        case MarkWidth::thin:
            return kThinText;
        case MarkWidth::medium:
            return kMediumText;
        case MarkWidth::bold:
            return kBoldText;
    }
    return kMediumText;
}

}  // namespace glimra
